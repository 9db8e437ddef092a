#include "mangle/mangle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cases.h"

namespace {

// Each whole-name operation runs twice, into a buffer filled first with one
// byte and then with another: a place it does not write shows as a
// difference, whatever the buffer held before.
std::string mangleOf(const std::string& name) {
  std::uint8_t bytes[kNameLength];
  std::memset(bytes, ' ', sizeof bytes);
  name.copy(reinterpret_cast<char*>(bytes), sizeof bytes);
  std::string results[2];
  for (const std::uint8_t fill : {0x00, 0xFF}) {
    std::uint8_t mangle[kMangleLength];
    std::memset(mangle, fill, sizeof mangle);
    mangleName(bytes, mangle);
    results[fill & 1] = std::string(reinterpret_cast<const char*>(mangle), sizeof mangle);
  }
  EXPECT_EQ(results[0], results[1]) << "a letter left unwritten";
  return results[0];
}

std::string unmangleOf(const std::string& mangle) {
  std::uint8_t letters[kMangleLength];
  std::memcpy(letters, mangle.data(), sizeof letters);
  std::string results[2];
  for (const std::uint8_t fill : {0x00, 0xFF}) {
    std::uint8_t name[kNameLength];
    std::memset(name, fill, sizeof name);
    unmangleName(letters, name);
    results[fill & 1] = std::string(reinterpret_cast<const char*>(name), sizeof name);
  }
  EXPECT_EQ(results[0], results[1]) << "a byte left unwritten";
  return results[0];
}

// FRED is RFC 1001's own worked example; the others follow from its rule.
// The whole-name operations are the module's interface; the programs, which
// write each pair as it is worked out, call the pair functions below
// instead, and their cases check the same names end to end.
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

// Every byte value at each of the 16 places, sixteen different ones a name:
// the letters by the rule written out, and the same name back.
TEST(MangleName, EveryByteAtEveryPlace) {
  for (int first = 0; first < 256; ++first) {
    SCOPED_TRACE(first);
    std::string name;
    for (int place = 0; place < kNameLength; ++place) {
      name += static_cast<char>((first + place * 17) & 0xFF);
    }
    const std::string mangle = mangleOf(name);
    EXPECT_EQ(mangle, mangledBytes(name));
    EXPECT_EQ(unmangleOf(mangle), name);
  }
}

// Any 32 characters decode, each pair by the formula, in its place.
TEST(UnmangleName, AnyCharactersByTheFormula) {
  for (int first = 0; first < 256; ++first) {
    SCOPED_TRACE(first);
    std::string mangle;
    for (int place = 0; place < kMangleLength; ++place) {
      mangle += static_cast<char>((first * 7 + place * 37) & 0xFF);
    }
    EXPECT_EQ(unmangleOf(mangle), decodedBytes(mangle));
  }
}

// The programs mangle and unmangle pair by pair with the module's half-byte
// and part functions, so those are what the round trip goes through. The
// letters come from RFC 1001's rule written out, not from the encoding.
TEST(PairFunctions, EveryByteComesBackAndUsesOnlyAtoP) {
  for (int value = 0; value < 256; ++value) {
    SCOPED_TRACE(value);
    const auto byte = static_cast<std::uint8_t>(value);
    const std::string pair = mangledBytes(std::string(1, static_cast<char>(byte)));
    const auto first = static_cast<std::uint8_t>(pair[0]);
    const auto second = static_cast<std::uint8_t>(pair[1]);
    EXPECT_EQ('A' + highHalf(byte), first);
    EXPECT_EQ('A' + lowHalf(byte), second);
    EXPECT_GE(first, 'A');
    EXPECT_LE(first, 'P');
    EXPECT_GE(second, 'A');
    EXPECT_LE(second, 'P');
    EXPECT_EQ(combineParts(highPart(first), lowPart(second)), value);
  }
}

// Letters outside A..P are not refused: the formula decides, with the low
// part added whole and everything wrapping modulo 256.
TEST(PairFunctions, PairsOutsideAtoP) {
  struct Row {
    const char* pair;
    int byte;
    const char* why;
  };
  const Row rows[] = {
      {"CA", 0x20, "a space"},
      {"AD", 0x03, "the Messenger Service's suffix"},
      {"DB", 0x31, "the digit 1"},
      {"PP", 0xFF, "the largest proper pair"},
      {"AZ", 0x19, "low part 25 is not cut to four bits"},
      {"QA", 0x00, "(81 - 65) * 16 = 256 wraps to 0"},
      {"aa", 0x20, "lower case is not upcased here: (32 * 16 + 32) mod 256"},
      {"\x0A"
       "A",
       0x90, "a line feed: (10 - 65) * 16 mod 256"},
      {"CZ", 0x39, "32 + 25"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    const auto first = static_cast<std::uint8_t>(row.pair[0]);
    const auto second = static_cast<std::uint8_t>(row.pair[1]);
    EXPECT_EQ(combineParts(highPart(first), lowPart(second)), row.byte);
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
