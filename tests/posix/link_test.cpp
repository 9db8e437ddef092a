// Both programs at a terminal at the far end of a slow link, which answers
// as xterm does: whatever the round trip and however the keys were typed,
// the shell gets exactly the keys typed for it, in order, and nothing the
// terminal said; the entry reads right and the terminal's modes are given
// back.
#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "bios_reference.h"
#include "cases.h"
#include "posix/slow_link.h"
#include "process.h"
#include "terminal_bytes.h"

namespace {

enum class Typed { kAfterPrompt, kAhead, kInABurst };
enum class Behind { kNothing, kCommand, kLongCommand };

const std::string kCommand = "echo hi\r";
// Longer than any buffer of a few dozen bytes a program might read into.
const std::string kLongCommand =
    "for n in one two three four five six seven eight; do printf '%s\\n' \"$n\"; done | wc -l\r";

struct LinkCase {
  int roundTripMs;
  Program program;
  Typed typed;
  Behind behind;
  bool keysGoBack;
  int splitAnswersMs = 0;
};

const char* programName(Program program) {
  return program == Program::kEncoder ? "teskaro" : "unteskaro";
}

std::string caseName(const LinkCase& c) {
  const char* typed[] = {"AfterPrompt", "TypedAhead", "InABurst"};
  const char* behind[] = {"NothingBehind", "CommandBehind", "LongCommandBehind"};
  std::string name = std::string(programName(c.program)) + "_" + std::to_string(c.roundTripMs) +
                     "ms_" + typed[static_cast<int>(c.typed)] + "_" +
                     behind[static_cast<int>(c.behind)] +
                     (c.keysGoBack ? "_KeysGoBack" : "_KeysCannotGoBack");
  if (c.splitAnswersMs > 0) name += "_AnswersSplit" + std::to_string(c.splitAnswersMs) + "ms";
  return name;
}

void PrintTo(const LinkCase& c, std::ostream* out) {
  *out << caseName(c);
}

std::vector<LinkCase> linkCases() {
  std::vector<LinkCase> cases;
  for (const int roundTripMs : {0, 100, 250, 500, 1000}) {
    for (const Program program : {Program::kEncoder, Program::kDecoder}) {
      for (const Typed typed : {Typed::kAfterPrompt, Typed::kAhead, Typed::kInABurst}) {
        for (const bool keysGoBack : {true, false}) {
          cases.push_back({roundTripMs, program, typed, Behind::kNothing, keysGoBack});
          cases.push_back({roundTripMs, program, typed, Behind::kCommand, keysGoBack});
          if (roundTripMs == 250 || roundTripMs == 1000)
            cases.push_back({roundTripMs, program, typed, Behind::kLongCommand, keysGoBack});
        }
      }
    }
  }
  // Each answer held before its last byte for longer than a lone Escape is
  // waited for: while the entry is read, and after it.
  for (const Program program : {Program::kEncoder, Program::kDecoder}) {
    for (const Typed typed : {Typed::kAfterPrompt, Typed::kAhead})
      cases.push_back({250, program, typed, Behind::kCommand, true, 150});
  }
  return cases;
}

const std::string& path(Program program) {
  static const std::string encoder = TESKARO_PATH;
  static const std::string decoder = UNTESKARO_PATH;
  return program == Program::kEncoder ? encoder : decoder;
}

std::string onScreen(const std::string& text) {
  std::string out;
  for (const char c : withCrLf(text)) {
    const auto byte = static_cast<unsigned char>(c);
    out += byte < 0x80 ? std::string(1, c) : pcGlyph(byte);
  }
  return out;
}

std::string promptOnScreen(Program program) {
  return onScreen(program == Program::kEncoder ? kEncoderPrompt : kDecoderPrompt);
}

const std::string& fredEntry(Program program) {
  static const std::string encoder = "fred\r";
  return program == Program::kEncoder ? encoder : kFredMangle;
}

// The screen's text of a run that read FRED: it ends at the start of a line.
std::string fredScreen(Program program) {
  if (program == Program::kEncoder) return onScreen(encoderOutput("fred ", kFredMangle) + "\n");
  return onScreen(decoderOutput(kFredMangle, "FRED" + std::string(12, ' ') + kServerLine) + "\n");
}

// Keys typed while the shell's settings held turned CR into LF.
std::string throughShellSettings(std::string keys) {
  for (char& key : keys) {
    if (key == '\r') key = '\n';
  }
  return keys;
}

void expectGivenBack(const SlowLink::Ending& ending) {
  EXPECT_EQ(ending.exitCode, 0);
  EXPECT_EQ(ending.modesLeft, "") << "modes left on at the terminal";
}

class Link : public testing::TestWithParam<LinkCase> {};

TEST_P(Link, TheShellGetsExactlyItsKeys) {
  const LinkCase& c = GetParam();
  std::string why;
  if (!c.keysGoBack && !keysRefusedWithoutControl(why)) GTEST_SKIP() << why;
  if (c.keysGoBack && !keysGoBackAtTheTerminal(why)) GTEST_SKIP() << why;
  SlowLink link({c.roundTripMs, c.keysGoBack, c.splitAnswersMs});
  const std::string shell = c.behind == Behind::kNothing   ? ""
                            : c.behind == Behind::kCommand ? kCommand
                                                           : kLongCommand;
  const std::string keys = fredEntry(c.program) + shell;
  switch (c.typed) {
    case Typed::kInABurst:
      link.typeBeforeStart(keys);
      link.start(path(c.program));
      break;
    case Typed::kAhead:
      link.start(path(c.program));
      ASSERT_TRUE(link.waitForRaw());
      link.type(keys);
      break;
    case Typed::kAfterPrompt:
      link.start(path(c.program));
      ASSERT_TRUE(link.waitForScreen(promptOnScreen(c.program)));
      link.type(keys);
      break;
  }
  const SlowLink::Ending ending = link.finish();
  ASSERT_TRUE(ending.ended) << "still running; the terminal was sent " << ending.screen;
  EXPECT_EQ(ending.shell, c.typed == Typed::kInABurst ? throughShellSettings(shell) : shell)
      << "the terminal was sent " << ending.screen;
  EXPECT_EQ(withoutSequences(ending.screen), fredScreen(c.program));
  expectGivenBack(ending);
}

INSTANTIATE_TEST_SUITE_P(Links, Link, testing::ValuesIn(linkCases()),
                         [](const auto& info) { return caseName(info.param); });

// Keys typed while the terminal has the modes on come in their forms, also
// those typed for the shell before the modes given back have reached it.
enum class Typing { kCtrlJForTheShell, kKeypadEnterForTheShell, kCtrlJEndsTheEntry };

struct ModesCase {
  int roundTripMs;
  Typing typing;
};

std::string modesCaseName(const ModesCase& c) {
  const char* typing[] = {"CtrlJForTheShell", "KeypadEnterForTheShell", "CtrlJEndsTheEntry"};
  return std::string(typing[static_cast<int>(c.typing)]) + "_" + std::to_string(c.roundTripMs) +
         "ms";
}

void PrintTo(const ModesCase& c, std::ostream* out) {
  *out << modesCaseName(c);
}

std::vector<ModesCase> modesCases() {
  std::vector<ModesCase> cases;
  for (const Typing typing :
       {Typing::kCtrlJForTheShell, Typing::kKeypadEnterForTheShell, Typing::kCtrlJEndsTheEntry}) {
    for (const int roundTripMs : {250, 500, 1000}) cases.push_back({roundTripMs, typing});
  }
  return cases;
}

class LinkModes : public testing::TestWithParam<ModesCase> {};

TEST_P(LinkModes, KeysInTheModesFormsReachTheShellPlain) {
  const ModesCase& c = GetParam();
  SKIP_UNLESS_KEYS_GO_BACK();
  SlowLink link({c.roundTripMs});
  link.start(path(Program::kDecoder));
  // modifyOtherKeys comes last of the modes the answer adds.
  ASSERT_TRUE(link.waitForScreen(bytes::kOtherKeysOn)) << "no modes asked of xterm";
  std::string shell;
  std::string output = decoderOutput(kFredMangle, "FRED" + std::string(12, ' ') + kServerLine);
  if (c.typing == Typing::kCtrlJEndsTheEntry) {
    link.type("EGFCEFEE\n" + kCommand);
    shell = kCommand;
    output = decoderOutput("EGFCEFEE", "FRED\x90" + std::string(11, ' ') + kServerLine);
  } else {
    link.type(kFredMangle);
    // Just after the last key, well within half a round trip.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (c.typing == Typing::kCtrlJForTheShell) {
      link.type("\n");
      shell = "\n";
    } else {
      link.typeKeypadEnter();
      shell = "\r";
    }
  }
  const SlowLink::Ending ending = link.finish();
  ASSERT_TRUE(ending.ended) << "still running; the terminal was sent " << ending.screen;
  EXPECT_EQ(ending.keysInModeForms, 1) << "the key was not sent in a mode's form";
  EXPECT_EQ(ending.shell, shell) << "the terminal was sent " << ending.screen;
  EXPECT_EQ(withoutSequences(ending.screen), onScreen(output + "\n"));
  expectGivenBack(ending);
}

INSTANTIATE_TEST_SUITE_P(Links, LinkModes, testing::ValuesIn(modesCases()),
                         [](const auto& info) { return modesCaseName(info.param); });

}  // namespace

namespace {

// A signal that ends the run while an answer is still due, or once the
// entry is over and the answers are awaited: the run ends as it ends
// without one, then by the signal. The shell gets exactly the keys typed for
// it after the signal, and none of the answers.
enum class Moment { kWhileAnswerDue, kAfterTheMangle };

struct SignalCase {
  int roundTripMs;
  Program program;
  Moment moment;
  bool keysGoBack;
};

std::string signalCaseName(const SignalCase& c) {
  return std::string(programName(c.program)) + "_" + std::to_string(c.roundTripMs) + "ms_" +
         (c.moment == Moment::kWhileAnswerDue ? "WhileAnswerDue" : "AfterTheMangle") +
         (c.keysGoBack ? "_KeysGoBack" : "_KeysCannotGoBack");
}

void PrintTo(const SignalCase& c, std::ostream* out) {
  *out << signalCaseName(c);
}

std::vector<SignalCase> signalCases() {
  std::vector<SignalCase> cases;
  for (const int roundTripMs : {250, 1000}) {
    for (const Program program : {Program::kEncoder, Program::kDecoder}) {
      cases.push_back({roundTripMs, program, Moment::kWhileAnswerDue, true});
      cases.push_back({roundTripMs, program, Moment::kWhileAnswerDue, false});
      // Where keys cannot go back nothing is asked, and nothing is awaited
      // once the mangle shows: the run is over before a signal could come.
      cases.push_back({roundTripMs, program, Moment::kAfterTheMangle, true});
    }
  }
  return cases;
}

class LinkSignal : public testing::TestWithParam<SignalCase> {};

TEST_P(LinkSignal, TheShellGetsItsKeysAndNoAnswer) {
  const SignalCase& c = GetParam();
  std::string why;
  if (!c.keysGoBack && !keysRefusedWithoutControl(why)) GTEST_SKIP() << why;
  SlowLink link({c.roundTripMs, c.keysGoBack});
  link.start(path(c.program));
  if (c.moment == Moment::kWhileAnswerDue) {
    // Typed as the program asks, the keys come back before the answer, and
    // after the signal.
    ASSERT_TRUE(link.waitForWritten(c.keysGoBack ? bytes::kQuestions : bytes::kPasteOn));
    link.sendSignal(SIGINT);
    link.type(kCommand);
  } else {
    ASSERT_TRUE(link.waitForScreen(promptOnScreen(c.program)));
    link.type(fredEntry(c.program) + kCommand);
    // The result's last line is written once the entry is over.
    ASSERT_TRUE(link.waitForScreen(c.program == Program::kEncoder ? "Mangled : " + kFredMangle
                                                                  : "Server Service"));
    link.sendSignal(SIGINT);
  }
  const SlowLink::Ending ending = link.finish();
  ASSERT_TRUE(ending.ended) << "still running; the terminal was sent " << ending.screen;
  EXPECT_EQ(ending.exitCode, 128 + SIGINT) << "not ended by the signal";
  EXPECT_EQ(ending.shell, kCommand) << "the terminal was sent " << ending.screen;
  EXPECT_EQ(ending.modesLeft, "") << "modes left on at the terminal";
}

INSTANTIATE_TEST_SUITE_P(Links, LinkSignal, testing::ValuesIn(signalCases()),
                         [](const auto& info) { return signalCaseName(info.param); });

}  // namespace
