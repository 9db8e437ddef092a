// The console on a POSIX terminal, or on whatever else standard input is.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "console/code_page_437.h"
#include "console/console.h"
#include "console/output.h"
#include "console/posix/terminal_restore.h"
#include "console/posix/terminal_talk.h"

namespace {

constexpr std::uint8_t kLineFeed = 10;

// Bytes read but not yet taken: an answer is read in as few reads as it
// comes in, and what came with it waits here.
class Inbox {
 public:
  static constexpr int kSize = 256;
  bool take(std::uint8_t& byte) {
    if (count_ == 0) return false;
    byte = bytes_[head_++];
    --count_;
    return true;
  }
  // Up to `most` bytes, once one is there; false at the end of input. Where
  // `ending` counts, an ending signal ends the run there.
  bool fill(int most, bool ending = false);

 private:
  unsigned char bytes_[kSize];
  int head_ = 0;
  int count_ = 0;
};

// The run's state, but for what the signal handlers share
// (console/posix/terminal_restore.h).
struct Run {
  bool keyboardIsTerminal = false;
  bool inputEnded = false;
  bool writeFailed = false;
  TerminalTalk talk;
  Inbox inbox;
  int wakeRead = -1;
  // What the programs printed and nobody has seen yet, in the form it is
  // written in: at a terminal each byte as the screen draws it, into a pipe
  // or a file as it is. Before the prompt, the first bytes are the modes and
  // questions for the terminal, which go out with it in one write. Written
  // whenever it is full, before each wait for a key and at the end; the one
  // buffer between print and write.
  static constexpr int kPendingSize = 4096;
  unsigned char pending[kPendingSize];
  int pendingCount = 0;
  int pendingForTerminal = 0;
};
Run run;

void writeBytes(const char* bytes, std::size_t count) {
  if (!writeAll(bytes, count)) run.writeFailed = true;
}

void writeTalk(const TalkBytes& bytes) {
  writeBytes(bytes.bytes, static_cast<std::size_t>(bytes.count));
}

long nowMs() {
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The answers come on the keyboard's terminal, so nothing goes to a screen
// that is another; there it would be left for whoever reads that one.
bool screenIsKeyboard() {
  struct stat keyboard = {};
  struct stat screen = {};
  return fstat(STDIN_FILENO, &keyboard) == 0 && fstat(STDOUT_FILENO, &screen) == 0 &&
         keyboard.st_rdev == screen.st_rdev;
}

// Whether keys read for the shell could be put back: only on the program's
// own controlling terminal, where Linux asks no privilege for it, and not
// where the system refuses it to all but its administrator.
bool keysGoBack() {
#ifdef TIOCSTI
  // tcgetpgrp answers only for the caller's controlling terminal.
  if (tcgetpgrp(STDIN_FILENO) < 0) return false;
  const int setting = open("/proc/sys/dev/tty/legacy_tiocsti", O_RDONLY | O_CLOEXEC);
  if (setting < 0) return true;
  char allowed = '1';
  const ssize_t got = read(setting, &allowed, 1);
  close(setting);
  return got != 1 || allowed != '0';
#else
  return false;
#endif
}

enum class Wait : std::uint8_t { kByte, kNothing, kEnding };

[[noreturn]] void endBySignal();

// The one wait for the keyboard: until a byte is there (or the keyboard has
// gone, which the read then finds), `milliseconds` pass (-1: no limit), or,
// where `ending` counts, an ending signal is to be taken up.
Wait waitForKeyboard(int milliseconds, bool ending) {
  pollfd ready[2] = {{STDIN_FILENO, POLLIN, 0}, {run.wakeRead, POLLIN, 0}};
  const bool wakes = ending && run.wakeRead >= 0;
  for (;;) {
    if (ending && shared.endingSignal != 0) return Wait::kEnding;
    const int count = poll(ready, wakes ? 2 : 1, milliseconds);
    if (count > 0 && ready[0].revents != 0) return Wait::kByte;
    if (count == 0) return Wait::kNothing;
    if (count < 0 && errno != EINTR) return Wait::kByte;  // the read finds out what is wrong
  }
}

// What read gives from the keyboard, again after a signal, and once there is
// something on a keyboard left non-blocking; 0 at the end of input, negative
// on a failure, kEndingRead where `ending` counts and an ending signal came.
constexpr ssize_t kEndingRead = -2;
ssize_t readKeyboard(void* into, std::size_t count, bool ending) {
  for (;;) {
    if (ending && shared.endingSignal != 0) return kEndingRead;
    const ssize_t got = read(STDIN_FILENO, into, count);
    if (got >= 0) return got;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return got;
    if (waitForKeyboard(-1, ending) == Wait::kEnding) return kEndingRead;
  }
}

bool Inbox::fill(int most, bool ending) {
  const ssize_t got = readKeyboard(bytes_, static_cast<std::size_t>(most), ending);
  if (got == kEndingRead) endBySignal();
  if (got <= 0) return false;
  head_ = 0;
  count_ = static_cast<int>(got);
  return true;
}

// Keys one byte at a time, so that keys typed after the entry stay for the
// shell; an answer's bytes as many as have come.
bool fillInbox(bool ending = false) {
  return run.inbox.fill(run.talk.readsAhead() ? Inbox::kSize : 1, ending);
}

void pushToTalk(std::uint8_t byte) {
  TalkBytes modes;
  run.talk.push(byte, modes);
  writeTalk(modes);
}

// After the entry, every byte read is the talk's to sort.
void hearInbox() {
  std::uint8_t byte = 0;
  while (run.inbox.take(byte)) run.talk.hear(byte);
}

void writePending() {
  if (run.pendingCount == 0) return;
  writeBytes(reinterpret_cast<const char*>(run.pending),
             static_cast<std::size_t>(run.pendingCount));
  if (shared.screenIsTerminal) {
    rememberLine(run.pending + run.pendingForTerminal, run.pendingCount - run.pendingForTerminal);
  }
  run.pendingCount = 0;
  run.pendingForTerminal = 0;
}

void hold(const char* bytes, int count) {
  if (run.pendingCount + count > Run::kPendingSize) writePending();
  for (int i = 0; i < count; ++i) {
    run.pending[run.pendingCount++] = static_cast<unsigned char>(bytes[i]);
  }
}

// Bytes for the terminal, not the screen, ahead of everything printed.
void holdForTerminal(const TalkBytes& bytes) {
  hold(bytes.bytes, bytes.count);
  run.pendingForTerminal = run.pendingCount;
}

// Before each wait for a key, everything written so far is shown. Into a
// pipe read by someone who is not typing, it all goes at the end, in one write.
void showOutput() {
  if (shared.screenIsTerminal || run.keyboardIsTerminal) writePending();
}

// What the PC screen drew for a byte: its code page 437 glyph, except for
// the few codes the screen acted on. The terminal never sees a control code
// it could take for a command.
void drawForScreen(const char* bytes, int count) {
  for (int i = 0; i < count; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    char form[kUtf8Longest] = {static_cast<char>(byte)};
    hold(form, screenActsOn(byte) ? 1 : utf8Encode(kCodePage437[byte], form));
  }
}

// What is left of a paste when the entry is complete was meant for this
// program, not for the shell, which would run it if it held a line end.
void dropRestOfPaste() {
  std::uint8_t byte = 0;
  while (run.talk.pasting()) {
    if (!run.inbox.take(byte)) {
      if (waitForKeyboard(kSequenceWaitMs, false) != Wait::kByte || !fillInbox()) return;
      continue;
    }
    pushToTalk(byte);
    while (run.talk.hasKey()) run.talk.takeKey();
  }
}

// The modes given back and every answer still due read, so that the shell
// gets none of it; the keys that came among them are the shell's, and go
// back to the terminal in the order they came, as they would have come.
void endTalk() {
  TalkBytes bytes;
  run.talk.end(nowMs(), bytes);
  writeTalk(bytes);
  hearInbox();
  while (run.talk.answerDue()) {
    const int left = run.talk.waitLeftMs(nowMs());
    if (left == 0 || waitForKeyboard(left, false) != Wait::kByte || !fillInbox()) break;
    hearInbox();
  }
  // Whatever came meanwhile, so that it goes back in the order it came.
  if (run.talk.shellKeyCount() > 0) {
    while (waitForKeyboard(0, false) == Wait::kByte && run.inbox.fill(Inbox::kSize)) hearInbox();
  }
  run.talk.giveUp();
  // While the terminal is still raw, so that they are neither echoed again
  // nor changed on the way.
#ifdef TIOCSTI
  const unsigned char* keys = run.talk.shellKeys();
  for (int i = 0; i < run.talk.shellKeyCount(); ++i) ioctl(STDIN_FILENO, TIOCSTI, &keys[i]);
#endif
}

void endTerminal() {
  if (run.keyboardIsTerminal) {
    dropRestOfPaste();
    endTalk();
  }
  restoreTerminal();
}

// The end, whether the entry is over or an ending signal cut it short;
// after such a signal, at a terminal that takes nothing, its writes are
// bounded as a handler's are.
void endRun() {
  shared.ending = 1;
  if (shared.keyboardFlags >= 0) {
    fcntl(STDIN_FILENO, F_SETFL, static_cast<int>(shared.keyboardFlags));
  }
  if (shared.endingSignal != 0) {
    const BoundedWrites bounded;
    endTerminal();
  } else {
    endTerminal();
  }
  shared.takesSignals = 0;
}

void endBySignal() {
  endRun();
  endBy(shared.endingSignal);
}

// A key is read as soon as it comes, with no wait before the read, so that
// a program in the background stops there as it should.
std::uint8_t readTerminalKey() {
  std::uint8_t byte = 0;
  while (!run.talk.hasKey()) {
    if (run.inbox.take(byte)) {
      pushToTalk(byte);
    } else if (run.inputEnded) {
      if (!run.talk.waiting()) return kLineFeed;
      run.talk.timeOut();
    } else if (run.talk.waiting()) {
      const Wait waited = waitForKeyboard(run.talk.sequenceWaitMs(nowMs()), true);
      if (waited == Wait::kEnding) endBySignal();
      if (waited == Wait::kNothing) run.talk.timeOut();
      if (waited == Wait::kByte && !fillInbox(true)) run.inputEnded = true;
    } else if (!fillInbox(true)) {
      run.inputEnded = true;
    }
  }
  return run.talk.takeKey();
}

void startTalk() {
  const char* term = std::getenv("TERM");
  const cc_t erase = shared.saved.c_cc[VERASE];
  TalkStart start;
  start.term = term;
  start.insideTmux = std::getenv("TMUX") != nullptr;
  start.erase = erase == _POSIX_VDISABLE ? std::uint8_t{0} : std::uint8_t{erase};
  run.talk.begin(start);
  // Where TERM rules the terminal out, nothing more is looked at.
  if (run.talk.state() == TerminalTalk::State::kMute) return;
  const bool sameTerminal = shared.screenIsTerminal && screenIsKeyboard();
  run.talk.settle(sameTerminal, sameTerminal && run.talk.keysBackMatter() && keysGoBack());
}

}  // namespace

// Into a pipe or a file, the bytes as they are.
void writeOutput(const char* bytes, int count) {
  if (shared.screenIsTerminal) {
    drawForScreen(bytes, count);
  } else {
    hold(bytes, count);
  }
}

void openConsole() {
  // A reader that has gone is a write failure to report, not a reason to die.
  setDisposition(SIGPIPE, SIG_IGN);
  // tcgetattr, not isatty: the same question, and one library function fewer
  // to look up as a piped run starts (some 600 instructions, 0.6 % of it).
  termios screen;
  shared.screenIsTerminal = tcgetattr(STDOUT_FILENO, &screen) == 0;

  if (tcgetattr(STDIN_FILENO, &shared.saved) != 0) return;
  run.keyboardIsTerminal = true;
  shared.raw = makeRaw(shared.saved);
  shared.talk = &run.talk;
  startTalk();
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) == 0) {
    run.wakeRead = wake[0];
    shared.wakeUp = wake[1];
  }
  catchSignals();
  std::atexit(restoreTerminal);
  shared.rawWanted = 1;
  // TCSANOW, not TCSAFLUSH: keys typed ahead, such as a pasted mangle, stay.
  enterRaw();
  shared.takesSignals = run.wakeRead >= 0 ? 1 : 0;
  // The modes and any question go out with the prompt, in one write.
  TalkBytes bytes;
  run.talk.modesOn(bytes);
  if (run.talk.state() == TerminalTalk::State::kTold) {
    run.talk.ask(waitForKeyboard(0, false) == Wait::kByte, nowMs(), bytes);
  }
  holdForTerminal(bytes);
}

std::uint8_t readKey() {
  showOutput();
  if (run.keyboardIsTerminal) return readTerminalKey();
  std::uint8_t key = 0;
  if (!run.inputEnded && readKeyboard(&key, 1, false) == 1) return key;
  run.inputEnded = true;
  return kLineFeed;
}

int closeConsole() {
  writePending();
  // The shell's prompt comes back on a line of its own, as after DOS.
  if (shared.screenIsTerminal && !shared.atLineStart) writeBytes("\n", 1);
  endRun();
  if (shared.endingSignal != 0) endBy(shared.endingSignal);
  return run.writeFailed ? 1 : 0;
}
