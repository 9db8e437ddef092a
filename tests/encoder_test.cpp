// teskaro as a whole process, its keys coming through a pipe.
#include <gtest/gtest.h>

#include <string>

#include "process.h"

namespace {

const std::string kPrompt = "Enter NetBIOS name: ";
const std::string kHelp =
    "\nTESKARO - converts a NetBIOS name into the mangle that is\n"
    "sent across the wire when communications are established\n"
    "with another NetBIOS machine. Note however the 16th byte of\n"
    "is assumed to be blank - the 16th byte denotes the service\n"
    "with which the NetBIOS name is registered - eg 03h for the\n"
    "Messenger Service.\n\n";

// A space is 20h and each half-byte is written as 'A' plus its value, so it mangles to "CA". The
// count is of name bytes, sixteen in a full mangle.
std::string spaces(int pairs) {
  std::string out;
  for (int i = 0; i < pairs; ++i) out += "CA";
  return out;
}

// What a run writes after the prompt: the echo, two line ends, the mangle.
std::string after(const std::string& echo, const std::string& mangle) {
  // The echo must hold the space that an ending key leaves: "fred" and Enter make "fred ", but
  // fifteen name characters end with no space.
  return kPrompt + echo + "\n\nMangled : " + mangle;
}

TEST(Encoder, KeysThroughAPipe) {
  struct Row {
    const char* why;
    std::string keys;
    std::string expected;
  };
  // Typed part and padding must add up to sixteen pairs: PC1 is three pairs and thirteen spaces.
  // The row with a 0 byte passes its length, 5, since a string made from the bare literal would
  // stop after "ab".
  const Row rows[] = {
      {"Enter at once", "\r", after(" ", spaces(16))},
      {"no input at all", "", after(" ", spaces(16))},
      {"echo as typed, mangle upper-cased", "fred\r",
       after("fred ", "EGFCEFEECACACACACACACACACACACACA")},
      {"digits by their low half-byte", "PC1\r", after("PC1 ", "FAEDDB" + spaces(13))},
      {"fifteen keys end the entry alone", "ABCDEFGHIJKLMNOPQ",
       after("ABCDEFGHIJKLMNO", "EBECEDEEEFEGEHEIEJEKELEMENEOEPCA")},
      {"fifteen keys and Enter: Enter is not read", "WORKGROUPSERVER\r",
       after("WORKGROUPSERVER", "FHEPFCELEHFCEPFFFAFDEFFCFGEFFCCA")},
      {"Ctrl+S ends the entry and is encoded as itself", "ab\x13zz",
       after("ab ", "EBECBD" + spaces(13))},
      {"a 0 byte ends the entry as a space", std::string("ab\0zz", 5),
       after("ab ", "EBEC" + spaces(14))},
      {"Backspace ends the entry, it does not erase", "ab\x08zz",
       after("ab ", "EBEC" + spaces(14))},
      {"Ctrl+C is a key that ends the entry", "a\x03", after("a ", "EB" + spaces(15))},
      {"Escape is a name character", "\x1b\r", after("\x1b ", "BL" + spaces(15))},
      {"an escape sequence is bytes in a pipe", "\x1b[A\r",
       after("\x1b[A ", "BLFLEB" + spaces(13))},
      {"code 20 is the first name character", "\x14\r", after("\x14 ", "BE" + spaces(15))},
      {"DEL counts as positive, a name character", "\x7f\r", after("\x7f ", "HP" + spaces(15))},
      {"a byte from 128 up ends the entry", "a\xe9zz", after("a ", "EB" + spaces(15))},
      {"punctuation is kept, letters upper-cased", "my-pc.x\r",
       after("my-pc.x ", "ENFJCNFAEDCOFI" + spaces(9))},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    const Finished run = runPiped(TESKARO_PATH, row.keys);
    EXPECT_EQ(run.out, row.expected);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
  }
}

// Every key code as the first key: below 20 (signed) it ends the entry, and
// then only 19 keeps its own value; from 20 to 127 it is a name character.
TEST(Encoder, EveryByteAsTheFirstKey) {
  for (int value = 0; value < 256; ++value) {
    SCOPED_TRACE(value);
    const auto key = static_cast<char>(value);
    // Enter is there for the keys that are name characters; a key that ends the entry by itself
    // leaves it unread.
    const Finished run = runPiped(TESKARO_PATH, std::string(1, key) + "\r");
    const bool ends = value < 20 || value >= 128;
    std::string pair;
    if (ends) {
      // 19 is 13h, so 'A' + 1 and 'A' + 3 give "BD"; the other ending keys are mangled as a space.
      pair = value == 19 ? "BD" : "CA";
    } else {
      // 'a' is 97, becomes 65 or 41h, and gives "EB"; the echo below keeps the lower case.
      const int upper = value >= 'a' && value <= 'z' ? value - 32 : value;
      pair = {static_cast<char>('A' + upper / 16), static_cast<char>('A' + upper % 16)};
    }
    const std::string echo = ends ? " " : std::string(1, key) + " ";
    EXPECT_EQ(run.out, after(echo, pair + spaces(15)));
  }
}

TEST(Encoder, HelpComesFirstWithAnyArgument) {
  // The last set is one empty argument: being given an argument brings the help, whatever it says.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-h"}, {"anything", "at all"}, {""}}) {
    SCOPED_TRACE(args.size());
    EXPECT_EQ(runPiped(TESKARO_PATH, "fred\r", args).out,
              kHelp + after("fred ", "EGFCEFEECACACACACACACACACACACACA"));
  }
  // A backward search from position 0 can only match at the very start, so help before the prompt
  // would fail this.
  EXPECT_EQ(runPiped(TESKARO_PATH, "\r").out.rfind(kPrompt, 0), 0u);
}

TEST(Encoder, WriteFailureIsStatusOneWithoutAMessage) {
  // /dev/full fails every write as a full disk would.
  const Finished full = runPiped(TESKARO_PATH, "fred\r", {}, "/dev/full");
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_EQ(full.err, "");

  // Writing to a pipe with no reader raises SIGPIPE, which kills a process by default, so signal 0
  // shows that the program outlived it and returned its own status.
  const Finished gone = runIntoClosedPipe(TESKARO_PATH, "fred\r");
  EXPECT_EQ(gone.signal, 0) << "killed by signal " << gone.signal;
  EXPECT_EQ(gone.exitCode, 1);
  EXPECT_EQ(gone.err, "");
}

}  // namespace
