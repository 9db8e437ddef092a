// Both programs as whole processes, their keys coming through a pipe.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cases.h"
#include "process.h"

namespace {

const char* pathOf(Program program) {
  return program == Program::kEncoder ? TESKARO_PATH : UNTESKARO_PATH;
}

// Under a memory checker each run of a program takes a second or more, so
// TESKARO_TEST_SAMPLE set to anything but 0 asks the 256-code families for
// every 17th code, the codes where the behaviour changes, and `extra`.
bool inFamily(int value, const std::vector<int>& extra = {}) {
  const char* sample = std::getenv("TESKARO_TEST_SAMPLE");
  if (sample == nullptr || std::string_view(sample) == "" || std::string_view(sample) == "0") {
    return true;
  }
  if (value % 17 == 0) return true;
  for (const int edge : {0, 19, 20, 127, 128, 255}) {
    if (value == edge) return true;
  }
  for (const int code : extra) {
    if (value == code) return true;
  }
  return false;
}

std::vector<int> serviceSuffixes() {
  std::vector<int> suffixes;
  for (const ServiceRow& row : kServiceRows) suffixes.push_back(row.suffix);
  return suffixes;
}

TEST(Piped, SharedCases) {
  for (const Case& c : sharedCases()) {
    SCOPED_TRACE(c.name);
    const Finished run = runPiped(pathOf(c.program), c.keys, c.args);
    EXPECT_EQ(run.out, c.expected);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
  }
}

// Every key code as the first key: below 20 (signed) it ends the entry, and
// then only 19 keeps its own value; from 20 to 127 it is a name character.
TEST(Encoder, EveryByteAsTheFirstKey) {
  for (int value = 0; value < 256; ++value) {
    if (!inFamily(value)) continue;
    SCOPED_TRACE(value);
    const auto key = static_cast<char>(value);
    const Finished run = runPiped(TESKARO_PATH, std::string(1, key) + "\r");
    const bool ends = value < 20 || value >= 128;
    std::string pair;
    if (ends) {
      pair = value == 19 ? "BD" : "CA";
    } else {
      pair = mangledBytes(upcased(std::string(1, key)));
    }
    const std::string echo = ends ? " " : std::string(1, key) + " ";
    EXPECT_EQ(run.out, encoderOutput(echo, pair + blankPairs(15)));
  }
}

TEST(Encoder, NoArgumentMeansThePromptComesFirst) {
  EXPECT_EQ(runPiped(TESKARO_PATH, "\r").out.rfind(kEncoderPrompt, 0), 0u);
  EXPECT_EQ(runPiped(UNTESKARO_PATH, "").out.rfind(kDecoderPrompt, 0), 0u);
}

// Every value of the 16th byte: the name's bytes, then a service line for
// exactly the nine known suffixes.
TEST(Decoder, EverySixteenthByte) {
  const std::vector<int> suffixes = serviceSuffixes();
  for (int value = 0; value < 256; ++value) {
    if (!inFamily(value, suffixes)) continue;
    SCOPED_TRACE(value);
    const std::string keys =
        blankPairs(15) + mangledBytes(std::string(1, static_cast<char>(value)));
    std::string expected = decoderOutput(keys, std::string(15, ' ') + static_cast<char>(value));
    for (const ServiceRow& row : kServiceRows) {
      if (row.suffix == value) expected += row.message;
    }
    EXPECT_EQ(runPiped(UNTESKARO_PATH, keys).out, expected);
  }
}

TEST(Piped, WriteFailureIsStatusOneWithoutAMessage) {
  for (const char* program : {TESKARO_PATH, UNTESKARO_PATH}) {
    SCOPED_TRACE(program);
    const Finished full = runPiped(program, kFredMangle, {}, "/dev/full");
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_EQ(full.err, "");

    const Finished gone = runIntoClosedPipe(program, kFredMangle);
    EXPECT_EQ(gone.signal, 0) << "killed by signal " << gone.signal;
    EXPECT_EQ(gone.exitCode, 1);
    EXPECT_EQ(gone.err, "");
  }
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
    const size_t at = encoded.find(kMangledLabel);
    ASSERT_NE(at, std::string::npos);
    const std::string mangle = encoded.substr(at + kMangledLabel.size());
    ASSERT_EQ(mangle.size(), 32u);

    std::string upper = upcased(name);
    upper.resize(16, ' ');
    EXPECT_EQ(runPiped(UNTESKARO_PATH, mangle).out, decoderOutput(mangle, upper + kServerLine));
  }
}

}  // namespace

namespace {

// tests/texts.sh, beside the smoke cases.
std::string textsScript() {
  const std::string cases = TESKARO_SMOKE_CASES;
  return cases.substr(0, cases.rfind('/')) + "/texts.sh";
}

// A function of tests/texts.sh on one argument, as bash runs it.
std::string shellTexts(const std::string& function, const std::string& argument) {
  return runPiped("bash", "",
                  {"-c", "source \"$0\" && " + function + " \"$1\"", textsScript(), argument})
      .out;
}

// The shell tests take the programs' texts from the same header as these
// tests, through a reader of their own.
TEST(Texts, TheShellReadsTheSameTexts) {
  const std::pair<const char*, const std::string&> texts[] = {
      {"kEncoderHelp", kEncoderHelp},     {"kEncoderPrompt", kEncoderPrompt},
      {"kMangledLabel", kMangledLabel},   {"kDecoderHelp", kDecoderHelp},
      {"kDecoderPrompt", kDecoderPrompt},
  };
  for (const auto& [name, text] : texts) EXPECT_EQ(shellTexts("text", name), text) << name;
  for (const ServiceRow& service : kServiceRows) {
    EXPECT_EQ(shellTexts("text", service.pair), service.message) << service.pair;
  }
}

// A field of tests/smoke_cases.txt as the bytes printf makes of it, its
// texts put in by tests/texts.sh.
std::string unescaped(const std::string& field) {
  const std::string format = shellTexts("expand_texts", field);
  std::string bytes;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '\\' || i + 1 == format.size()) {
      bytes += format[i];
      continue;
    }
    const char c = format[++i];
    bytes += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
  }
  return bytes;
}

// The scripts that have no GoogleTest run the smoke cases against built and
// installed programs; each must be a case of the shared table, bytes and all.
TEST(SmokeCases, AreCasesOfTheSharedTable) {
  std::istringstream lines(readFile(TESKARO_SMOKE_CASES));
  int rows = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    SCOPED_TRACE(line);
    const size_t keysAt = line.find('\t');
    const size_t expectedAt = line.find('\t', keysAt + 1);
    ASSERT_NE(expectedAt, std::string::npos) << "not three fields";
    const std::string name = line.substr(0, keysAt);
    const Program program = name == "teskaro" ? Program::kEncoder : Program::kDecoder;
    const std::string keys = unescaped(line.substr(keysAt + 1, expectedAt - keysAt - 1));
    const std::string expected = unescaped(line.substr(expectedAt + 1));
    bool found = false;
    for (const Case& c : sharedCases()) {
      if (c.program == program && c.args.empty() && c.keys == keys) {
        found = true;
        EXPECT_EQ(expected, c.expected) << "differs from the shared case " << c.name;
      }
    }
    EXPECT_TRUE(found) << "no shared case has these keys";
    ++rows;
  }
  EXPECT_GT(rows, 0);
}

}  // namespace
