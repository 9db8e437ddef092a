// The ways a run at a terminal can go besides the plain one: every signal
// that ends it, signals the parent ignored, a keyboard left non-blocking,
// output into a pipe or a file, odd settings left by another program, no
// standard input at all. Each checks the exact bytes and that the terminal
// is given back as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "cases.h"
#include "process.h"
#include "terminal_bytes.h"
#include "terminal_checks.h"

namespace {

// A file of the test's own, removed at the end.
class TempFile {
 public:
  TempFile() {
    char name[] = "/tmp/teskaro-out-XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    path_ = name;
  }
  ~TempFile() { std::remove(path_.c_str()); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const char* path() const { return path_.c_str(); }

 private:
  std::string path_;
};

// A run at a terminal that answers as xterm did, typed after the answer:
// the modes it names go on behind the prompt.
std::string answered(const std::string& text, const std::string& prompt) {
  const std::string screen = withCrLf(text) + "\r\n";
  return kXterm.run(prompt, screen.substr(prompt.size()));
}

// The system's TIOCSTI setting, which the programs read where they would
// ask: where it is 0 they take putting keys back as refused, and ask
// nothing; where it is 1, or where the system has no such setting, they ask.
TEST(TerminalStart, TheSystemsTiocstiSettingDecidesTheQuestions) {
  std::string why;
  if (!settingCanBeShown(why)) GTEST_SKIP() << why;
  struct Row {
    const char* name;
    TiocstiSetting setting;
    std::string written;
  };
  const Row rows[] = {
      {"allowed", TiocstiSetting::kAllowed, kStart},
      {"refused", TiocstiSetting::kRefused, bytes::kPasteOn},
      {"no such setting", TiocstiSetting::kMissing, kStart},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    JobOptions options;
    options.tiocsti = row.setting;
    options.answering = &kXterm;
    TerminalJob job(TESKARO_PATH, options);
    ASSERT_TRUE(job.waitFor(kEncoderPrompt));
    EXPECT_EQ(job.output().substr(0, row.written.size() + kEncoderPrompt.size()),
              row.written + kEncoderPrompt);
    job.type("fred\r");
    EXPECT_EQ(job.finish().exitCode, 0);
    expectRestored(job);
  }
}

TEST(TerminalEnd, EverySignalThatEndsTheRunGivesTheTerminalBack) {
  // The first real-time signal that every C library leaves to programs: glibc
  // keeps 32 and 33 for itself, musl 32 to 34.
  const int firstRealTime = 35;
  const int signals[] = {SIGUSR1,  SIGUSR2, SIGALRM, SIGXCPU,   SIGXFSZ, SIGVTALRM,
                         SIGPROF,  SIGIO,   SIGPWR,  SIGSTKFLT, SIGSYS,  SIGTRAP,
                         SIGSEGV,  SIGBUS,  SIGFPE,  SIGILL,    SIGABRT, firstRealTime,
                         SIGRTMAX, SIGTERM, SIGHUP,  SIGINT,    SIGQUIT};
  for (const int signalNumber : signals) {
    for (const char* program : {TESKARO_PATH, UNTESKARO_PATH}) {
      SCOPED_TRACE(std::string(program) + " " + std::to_string(signalNumber));
      // Answered as xterm answers, so that the end, which reads every answer
      // still due, has none to wait for.
      JobOptions options;
      options.answering = &kXterm;
      TerminalJob job(program, options);
      ASSERT_TRUE(job.waitFor(": "));
      ASSERT_TRUE(job.waitForRaw(true));
      job.sendSignal(signalNumber);
      const Finished run = job.finish();
      EXPECT_EQ(run.signal, signalNumber) << "the exit status must say which signal";
      expectRestored(job);
    }
  }
}

// `ulimit -f 0; teskaro > out` at a terminal: the first write to the file
// exceeds the limit, and the program dies of it with the terminal restored.
TEST(TerminalEnd, FileSizeLimitOnTheOutput) {
  TempFile out;
  JobOptions options;
  options.stdoutPath = out.path();
  options.noFileSize = true;
  TerminalJob job(TESKARO_PATH, options);
  job.type("fred\r");
  const Finished run = job.finish();
  EXPECT_EQ(run.signal, SIGXFSZ);
  EXPECT_EQ(readFile(out.path()), "");
  expectRestored(job);
}

// `trap '' HUP; exec teskaro`: the program lives on through a hangup.
TEST(TerminalEnd, SignalsTheParentIgnoredStayIgnored) {
  SKIP_UNLESS_KEYS_GO_BACK();
  JobOptions options;
  options.ignored = {SIGHUP, SIGUSR1, SIGTSTP};
  options.answering = &kXterm;
  TerminalJob job(TESKARO_PATH, options);
  ASSERT_TRUE(job.waitFor(kEncoderPrompt + kXterm.modesOn));
  job.type("ab");
  ASSERT_TRUE(job.waitFor(kEncoderPrompt + kXterm.modesOn + "ab"));
  for (const int signalNumber : {SIGHUP, SIGUSR1, SIGTSTP}) job.sendSignal(signalNumber);
  job.type("\r");
  const Finished run = job.finish();
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, answered(encoderOutput("ab ", "EBEC" + blankPairs(14)), kEncoderPrompt));
  expectRestored(job);
}

// `trap '' HUP; exec teskaro` in a terminal that then goes away: the input
// has ended, so the entry ends with it, and the program goes on to its end
// instead of asking for keys for ever. The screen has gone too, so what it
// writes after the hangup fails. Also after a stop and a continue, whose
// handler writes what it must without counting a failure of its own (a stop
// it cannot catch, which valgrind's memcheck also lets through).
TEST(TerminalInput, HangupWithSighupIgnoredEndsTheEntry) {
  for (const bool stoppedFirst : {false, true}) {
    for (const char* program : {TESKARO_PATH, UNTESKARO_PATH}) {
      SCOPED_TRACE(std::string(program) + (stoppedFirst ? ", stopped and continued first" : ""));
      JobOptions options;
      options.ignored = {SIGHUP};
      TerminalJob job(program, options);
      ASSERT_TRUE(job.waitFor(": "));
      job.type("AB");
      ASSERT_TRUE(job.waitFor(": AB"));
      if (stoppedFirst) {
        job.sendSignal(SIGSTOP);
        ASSERT_TRUE(job.waitStopped());
        // As a shell puts back its own settings while the job is stopped.
        job.setSettings(job.original());
        job.sendSignal(SIGCONT);
        ASSERT_TRUE(job.waitForRaw(true));
      }
      // Held, so that no write slips into the terminal between its other
      // side closing and the kernel hanging it up.
      job.holdOutput();
      job.hangUp();
      const Finished run = job.finish();
      EXPECT_EQ(run.signal, 0);
      EXPECT_EQ(run.exitCode, 1);
    }
  }
}

TEST(TerminalInput, NonBlockingKeyboardStillWaitsForKeys) {
  SKIP_UNLESS_KEYS_GO_BACK();
  JobOptions options;
  options.nonBlocking = true;
  options.answering = &kXterm;
  TerminalJob job(TESKARO_PATH, options);
  ASSERT_TRUE(job.waitFor(kEncoderPrompt + kXterm.modesOn));
  job.type("fr");
  ASSERT_TRUE(job.waitFor(kEncoderPrompt + kXterm.modesOn + "fr"));
  job.type("ed\r");
  const Finished run = job.finish();
  EXPECT_EQ(run.out, answered(encoderOutput("fred ", kFredMangle), kEncoderPrompt));
  expectRestored(job);
}

// Settings another program may leave behind, which would strip the high
// bit, drop or change carriage returns, mark bytes or end reads at once.
TEST(TerminalInput, SettingsLeftByOthersAreClearedForTheRun) {
  SKIP_UNLESS_KEYS_GO_BACK();
  termios odd{};
  {
    TerminalJob probe(TESKARO_PATH);  // any terminal's defaults to start from
    odd = probe.original();
  }
  odd.c_iflag |= ISTRIP | PARMRK | INLCR | IGNCR;
  odd.c_cc[VMIN] = 0;
  odd.c_cc[VTIME] = 0;
  JobOptions options;
  options.settings = &odd;
  options.answering = &kXterm;
  TerminalJob job(UNTESKARO_PATH, options);
  ASSERT_TRUE(job.waitFor(lineOf(kDecoderPrompt)));
  // e acute, A, Enter, A: (130, A) is 10h and (13, A) C0h.
  job.type(
      "\xC3\xA9"
      "A\rA" +
      blankPairs(14));
  const Finished run = job.finish();
  EXPECT_EQ(run.out, kXterm.run(withCrLf(kDecoderPrompt),
                                "\xC3\xA9"
                                "A\rA" +
                                    blankPairs(14) + "\r\n\xE2\x96\xBA\xE2\x94\x94" +
                                    std::string(14, ' ') + withCrLf(kServerLine) + "\r\n"));
  expectRestored(job);
}

TEST(TerminalInput, ClosedStandardInputEndsTheEntry) {
  JobOptions options;
  options.closedInput = true;
  TerminalJob job(TESKARO_PATH, options);
  const Finished run = job.finish();
  EXPECT_EQ(run.out, withCrLf(encoderOutput(" ", blankPairs(16))) + "\r\n");
  EXPECT_EQ(run.exitCode, 0);
  expectRestored(job);
}

// `teskaro | tee log`: the person sees the prompt and each key as typed,
// and the pipe gets the bytes as they are.
TEST(TerminalOutput, PipeGetsThePromptAndEachEchoBeforeTheNextKey) {
  JobOptions options;
  options.stdoutPipe = true;
  TerminalJob job(TESKARO_PATH, options);
  ASSERT_TRUE(job.waitForPiped(kEncoderPrompt)) << "prompt still in the buffer";
  job.type("f");
  ASSERT_TRUE(job.waitForPiped(kEncoderPrompt + "f")) << "echo still in the buffer";
  job.type("\x1b");
  ASSERT_TRUE(job.waitForPiped(kEncoderPrompt + "f\x1b"));
  job.type("d\r");
  const Finished run = job.finish();
  EXPECT_EQ(job.piped(), encoderOutput("f\x1b"
                                       "d ",
                                       "EGBLEE" + blankPairs(13)));
  EXPECT_EQ(run.exitCode, 0);
  expectRestored(job);
}

// `teskaro > out.txt` typed at a terminal: the file gets the exact bytes,
// and keys typed after the entry stay for the shell.
TEST(TerminalOutput, FileGetsTheBytesAndLaterKeysStayForTheShell) {
  struct Row {
    const char* why;
    const char* program;
    std::string keys;
    std::string file;
    std::string left;
  };
  const Row rows[] = {
      {"Enter, then two keys for the shell", TESKARO_PATH, "ab\rxy",
       encoderOutput("ab ", "EBEC" + blankPairs(14)), "xy"},
      {"the 16th letter", TESKARO_PATH, "ABCDEFGHIJKLMNOP",
       encoderOutput("ABCDEFGHIJKLMNO", "EBECEDEEEFEGEHEIEJEKELEMENEOEPCA"), "P"},
      {"an arrow, then a letter", TESKARO_PATH, "a\x1b[Ab",
       encoderOutput("a ", "EB" + blankPairs(15)), "b"},
      {"the 33rd key", UNTESKARO_PATH, kFredMangle + "Z",
       decoderOutput(kFredMangle, "FRED" + std::string(12, ' ')) + kServerLine, "Z"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    TempFile out;
    JobOptions options;
    options.stdoutPath = out.path();
    TerminalJob job(row.program, options);
    ASSERT_TRUE(job.waitForRaw(true));
    job.type(row.keys);
    const Finished run = job.finish();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(readFile(out.path()), row.file);
    EXPECT_EQ(job.output(), "") << "nothing on the screen";
    EXPECT_EQ(job.leftover(), row.left);
    expectRestored(job);
  }
}

}  // namespace
