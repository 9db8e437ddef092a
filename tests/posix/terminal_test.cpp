// Both programs at a real terminal: keys typed into a pseudo-terminal, and
// what the terminal shows. The terminal turns "\n" into "\r\n" on output,
// and is sent the UTF-8 form of each glyph that the PC screen drew.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "bios_reference.h"
#include "cases.h"
#include "process.h"
#include "terminal_checks.h"

namespace {

// What the terminal is sent for bytes a program writes: a PC screen acted
// on BEL, BS, TAB, LF and CR and drew every other byte, 00h blank.
std::string onScreen(const std::string& bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0) {
      out += ' ';
    } else if ((byte >= 0x20 && byte < 0x7F) || byte == 7 || byte == 8 || byte == 9 || byte == 10 ||
               byte == 13) {
      out += c;
    } else {
      out += pcGlyph(byte);
    }
  }
  return out;
}

// The terminal shows every line end as CR LF, and the run ends with the
// cursor at the start of a line.
std::string decoderPrompt() {
  return withCrLf(kDecoderPrompt);
}

// The terminal these runs are typed into answers as xterm did, so that no
// run waits out the wait for an answer: the answer is typed as soon as the
// questions are read, before any key, and the program adds the modes it
// names right after what it showed before its first key.
JobOptions atXterm(JobOptions options = {}) {
  options.answering = &kXterm;
  return options;
}
std::string answeredRun(const std::string& beforeKeys, const std::string& rest) {
  return kXterm.run(beforeKeys, rest);
}
std::string runEnd(const std::string& text) {
  std::string screen = onScreen(withCrLf(text)) + "\r\n";
  for (const std::string& prompt : {kEncoderPrompt, decoderPrompt()}) {
    if (screen.rfind(prompt, 0) == 0) return answeredRun(prompt, screen.substr(prompt.size()));
  }
  ADD_FAILURE() << "no prompt starts " << screen;
  return screen;
}

std::string encoderScreen(const std::string& echo, const std::string& mangle) {
  return runEnd(encoderOutput(echo, mangle));
}

TEST(EncoderAtTerminal, PromptFirstThenEachKeyEchoedAtOnce) {
  SKIP_UNLESS_KEYS_GO_BACK();
  TerminalJob job(TESKARO_PATH, atXterm());
  ASSERT_TRUE(job.waitFor(kEncoderPrompt)) << job.output();
  EXPECT_TRUE(job.waitForRaw(true));
  std::string echoed = kEncoderPrompt + kXterm.modesOn;
  for (char key : std::string("fred")) {
    job.type(std::string(1, key));
    echoed += key;
    ASSERT_TRUE(job.waitFor(echoed)) << "no echo of " << key << ": " << job.output();
  }
  job.type("\r");
  const Finished run = job.finish();
  EXPECT_EQ(run.out, encoderScreen("fred ", kFredMangle));
  EXPECT_EQ(run.exitCode, 0);
  expectRestored(job);
}

// A terminal that never answers the questions: the run still ends as any
// run does once the wait for an answer is over, with bracketed paste given
// back and nothing more asked. The one case that waits it out.
TEST(EncoderAtTerminal, NoAnswerIsWaitedForOnce) {
  SKIP_UNLESS_KEYS_GO_BACK();
  TerminalJob job(TESKARO_PATH);
  ASSERT_TRUE(job.waitFor(kStart + kEncoderPrompt)) << job.output();
  job.type("fred\r");
  const Finished run = job.finish();
  EXPECT_EQ(run.out,
            atSilentTerminal(onScreen(withCrLf(encoderOutput("fred ", kFredMangle))) + "\r\n"));
  EXPECT_EQ(run.exitCode, 0);
  expectRestored(job);
}

// Keys that a terminal would turn into signals, flow control or line
// editing arrive as plain codes.
TEST(EncoderAtTerminal, ControlKeysArriveAsKeys) {
  SKIP_UNLESS_KEYS_GO_BACK();
  struct Row {
    const char* why;
    std::string keys;
    std::string screen;
  };
  const Row rows[] = {
      {"Ctrl+C ends the entry as a key", "a\x03", encoderScreen("a ", "EB" + blankPairs(15))},
      {"Ctrl+S is 19", "ab\x13", encoderScreen("ab ", "EBECBD" + blankPairs(13))},
      {"Ctrl+Q is a key", "\x11", encoderScreen(" ", blankPairs(16))},
      {"Ctrl+Z is a name character", "\x1a\r", encoderScreen("\x1a ", "BK" + blankPairs(15))},
      {"Ctrl+\\ is a name character", "\x1c\r", encoderScreen("\x1c ", "BM" + blankPairs(15))},
      {"Ctrl+V is a name character", "\x16\r", encoderScreen("\x16 ", "BG" + blankPairs(15))},
      {"Ctrl+J is 10, not turned into Enter", "a\n", encoderScreen("a ", "EB" + blankPairs(15))},
      {"Backspace (the erase key) ends the entry", "ab\x7f",
       encoderScreen("ab ", "EBEC" + blankPairs(14))},
      {"fifteen keys end the entry alone", "ABCDEFGHIJKLMNO",
       encoderScreen("ABCDEFGHIJKLMNO", "EBECEDEEEFEGEHEIEJEKELEMENEOEPCA")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    TerminalJob job(TESKARO_PATH, atXterm());
    ASSERT_TRUE(job.waitFor(kEncoderPrompt));
    job.type(row.keys);
    const Finished run = job.finish();
    EXPECT_EQ(run.out, row.screen);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(job.leftover(), "");
    expectRestored(job);
  }
}

TEST(EncoderAtTerminal, ExtendedKeysEndTheEntryAndLeaveNothing) {
  SKIP_UNLESS_KEYS_GO_BACK();
  const char* forms[] = {"\x1b[A",  "\x1bOB",   "\x1b[1;5C", "\x1b[3~",
                         "\x1b[[A", "\x1b[24~", "\x1bOP",    "\x1b[?25h"};
  for (const char* form : forms) {
    SCOPED_TRACE(form + 1);
    TerminalJob job(TESKARO_PATH, atXterm());
    ASSERT_TRUE(job.waitFor(kEncoderPrompt));
    job.type(std::string("ab") + form);
    const Finished run = job.finish();
    EXPECT_EQ(run.out, encoderScreen("ab ", "EBEC" + blankPairs(14)));
    EXPECT_EQ(job.leftover(), "") << "bytes left for the shell";
    expectRestored(job);
  }
}

TEST(EncoderAtTerminal, LoneEscapeIsANameCharacter) {
  SKIP_UNLESS_KEYS_GO_BACK();
  TerminalJob job(TESKARO_PATH, atXterm());
  ASSERT_TRUE(job.waitFor(kEncoderPrompt));
  job.type("a\x1b");
  // The echo shows the Escape was taken alone, after the wait for more.
  ASSERT_TRUE(job.waitFor(kEncoderPrompt + kXterm.modesOn + onScreen("a\x1b")));
  job.type("b\r");
  EXPECT_EQ(job.finish().out, encoderScreen("a\x1b"
                                            "b ",
                                            "EBBLEC" + blankPairs(13)));
}

TEST(EncoderAtTerminal, Utf8CharacterIsOneKey) {
  SKIP_UNLESS_KEYS_GO_BACK();
  TerminalJob job(TESKARO_PATH, atXterm());
  ASSERT_TRUE(job.waitFor(kEncoderPrompt));
  job.type("a\xC3\xA9");
  EXPECT_EQ(job.finish().out, encoderScreen("a ", "EB" + blankPairs(15)));
  EXPECT_EQ(job.leftover(), "");
}

TEST(DecoderAtTerminal, EnterTakesAPositionAndCapitalsAreEchoed) {
  SKIP_UNLESS_KEYS_GO_BACK();
  TerminalJob job(UNTESKARO_PATH, atXterm());
  ASSERT_TRUE(job.waitFor(decoderPrompt()));
  const std::string keys = "egfcefee\ra" + blankPairs(11);
  job.type(keys);
  const Finished run = job.finish();
  EXPECT_EQ(run.out, runEnd(kDecoderPrompt + "EGFCEFEE\rA" + blankPairs(11) + "\nFRED\xC0" +
                            std::string(11, ' ') + kServerLine));
  EXPECT_EQ(run.exitCode, 0);
  expectRestored(job);
}

TEST(DecoderAtTerminal, CtrlJEndsTheEntryEarly) {
  SKIP_UNLESS_KEYS_GO_BACK();
  TerminalJob job(UNTESKARO_PATH, atXterm());
  ASSERT_TRUE(job.waitFor(decoderPrompt()));
  job.type("EGFCEFEE\n");
  EXPECT_EQ(job.finish().out,
            runEnd(kDecoderPrompt + "EGFCEFEE\nFRED\x90" + std::string(11, ' ') + kServerLine));
  expectRestored(job);
}

TEST(DecoderAtTerminal, Utf8CharacterTakesOnePosition) {
  SKIP_UNLESS_KEYS_GO_BACK();
  TerminalJob job(UNTESKARO_PATH, atXterm());
  ASSERT_TRUE(job.waitFor(decoderPrompt()));
  // e acute reads as 130, one position: (130 - 65) * 16 mod 256 is 10h.
  job.type(
      "\xC3\xA9"
      "A" +
      blankPairs(15));
  EXPECT_EQ(job.finish().out, runEnd(kDecoderPrompt + "\x82" + "A" + blankPairs(15) + "\n\x10" +
                                     std::string(15, ' ') + kServerLine));
}

TEST(Terminal, RestoredWhenEndedBySignal) {
  SKIP_UNLESS_KEYS_GO_BACK();
  for (const AnsweringTerminal* terminal : {&kXterm, &kKitty}) {
    for (int signalNumber : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
      for (const char* program : {TESKARO_PATH, UNTESKARO_PATH}) {
        SCOPED_TRACE(std::string(terminal->name) + " " + program + " " + strsignal(signalNumber));
        JobOptions options;
        options.term = terminal->term;
        options.answering = terminal;
        TerminalJob job(program, options);
        ASSERT_TRUE(job.waitFor(": " + terminal->modesOn));
        ASSERT_TRUE(job.waitForRaw(true));
        job.type("AB");
        ASSERT_TRUE(job.waitFor("AB"));
        job.sendSignal(signalNumber);
        const Finished run = job.finish();
        EXPECT_EQ(run.signal, signalNumber);
        expectRestored(job);
        // The modes asked for once the terminal answered are given back as
        // well, as at a normal end: the question behind them, whose answer
        // the program reads, so that the shell does not get it.
        EXPECT_EQ(run.out.rfind(terminal->start, 0), 0u) << run.out;
        const std::string ending = terminal->ending();
        ASSERT_GE(run.out.size(), ending.size());
        EXPECT_EQ(run.out.substr(run.out.size() - ending.size()), ending) << run.out;
        EXPECT_EQ(job.leftover(), "") << "an answer reached the shell";
      }
    }
  }
}

// Stopped after two keys and continued, twice: the terminal is the shell's
// while stopped, raw again afterwards, the line still waiting is drawn again
// on a fresh line, and the entry goes on where it was. The modes the
// terminal said it has are given back for the stop and asked again after it.
// With the help text shown first, only the prompt line is drawn again.
void stopAndContinue(int stopSignal, const std::vector<std::string>& args = {},
                     const AnsweringTerminal& terminal = kKitty) {
  JobOptions options;
  options.args = args;
  options.term = terminal.term;
  options.answering = &terminal;
  TerminalJob job(TESKARO_PATH, options);
  std::string screen =
      (args.empty() ? "" : onScreen(withCrLf(kEncoderHelp))) + kEncoderPrompt + terminal.modesOn;
  ASSERT_TRUE(job.waitFor(screen));
  job.type("ab");
  screen += "ab";
  ASSERT_TRUE(job.waitFor(screen));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    job.sendSignal(stopSignal);
    ASSERT_TRUE(job.waitStopped());
    if (stopSignal == SIGTSTP) {
      EXPECT_TRUE(job.waitForRaw(false));
      expectRestored(job);
    } else {
      // SIGSTOP cannot be caught, so the terminal is left raw; a shell then
      // puts back its own settings.
      job.setSettings(job.original());
    }
    job.sendSignal(SIGCONT);
    ASSERT_TRUE(job.waitForRaw(true));
    screen +=
        stopSignal == SIGTSTP ? terminal.modesOff + terminal.modesAfterStop : terminal.modesAgain;
    screen += "\r\n" + kEncoderPrompt + "ab";
    ASSERT_TRUE(job.waitFor(screen)) << job.output();
  }
  job.type("c\r");
  EXPECT_EQ(job.finish().out,
            terminal.start + screen +
                onScreen(withCrLf(encoderOutput("abc ", "EBECED" + blankPairs(13))))
                    .substr(kEncoderPrompt.size() + 2) +
                "\r\n" + terminal.ending());
  expectRestored(job);
}

TEST(Terminal, StopRestoresAndContinueGoesOn) {
  SKIP_UNLESS_KEYS_GO_BACK();
  stopAndContinue(SIGTSTP);
}

TEST(Terminal, RawAgainAfterAnUncaughtStop) {
  SKIP_UNLESS_KEYS_GO_BACK();
  stopAndContinue(SIGSTOP);
}

TEST(Terminal, RedrawAfterAStopWithTheHelpShownIsThePromptLine) {
  SKIP_UNLESS_KEYS_GO_BACK();
  stopAndContinue(SIGTSTP, {"help"});
}

// Stopped, continued in the background (bg), where it stops again as soon
// as it reads, then brought back (fg): the line is drawn once, in front.
TEST(Terminal, ContinuedInTheBackgroundThenInFront) {
  SKIP_UNLESS_KEYS_GO_BACK();
  TerminalJob job(TESKARO_PATH, atXterm());
  ASSERT_TRUE(job.waitFor(kEncoderPrompt + kXterm.modesOn));
  job.type("ab");
  ASSERT_TRUE(job.waitFor(kEncoderPrompt + kXterm.modesOn + "ab"));
  job.sendSignal(SIGTSTP);
  ASSERT_TRUE(job.waitStopped());
  ASSERT_TRUE(job.toBackground());
  job.sendSignal(SIGCONT);
  ASSERT_TRUE(job.waitStopped());
  EXPECT_TRUE(job.waitForRaw(false)) << "the terminal was set from the background";
  ASSERT_TRUE(job.toForeground());
  job.sendSignal(SIGCONT);
  ASSERT_TRUE(job.waitForRaw(true));
  job.type("c\r");
  // The modes, given back for the stop, are asked again in front.
  const std::string screen =
      kXterm.run(kEncoderPrompt,
                 "ab" + kXterm.modesOff + kXterm.modesAfterStop + "\r\n" + kEncoderPrompt + "ab" +
                     onScreen(withCrLf(encoderOutput("abc ", "EBECED" + blankPairs(13))))
                         .substr(kEncoderPrompt.size() + 2) +
                     "\r\n");
  EXPECT_EQ(job.finish().out, screen);
  expectRestored(job);
}

// A mangle pasted right behind the command, before the program has the
// terminal, is still read whole.
TEST(DecoderAtTerminal, KeysTypedAheadAreKept) {
  JobOptions options;
  options.typedAhead = kFredMangle;
  TerminalJob job(UNTESKARO_PATH, options);
  const Finished run = job.finish();
  const std::string tail =
      onScreen(withCrLf("\nFRED" + std::string(12, ' ') + kServerLine)) + "\r\n" + kPasteOff;
  ASSERT_GE(run.out.size(), tail.size()) << run.out;
  EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);
  expectRestored(job);
}

// The terminal's answers come before the keys typed after the prompt, among
// keys typed ahead of it, after the entry is complete, or not at all: they
// are never read as keys and never left for the shell, while the keys typed
// behind the entry are, in the order they came.
TEST(Terminal, AnswersAreNoKeys) {
  SKIP_UNLESS_KEYS_GO_BACK();
  const std::string fred = kFredMangle;
  const std::string result =
      onScreen(withCrLf("\nFRED" + std::string(12, ' ') + kServerLine)) + "\r\n";
  {
    SCOPED_TRACE("answered at the prompt");
    JobOptions options;
    options.answering = &kXterm;
    TerminalJob job(UNTESKARO_PATH, options);
    ASSERT_TRUE(job.waitFor(decoderPrompt() + kXterm.modesOn));
    job.type(fred);
    EXPECT_EQ(job.finish().out,
              kStart + decoderPrompt() + kXterm.modesOn + fred + result + kXterm.ending());
    EXPECT_EQ(job.leftover(), "");
  }
  {
    SCOPED_TRACE("answers amid keys typed ahead of them");
    TerminalJob job(UNTESKARO_PATH);
    ASSERT_TRUE(job.waitFor(kStart + decoderPrompt()));
    job.type(fred.substr(0, 10));
    ASSERT_TRUE(job.waitFor(decoderPrompt() + fred.substr(0, 10)));
    job.type(kXterm.answers() + fred.substr(10));
    ASSERT_TRUE(job.waitFor(kXterm.ending()));
    job.type(kXterm.primary);
    EXPECT_EQ(job.finish().out, kStart + decoderPrompt() + fred.substr(0, 10) + kXterm.modesOn +
                                    fred.substr(10) + result + kXterm.ending());
    EXPECT_EQ(job.leftover(), "");
  }
  {
    SCOPED_TRACE("answers after the entry, behind keys for the shell");
    TerminalJob job(UNTESKARO_PATH);
    ASSERT_TRUE(job.waitFor(kStart + decoderPrompt()));
    job.type(fred + "ls\r");
    ASSERT_TRUE(job.waitFor(result + kPasteOff));
    job.type(kXterm.answers() + "cd\r");
    const Finished run = job.finish();
    EXPECT_EQ(run.out, kStart + decoderPrompt() + fred + result + kPasteOff);
    EXPECT_EQ(job.leftover(), "ls\rcd\r");
  }
  {
    // Typed before the program had the terminal, so the line end went
    // through the shell's settings; with keys waiting, nothing is asked.
    SCOPED_TRACE("keys typed before the start");
    JobOptions options;
    options.typedAhead = fred + "ls\r";
    TerminalJob job(UNTESKARO_PATH, options);
    const Finished run = job.finish();
    ASSERT_GE(run.out.size(), result.size() + kPasteOff.size()) << run.out;
    EXPECT_EQ(run.out.substr(run.out.size() - result.size() - kPasteOff.size()),
              result + kPasteOff);
    EXPECT_EQ(job.leftover(), "ls\n");
  }
}

// The answers would come on the keyboard's terminal: a screen that is
// another terminal is asked nothing, and still gets the glyphs.
TEST(Terminal, NoQuestionsToAnotherTerminal) {
  JobOptions options;
  options.stdoutOtherTerminal = true;
  TerminalJob job(TESKARO_PATH, options);
  ASSERT_TRUE(job.waitForRaw(true));
  job.type("f\x1b");
  ASSERT_TRUE(job.waitForPiped("f\u2190"));
  job.type("\r");
  EXPECT_EQ(job.finish().exitCode, 0);
  EXPECT_EQ(job.piped().find('\x1b'), std::string::npos) << job.piped();
}

// What the terminal says it is also tells how its keys read: zutty claims
// xterm's TERM but sends rxvt's keypad, whose ESC O p is Insert with Num
// Lock off, where xterm's is the digit 0.
TEST(Terminal, TheAnswerTellsHowKeysRead) {
  SKIP_UNLESS_KEYS_GO_BACK();
  AnsweringTerminal zutty = kXterm;
  zutty.name = "zutty 0.14";
  zutty.secondary = "\x1b[>64;0;0c";
  zutty.primary = "\x1b[?64;1;9;15;21;22c";
  struct Row {
    const AnsweringTerminal* terminal;
    std::string echo;
  };
  const Row rows[] = {{&zutty, " R"}, {&kXterm, "0"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.terminal->name);
    JobOptions options;
    options.answering = row.terminal;
    TerminalJob job(UNTESKARO_PATH, options);
    ASSERT_TRUE(job.waitFor(decoderPrompt() + row.terminal->modesOn));
    job.type("\x1bOp");
    EXPECT_TRUE(job.waitFor(decoderPrompt() + row.terminal->modesOn + row.echo)) << job.output();
    job.type("\n");
    EXPECT_EQ(job.finish().exitCode, 0);
  }
}

// Where TERM says the terminal takes no control sequence, or is not set, not
// one is written; the glyphs are drawn all the same.
TEST(Terminal, NothingButTextWhereTermRulesItOut) {
  for (const char* term : {"dumb", static_cast<const char*>(nullptr), "", "linux", "eterm-color"}) {
    SCOPED_TRACE(term == nullptr ? "unset" : term);
    JobOptions options;
    options.term = term;
    TerminalJob job(UNTESKARO_PATH, options);
    ASSERT_TRUE(job.waitFor(decoderPrompt()));
    // What an answering terminal would say changes nothing here.
    job.type(kXterm.answers());
    job.type("EGFCBLGD" + blankPairs(12));
    const std::string out = job.finish().out;
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
    EXPECT_NE(out.find("FR\u2190c"), std::string::npos) << out;
  }
}

}  // namespace

namespace {

// What unteskaro shows for 32 key codes: their echo in capitals, the 16
// bytes they decode to by the rule written out, and the line of the
// service the 16th names.
std::string decoderScreen(const std::string& codes) {
  // A scan code can be a small letter, which the echo up-cases.
  const std::string mangle = upcased(codes);
  const std::string decoded = decodedBytes(mangle);
  return runEnd(decoderOutput(mangle, decoded) +
                serviceLine(static_cast<unsigned char>(decoded[15])));
}

// unteskaro reads every code, so it shows what each key gives: 0 and the PC
// scan code for a modified key, the character for a keypad key.
TEST(DecoderAtTerminal, ModifiedAndKeypadKeysGiveThePcCodes) {
  SKIP_UNLESS_KEYS_GO_BACK();
  struct Row {
    const char* why;
    std::string sent;
    std::string codes;
    // Between the bytes of `sent`, as from a slow link: still within the
    // wait for the rest of a sequence.
    int gapMs = 0;
  };
  const Row rows[] = {
      {"Alt+A",
       "\x1b"
       "a",
       std::string("\0\x1e", 2)},
      {"Ctrl+Left", "\x1b[1;5D", std::string("\0\x73", 2)},
      {"Shift+F1", "\x1b[1;2P", std::string("\0\x54", 2)},
      {"keypad Enter in application mode", "\x1bOM", "\r"},
      {"keypad 7 in application mode", "\x1bOw", "7"},
      {"Up, its bytes 15 ms apart", "\x1b[A", std::string("\0H", 2), 15},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    TerminalJob job(UNTESKARO_PATH, atXterm());
    ASSERT_TRUE(job.waitFor(decoderPrompt()));
    // Each key alone, as typed: an Escape and a letter that arrive together
    // are Alt and the letter.
    if (row.gapMs == 0) {
      job.type(row.sent);
    } else {
      for (std::size_t i = 0; i < row.sent.size(); ++i) {
        if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(row.gapMs));
        job.type(row.sent.substr(i, 1));
      }
    }
    const std::string rest = blankPairs(16).substr(row.codes.size());
    job.type(rest);
    EXPECT_EQ(job.finish().out, decoderScreen(row.codes + rest));
    expectRestored(job);
  }
}

// With no erase character (`stty erase undef`), no key reads as Backspace:
// Ctrl+A, DEL, Ctrl+H and Ctrl+@ each give their own codes.
TEST(DecoderAtTerminal, NoEraseCharacterLeavesEachKeyItsCode) {
  SKIP_UNLESS_KEYS_GO_BACK();
  termios noErase{};
  {
    TerminalJob probe(UNTESKARO_PATH);  // any terminal's defaults to start from
    noErase = probe.original();
  }
  noErase.c_cc[VERASE] = _POSIX_VDISABLE;
  JobOptions options;
  options.settings = &noErase;
  TerminalJob job(UNTESKARO_PATH, atXterm(options));
  ASSERT_TRUE(job.waitFor(decoderPrompt()));
  job.type(std::string("\x01\x7f\b\0A", 5) + blankPairs(13));
  EXPECT_EQ(job.finish().out, decoderScreen(std::string("\x01\x7f\b\0\x03"
                                                        "A",
                                                        6) +
                                            blankPairs(13)));
  expectRestored(job);
}

// A terminal with bracketed paste left on marks pasted text; the marks are
// not keys, so a pasted mangle takes its 32 positions and no more. What is
// left of the paste was meant for the program, not for the shell; a key
// typed after it stays.
TEST(DecoderAtTerminal, BracketedPasteOfAMangle) {
  SKIP_UNLESS_KEYS_GO_BACK();
  const std::string start = "\x1b[200~" + kFredMangle;
  const struct {
    const char* why;
    std::string typed;
    std::string left;
  } rows[] = {
      {"the end mark", start + "\x1b[201~", ""},
      {"more pasted text and a line end", start + "rm -rf x\r\x1b[201~", ""},
      {"a key typed after the paste", start + "\x1b[201~z", "z"},
      {"no end mark, ever: the program does not wait for one", start, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    TerminalJob job(UNTESKARO_PATH, atXterm());
    ASSERT_TRUE(job.waitFor(decoderPrompt()));
    job.type(row.typed);
    const Finished run = job.finish();
    EXPECT_EQ(run.out,
              runEnd(decoderOutput(kFredMangle, "FRED" + std::string(12, ' ')) + kServerLine));
    EXPECT_EQ(job.leftover(), row.left);
    expectRestored(job);
  }
}

// Every byte value as the decoder writes it to a terminal: sixteen values a
// run, the 16th naming its service when it has one.
TEST(DecoderAtTerminal, EveryByteShowsAsItsGlyph) {
  SKIP_UNLESS_KEYS_GO_BACK();
  for (int start = 0; start < 256; start += 16) {
    SCOPED_TRACE(start);
    std::string bytes;
    for (int value = start; value < start + 16; ++value) {
      bytes += static_cast<char>(value);
    }
    const std::string mangle = mangledBytes(bytes);
    std::string service;
    for (const ServiceRow& row : kServiceRows) {
      if (row.suffix == start + 15) service = row.message;
    }
    TerminalJob job(UNTESKARO_PATH, atXterm());
    ASSERT_TRUE(job.waitFor(decoderPrompt()));
    job.type(mangle);
    EXPECT_EQ(job.finish().out, runEnd(decoderOutput(mangle, bytes) + service));
  }
}

// A few glyphs as the terminal must get them, written out by hand.
TEST(DecoderAtTerminal, ControlBytesNeverReachTheTerminal) {
  SKIP_UNLESS_KEYS_GO_BACK();
  TerminalJob job(UNTESKARO_PATH, atXterm());
  ASSERT_TRUE(job.waitFor(decoderPrompt()));
  // F R ESC c, then 80h, FFh, 00h, BEL: the bytes of a terminal reset and more.
  job.type("EGFCBLGDIAPPAAAH" + blankPairs(8));
  const std::string out = job.finish().out;
  const std::string start = kXterm.start + decoderPrompt() + kXterm.modesOn;
  ASSERT_EQ(out.rfind(start, 0), 0u) << out;
  ASSERT_EQ(out.substr(out.size() - kXterm.ending().size()), kXterm.ending()) << out;
  const std::string screen =
      out.substr(start.size(), out.size() - start.size() - kXterm.ending().size());
  EXPECT_NE(screen.find("\r\nFR\u2190c\u00c7\u00a0 \a" + std::string(8, ' ')), std::string::npos)
      << screen;
  EXPECT_EQ(screen.find('\x1b'), std::string::npos);
}

}  // namespace

namespace {

// More between two key reads than the console's buffer holds: at a
// terminal all of it is drawn before the wait for the key, glyph by glyph;
// through a pipe the bytes are as written.
std::string longOutput() {
  std::string bytes;
  for (int i = 0; i < kLongOutputSize; ++i) bytes += static_cast<char>(i % 256);
  return bytes;
}

TEST(Output, MoreThanTheBufferBetweenTwoKeys) {
  SKIP_UNLESS_KEYS_GO_BACK();
  TerminalJob job(LONG_OUTPUT_PATH, atXterm());
  const std::string screen = onScreen(withCrLf(longOutput()));
  ASSERT_TRUE(job.waitFor(screen)) << "not all drawn before the key read";
  job.type("k");
  EXPECT_EQ(job.finish().out, answeredRun(screen, "k\r\n"));
  expectRestored(job);

  const Finished piped = runPiped(LONG_OUTPUT_PATH, "k");
  EXPECT_EQ(piped.out, longOutput() + "k\n");
  EXPECT_EQ(piped.exitCode, 0);
}

}  // namespace

namespace {

// Far more output than a terminal's buffer holds, so that the program waits
// on a terminal that reads nothing.
constexpr int kStallingSize = 300000;

std::string stallingScreen() {
  std::string bytes;
  for (int i = 0; i < kStallingSize; ++i) bytes += static_cast<char>(i % 256);
  return onScreen(withCrLf(bytes));
}

// A screen that another program left non-blocking and that stalls for a
// while: every byte still arrives, the modes are given back, and the run
// ends well.
TEST(TerminalOutput, StalledNonBlockingScreenLosesNothing) {
  SKIP_UNLESS_KEYS_GO_BACK();
  JobOptions options;
  options.args = {std::to_string(kStallingSize)};
  options.nonBlocking = true;
  options.answering = &kXterm;
  TerminalJob job(LONG_OUTPUT_PATH, options);
  ASSERT_TRUE(job.waitForRaw(true));
  // Answered and typed while the program is still writing.
  ASSERT_TRUE(job.waitFor(kStart));
  job.type("k");
  ASSERT_TRUE(job.waitStalled()) << "never waited for the screen";
  const Finished run = job.finish(60000);
  EXPECT_EQ(run.exitCode, 0);
  const std::string expected = kStart + stallingScreen() + kXterm.modesOn + "k\r\n" +
                               stallingScreen() + "\r\n" + kXterm.ending();
  EXPECT_EQ(run.out.size(), expected.size());
  EXPECT_TRUE(run.out == expected)
      << run.out.substr(0, 40) << "..." << run.out.substr(run.out.size() - 80);
  expectRestored(job);
}

JobOptions stallingOptions() {
  JobOptions options;
  options.args = {std::to_string(kStallingSize)};
  options.answering = &kXterm;
  return options;
}

// The terminal answers and a key is typed, so that there are modes to give
// back; then it stalls: nothing more is read while the program writes, and
// the terminal holds its output, so that no later write finds room.
void stallWithModesOn(TerminalJob& job) {
  ASSERT_TRUE(job.waitForRaw(true));
  ASSERT_TRUE(job.waitFor(kStart));
  job.type("k");
  ASSERT_TRUE(job.waitFor(kXterm.modesOn + "k\r\n", 60000));
  ASSERT_TRUE(job.waitStalled()) << "ended before the terminal stalled it";
  job.holdOutput();
}

// A terminal that never reads again does not hold a program that is told to
// end: the settings come back and the program ends by the signal.
TEST(TerminalOutput, EndingSignalWhileBlockedWriting) {
  SKIP_UNLESS_KEYS_GO_BACK();
  for (int signalNumber : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signalNumber));
    TerminalJob job(LONG_OUTPUT_PATH, stallingOptions());
    ASSERT_NO_FATAL_FAILURE(stallWithModesOn(job));
    job.sendSignal(signalNumber);
    ASSERT_TRUE(job.endsUnread(10000)) << "still running";
    const Finished run = job.finish();
    EXPECT_EQ(run.signal, signalNumber) << "exit status " << run.exitCode;
    expectRestored(job);
  }
}

// A stop and a continue that come while the program waits to write, also
// while the stop gives back modes that the terminal does not take: it goes
// on and ends as any run does. The continue comes at once, while the stop's
// handler waits for the terminal, or once the program has stopped; the
// terminal stays stalled until the program waits to write again.
TEST(TerminalOutput, StopAndContinueWhileBlockedWriting) {
  SKIP_UNLESS_KEYS_GO_BACK();
  enum class Continue { kAtOnce, kInTheHandler, kOnceStopped };
  for (const Continue when : {Continue::kAtOnce, Continue::kInTheHandler, Continue::kOnceStopped}) {
    SCOPED_TRACE(static_cast<int>(when));
    TerminalJob job(LONG_OUTPUT_PATH, stallingOptions());
    ASSERT_NO_FATAL_FAILURE(stallWithModesOn(job));
    job.sendSignal(SIGTSTP);
    if (when == Continue::kInTheHandler) {
      ASSERT_TRUE(job.waitTaken(SIGTSTP));
      ASSERT_TRUE(job.waitStalled()) << "the stop gave back nothing to wait for";
    } else if (when == Continue::kOnceStopped) {
      ASSERT_TRUE(job.waitStopped());
    }
    job.sendSignal(SIGCONT);
    ASSERT_TRUE(job.waitTaken(SIGCONT));
    ASSERT_TRUE(job.waitStalled()) << "did not go on writing";
    const Finished run = job.finish(60000);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.substr(run.out.size() - kXterm.ending().size()), kXterm.ending());
    expectRestored(job);
  }
}

}  // namespace
