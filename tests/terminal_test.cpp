// Both programs at a real terminal: keys typed into a pseudo-terminal, and
// what the terminal shows. The terminal turns "\n" into "\r\n" on output.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "process.h"

namespace {

// Runs the encoder and the decoder in a TerminalJob each: a test waits for the prompt, types keys,
// and takes the output and the way the run ended from finish(). Except in the signal and
// type-ahead tests, the whole screen is compared byte for byte, so a stray echo or a second prompt
// fails. Waiting before typing matters, because keys sent before the program holds the terminal
// may be echoed by the terminal itself. Terminal settings are compared with the original ones, and
// leftover() shows input the program did not take.
const std::string kPrompt = "Enter NetBIOS name: ";
const std::string kDecoderPrompt = "\r\nEnter the 32 characters of the mangle: ";
const std::string kFred = "EGFCEFEECACACACACACACACACACACACA";
const std::string kServer = "\r\nRegistered with the Server Service [20h]";

// A space is 20h, and each half is added to 'A': 2 gives C and 0 gives A. A full name is 16 pairs,
// so blanks(15) fills up what follows a one-letter name.
std::string blanks(int pairs) {
  std::string out;
  for (int i = 0; i < pairs; ++i) out += "CA";
  return out;
}

// The echo carries a trailing space wherever a key ended the entry, since that key is shown as a
// space; an entry ended by its fifteenth letter has none.
std::string encoderScreen(const std::string& echo, const std::string& mangle) {
  return kPrompt + echo + "\r\n\r\nMangled : " + mangle;
}

void expectRestored(const TerminalJob& job) {
  EXPECT_TRUE(sameSettings(job.settings(), job.original())) << "terminal left changed";
}

TEST(EncoderAtTerminal, PromptFirstThenEachKeyEchoedAtOnce) {
  TerminalJob job(TESKARO_PATH);
  ASSERT_TRUE(job.waitFor(kPrompt)) << job.output();
  // Without raw mode the terminal would hold the letters until Enter, and the echo checked below
  // would not be the program's own.
  EXPECT_TRUE(job.waitForRaw(true));
  std::string echoed = kPrompt;
  for (char key : std::string("fred")) {
    job.type(std::string(1, key));
    echoed += key;
    ASSERT_TRUE(job.waitFor(echoed)) << "no echo of " << key << ": " << job.output();
  }
  job.type("\r");
  const Finished run = job.finish();
  // The screen keeps the lower case, while the mangle holds capitals: F is 46h, so EG. Enter and
  // the unused positions make up the twelve CA pairs.
  EXPECT_EQ(run.out, encoderScreen("fred ", kFred));
  EXPECT_EQ(run.exitCode, 0);
  expectRestored(job);
}

// Keys that a terminal would turn into signals, flow control or line
// editing arrive as plain codes.
TEST(EncoderAtTerminal, ControlKeysArriveAsKeys) {
  struct Row {
    const char* why;
    std::string keys;
    std::string screen;
  };
  // Ctrl+S is 13h and so gives BD: with EB, EC and 13 blanks that is 16 pairs. Rows without a
  // final Enter rely on their last key to end the entry, or the program would go on waiting.
  const Row rows[] = {
      {"Ctrl+C ends the entry as a key", "a\x03", encoderScreen("a ", "EB" + blanks(15))},
      {"Ctrl+S is 19", "ab\x13", encoderScreen("ab ", "EBECBD" + blanks(13))},
      {"Ctrl+Q is a key", "\x11", encoderScreen(" ", blanks(16))},
      {"Ctrl+Z is a name character", "\x1a\r", encoderScreen("\x1a ", "BK" + blanks(15))},
      {"Ctrl+\\ is a name character", "\x1c\r", encoderScreen("\x1c ", "BM" + blanks(15))},
      {"Ctrl+V is a name character", "\x16\r", encoderScreen("\x16 ", "BG" + blanks(15))},
      {"Ctrl+J is 10, not turned into Enter", "a\n", encoderScreen("a ", "EB" + blanks(15))},
      {"Backspace (the erase key) ends the entry", "ab\x7f",
       encoderScreen("ab ", "EBEC" + blanks(14))},
      {"fifteen keys end the entry alone", "ABCDEFGHIJKLMNO",
       encoderScreen("ABCDEFGHIJKLMNO", "EBECEDEEEFEGEHEIEJEKELEMENEOEPCA")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    TerminalJob job(TESKARO_PATH);
    ASSERT_TRUE(job.waitFor(kPrompt));
    job.type(row.keys);
    const Finished run = job.finish();
    EXPECT_EQ(run.out, row.screen);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(job.leftover(), "");
    expectRestored(job);
  }
}

TEST(EncoderAtTerminal, ExtendedKeysEndTheEntryAndLeaveNothing) {
  const char* forms[] = {"\x1b[A",  "\x1bOB",   "\x1b[1;5C", "\x1b[3~",
                         "\x1b[[A", "\x1b[24~", "\x1bOP",    "\x1b[?25h"};
  for (const char* form : forms) {
    // Skips the Escape byte, so that the trace message stays printable.
    SCOPED_TRACE(form + 1);
    TerminalJob job(TESKARO_PATH);
    ASSERT_TRUE(job.waitFor(kPrompt));
    job.type(std::string("ab") + form);
    const Finished run = job.finish();
    EXPECT_EQ(run.out, encoderScreen("ab ", "EBEC" + blanks(14)));
    EXPECT_EQ(job.leftover(), "") << "bytes left for the shell";
    expectRestored(job);
  }
}

TEST(EncoderAtTerminal, LoneEscapeIsANameCharacter) {
  TerminalJob job(TESKARO_PATH);
  ASSERT_TRUE(job.waitFor(kPrompt));
  job.type("a\x1b");
  // The echo shows the Escape was taken alone, after the wait for more.
  ASSERT_TRUE(job.waitFor(kPrompt + "a\x1b"));
  // Typed together with the Escape, the b would read as Alt+B and end the entry.
  job.type("b\r");
  // The literal is split because b is a hex digit and would be read as part of the \x1b escape.
  EXPECT_EQ(job.finish().out, encoderScreen("a\x1b"
                                            "b ",
                                            "EBBLEC" + blanks(13)));
}

TEST(EncoderAtTerminal, Utf8CharacterIsOneKey) {
  TerminalJob job(TESKARO_PATH);
  ASSERT_TRUE(job.waitFor(kPrompt));
  job.type("a\xC3\xA9");
  EXPECT_EQ(job.finish().out, encoderScreen("a ", "EB" + blanks(15)));
  // Had the two bytes counted as two keys, the first would have ended the entry and A9h would
  // remain here.
  EXPECT_EQ(job.leftover(), "");
}

TEST(DecoderAtTerminal, EnterTakesAPositionAndCapitalsAreEchoed) {
  TerminalJob job(UNTESKARO_PATH);
  ASSERT_TRUE(job.waitFor(kDecoderPrompt));
  const std::string keys = "egfcefee\ra" + blanks(11);
  job.type(keys);
  const Finished run = job.finish();
  // Enter and A form the fifth pair: (13 - 65) * 16 mod 256 is C0h. The last pair, CA, selects the
  // Server line.
  EXPECT_EQ(run.out, kDecoderPrompt + "EGFCEFEE\rA" + blanks(11) + "\r\nFRED\xC0" +
                         std::string(11, ' ') + kServer);
  EXPECT_EQ(run.exitCode, 0);
  expectRestored(job);
}

TEST(DecoderAtTerminal, CtrlJEndsTheEntryEarly) {
  TerminalJob job(UNTESKARO_PATH);
  ASSERT_TRUE(job.waitFor(kDecoderPrompt));
  job.type("EGFCEFEE\n");
  // The line feed is not echoed. Its pair decodes as (10, A): (10 - 65) * 16 mod 256 is 90h, and
  // the eleven pairs after it as spaces.
  EXPECT_EQ(job.finish().out,
            kDecoderPrompt + "EGFCEFEE\r\nFRED\x90" + std::string(11, ' ') + kServer);
  expectRestored(job);
}

TEST(DecoderAtTerminal, Utf8CharacterTakesOnePosition) {
  TerminalJob job(UNTESKARO_PATH);
  ASSERT_TRUE(job.waitFor(kDecoderPrompt));
  // e acute reads as 130, one position: (130 - 65) * 16 mod 256 is 10h.
  job.type(
      "\xC3\xA9"
      "A" +
      blanks(15));
  // The echo is the single byte 82h, not the two bytes typed. A is a hex digit too, hence the
  // split literal.
  EXPECT_EQ(job.finish().out, kDecoderPrompt +
                                  "\x82"
                                  "A" +
                                  blanks(15) + "\r\n\x10" + std::string(15, ' ') + kServer);
}

TEST(Terminal, RestoredWhenEndedBySignal) {
  for (int signalNumber : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    for (const char* program : {TESKARO_PATH, UNTESKARO_PATH}) {
      SCOPED_TRACE(std::string(program) + " " + strsignal(signalNumber));
      TerminalJob job(program);
      // Both prompts end in this, so one wait serves either program.
      ASSERT_TRUE(job.waitFor(": "));
      // Settings that had not yet changed would pass the check at the end without proving
      // anything.
      ASSERT_TRUE(job.waitForRaw(true));
      job.type("AB");
      ASSERT_TRUE(job.waitFor("AB"));
      job.sendSignal(signalNumber);
      const Finished run = job.finish();
      // The program must die of the signal itself, not exit with a code of its own.
      EXPECT_EQ(run.signal, signalNumber);
      expectRestored(job);
    }
  }
}

TEST(Terminal, StopRestoresAndContinueGoesOn) {
  TerminalJob job(TESKARO_PATH);
  ASSERT_TRUE(job.waitFor(kPrompt));
  job.type("ab");
  ASSERT_TRUE(job.waitFor(kPrompt + "ab"));
  job.sendSignal(SIGTSTP);
  ASSERT_TRUE(job.waitStopped());
  EXPECT_TRUE(job.waitForRaw(false));
  expectRestored(job);
  job.sendSignal(SIGCONT);
  // Before raw mode is back, the terminal could echo the c itself and turn Enter into a line feed.
  ASSERT_TRUE(job.waitForRaw(true));
  job.type("c\r");
  // The prompt and "ab" appear once: continuing keeps the letters already typed and writes nothing
  // again.
  EXPECT_EQ(job.finish().out, encoderScreen("abc ", "EBECED" + blanks(13)));
  expectRestored(job);
}

}  // namespace

namespace {

// A mangle pasted right behind the command, before the program has the
// terminal, is still read whole.
TEST(DecoderAtTerminal, KeysTypedAheadAreKept) {
  TerminalJob job(UNTESKARO_PATH);
  job.type(kFred);
  const Finished run = job.finish();
  const std::string tail = "\r\nFRED" + std::string(12, ' ') + kServer;
  // A shorter output would make the subtraction below wrap around, and substr would throw.
  ASSERT_GE(run.out.size(), tail.size()) << run.out;
  // Only the end is compared, since the terminal may echo the early keys ahead of the prompt.
  EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);
  expectRestored(job);
}

}  // namespace
