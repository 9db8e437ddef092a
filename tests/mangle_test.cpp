#include "mangle/mangle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string mangleOf(const std::string& name) {
  std::uint8_t bytes[kNameLength];
  std::memset(bytes, ' ', sizeof bytes);
  std::memcpy(bytes, name.data(), name.size());
  std::uint8_t mangle[kMangleLength];
  mangleName(bytes, mangle);
  return std::string(reinterpret_cast<const char*>(mangle), sizeof mangle);
}

std::string unmangleOf(const std::string& mangle) {
  std::uint8_t letters[kMangleLength];
  std::memcpy(letters, mangle.data(), sizeof letters);
  std::uint8_t name[kNameLength];
  unmangleName(letters, name);
  return std::string(reinterpret_cast<const char*>(name), sizeof name);
}

// FRED is RFC 1001's own worked example; the others follow from its rule.
TEST(MangleName, WorkedNames) {
  struct Row {
    const char* name;
    const char* mangle;
  };
  const Row rows[] = {
      {"FRED", "EGFCEFEECACACACACACACACACACACACA"},
      {"WORKGROUP", "FHEPFCELEHFCEPFFFACACACACACACACA"},
      {"PC1", "FAEDDBCACACACACACACACACACACACACA"},
      {"", "CACACACACACACACACACACACACACACACA"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(mangleOf(row.name), row.mangle);
    EXPECT_EQ(unmangleOf(row.mangle),
              std::string(row.name) + std::string(16 - std::strlen(row.name), ' '));
  }
}

TEST(MangleName, EveryByteComesBackAndUsesOnlyAtoP) {
  for (int value = 0; value < 256; ++value) {
    SCOPED_TRACE(value);
    std::uint8_t name[kNameLength];
    std::memset(name, value, sizeof name);
    std::uint8_t mangle[kMangleLength];
    mangleName(name, mangle);
    EXPECT_EQ(mangle[0], 'A' + value / 16);
    EXPECT_EQ(mangle[1], 'A' + value % 16);
    std::uint8_t back[kNameLength];
    unmangleName(mangle, back);
    EXPECT_EQ(std::memcmp(back, name, sizeof name), 0);
  }
  EXPECT_EQ(mangleOf(std::string(1, '\x03')).substr(0, 2), "AD");
  EXPECT_EQ(mangleOf(std::string(1, '\xFF')).substr(0, 2), "PP");
  EXPECT_EQ(mangleOf("1").substr(0, 2), "DB");
}

// Letters outside A..P are not refused: the formula decides, with the low
// part added whole and everything wrapping modulo 256.
TEST(UnmangleName, PairsOutsideAtoP) {
  struct Row {
    const char* pair;
    int byte;
    const char* why;
  };
  const Row rows[] = {
      {"AZ", 0x19, "low part 25 is not cut to four bits"},
      {"QA", 0x00, "(81 - 65) * 16 = 256 wraps to 0"},
      {"PP", 0xFF, "the largest proper pair"},
      {"aa", 0x20, "lower case is not upcased here: (32 * 16 + 32) mod 256"},
      {"\x0A"
       "A",
       0x90, "a line feed: (10 - 65) * 16 mod 256"},
      {"CZ", 0x39, "32 + 25"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    const std::string mangle = std::string(row.pair) + std::string(30, 'A');
    EXPECT_EQ(static_cast<unsigned char>(unmangleOf(mangle)[0]), row.byte);
  }
}

TEST(UpcaseAscii, OnlyAtoZChange) {
  for (int value = 0; value < 256; ++value) {
    SCOPED_TRACE(value);
    const int expected = value >= 'a' && value <= 'z' ? value - 32 : value;
    EXPECT_EQ(upcaseAscii(static_cast<std::uint8_t>(value)), expected);
  }
  EXPECT_EQ(upcaseAscii('`'), '`');
  EXPECT_EQ(upcaseAscii('{'), '{');
  EXPECT_EQ(upcaseAscii(0xE9), 0xE9);  // é in Latin-1 stays: no locale
}

}  // namespace
