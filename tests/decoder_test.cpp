// unteskaro as a whole process, its keys coming through a pipe, and the two
// programs together.
#include <gtest/gtest.h>

#include <string>

#include "process.h"

namespace {

// The text begins with a line end and closes without one, so the echo follows on the prompt's own
// line and kHelp needs no line end at its end.
const std::string kPrompt = "\nEnter the 32 characters of the mangle: ";
const std::string kHelp =
    "\n\n\t\tReverse TESKARO v1.0"
    "\n\nTakes a mangled string and converts it into a NetBIOS"
    "\nname. Unteskaro will also list the most common services"
    "\nthat NetBIOS names register with eg. Messenger or Server";
const std::string kServer = "\nRegistered with the Server Service [20h]";
const std::string kFred = "EGFCEFEECACACACACACACACACACACACA";

// CA decodes to a space: C counts 2 and A counts 0, so 2 * 16 + 0 = 20h.
std::string blanks(int pairs) {
  std::string out;
  for (int i = 0; i < pairs; ++i) out += "CA";
  return out;
}

std::string after(const std::string& echo, const std::string& decoded) {
  return kPrompt + echo + "\n" + decoded;
}

// The nine services, by the letters of their 16th byte.
struct ServiceRow {
  const char* pair;
  int suffix;
  const char* message;
};
// Each suffix is its pair worked out by hand: BL is 1 * 16 + 11 = 1Bh. The messages carry their
// own leading line end, so they can be appended straight to the 16 decoded bytes.
const ServiceRow kServiceRows[] = {
    {"AD", 0x03, "\nRegistered with the Messenger Service [03h]"},
    {"CA", 0x20, "\nRegistered with the Server Service [20h]"},
    {"AA", 0x00, "\nComputer BASE name or Domain [00h]"},
    {"BL", 0x1B, "\nDomain Master Browser [1Bh]"},
    {"BN", 0x1D, "\nMaster Browser [1Dh]"},
    {"AG", 0x06, "\nRegistered with the Remote Access Server Service [06h]"},
    {"BP", 0x1F, "\nRegistered with the NetDDE Service [1Fh]"},
    {"CB", 0x21, "\nRegistered with the RAS Client Service [21h]"},
    {"BM", 0x1C, "\nRegistered as a Domain Controller [1Ch]"},
};

TEST(Decoder, KeysThroughAPipe) {
  struct Row {
    const char* why;
    std::string keys;
    std::string expected;
  };
  // Keys outside A to P go through the same formula, modulo 256: CR and A give (13 - 65) * 16 + 0
  // = -832, which is C0h. A line feed is decoded too, though not echoed, and untyped positions
  // count as CA pairs. At an even position it stands before an A: (10 - 65) * 16 = -880, or 90h.
  // At an odd one it follows the typed C: 32 - 55 = -23, or E9h. Empty input gives 90h as well.
  const Row rows[] = {
      {"FRED", kFred, after(kFred, "FRED" + std::string(12, ' ') + kServer)},
      {"lower case is echoed and read as capitals", "egfcefeecacacacacacacacacacacaca",
       after(kFred, "FRED" + std::string(12, ' ') + kServer)},
      {"CC names no service", blanks(15) + "CC",
       after(blanks(15) + "CC", std::string(15, ' ') + "\x22")},
      {"AZ decodes by the formula to 19h", blanks(15) + "AZ",
       after(blanks(15) + "AZ", std::string(15, ' ') + "\x19")},
      {"keys after the 32nd are not read", kFred + "AD",
       after(kFred, "FRED" + std::string(12, ' ') + kServer)},
      {"Enter takes a position and is echoed raw", "EGFCEFEE\rA" + blanks(11),
       after("EGFCEFEE\rA" + blanks(11), "FRED\xC0" + std::string(11, ' ') + kServer)},
      {"line feed at an even position ends the entry", "EGFCEFEE\nEEEE",
       after("EGFCEFEE", "FRED\x90" + std::string(11, ' ') + kServer)},
      {"line feed at an odd position ends the entry", "EGFCEFEEC\nEEEE",
       after("EGFCEFEEC", "FRED\xE9" + std::string(11, ' ') + kServer)},
      {"no input at all", "", after("", "\x90" + std::string(15, ' ') + kServer)},
      {"a decoded line feed and NUL are written raw", "AKAA" + blanks(14),
       after("AKAA" + blanks(14), std::string("\n\0", 2) + std::string(14, ' ') + kServer)},
      {"Escape and Backspace take positions", "\x1b\x08" + blanks(15),
       after("\x1b\x08" + blanks(15), "g" + std::string(15, ' ') + kServer)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    const Finished run = runPiped(UNTESKARO_PATH, row.keys);
    EXPECT_EQ(run.out, row.expected);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
  }
}

TEST(Decoder, EachServiceRow) {
  for (const ServiceRow& row : kServiceRows) {
    SCOPED_TRACE(row.message);
    const std::string keys = blanks(15) + row.pair;
    EXPECT_EQ(runPiped(UNTESKARO_PATH, keys).out,
              after(keys, std::string(15, ' ') + static_cast<char>(row.suffix) + row.message));
  }
}

// Every value of the 16th byte: the name's bytes, then a service line for
// exactly the nine known suffixes.
TEST(Decoder, EverySixteenthByte) {
  for (int value = 0; value < 256; ++value) {
    SCOPED_TRACE(value);
    // The two letters are the value's hex digits counted from A, so 1Bh is typed as BL and the
    // letters stay within A to P.
    const std::string keys =
        blanks(15) + static_cast<char>('A' + value / 16) + static_cast<char>('A' + value % 16);
    std::string expected = after(keys, std::string(15, ' ') + static_cast<char>(value));
    for (const ServiceRow& row : kServiceRows) {
      if (row.suffix == value) expected += row.message;
    }
    EXPECT_EQ(runPiped(UNTESKARO_PATH, keys).out, expected);
  }
}

TEST(Decoder, HelpComesFirstWithAnyArgument) {
  EXPECT_EQ(runPiped(UNTESKARO_PATH, kFred, {"x"}).out,
            kHelp + after(kFred, "FRED" + std::string(12, ' ') + kServer));
}

TEST(Decoder, WriteFailureIsStatusOneWithoutAMessage) {
  // Writes to /dev/full fail for lack of space; the second run fails because the pipe's reader is
  // gone. There signal 0 matters: the process must end with status 1 by itself, not be killed by
  // SIGPIPE.
  const Finished full = runPiped(UNTESKARO_PATH, kFred, {}, "/dev/full");
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_EQ(full.err, "");
  const Finished gone = runIntoClosedPipe(UNTESKARO_PATH, kFred);
  EXPECT_EQ(gone.signal, 0);
  EXPECT_EQ(gone.exitCode, 1);
}

// What teskaro writes, typed into unteskaro, gives the name back upper-cased
// and padded, registered with the Server Service.
TEST(RoundTrip, EncoderThenDecoder) {
  const char* names[] = {"fred",       "WORKGROUP",       "PC1",
                         "my-pc.x",    "a_b~c!d@e#f$g%h", "123456789012345",
                         "Mixed Case", "{|}`^",           ""};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::string encoded = runPiped(TESKARO_PATH, std::string(name) + "\r").out;
    const size_t at = encoded.find("Mangled : ");
    ASSERT_NE(at, std::string::npos);
    // The label is 10 characters long. Exactly 32 after it also shows that no line end follows the
    // mangle, so it can be piped on unchanged.
    const std::string mangle = encoded.substr(at + 10);
    ASSERT_EQ(mangle.size(), 32u);

    std::string upper(name);
    for (char& c : upper) {
      // Only a..z change. The name {|}`^ holds the characters just outside that range, codes 96
      // and 123, which must come back as they were.
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    // The longest name here has 15 characters, so the 16th byte is always a padding space, 20h,
    // and kServer fits every row.
    upper.resize(16, ' ');
    EXPECT_EQ(runPiped(UNTESKARO_PATH, mangle).out, after(mangle, upper + kServer));
  }
}

}  // namespace
