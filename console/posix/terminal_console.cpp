// The console where the keyboard is a terminal: raw keys through the talk
// (console/posix/terminal_talk.h), the screen drawn as the PC drew it, and
// the end, which gives the terminal back as it was and the shell its keys.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "console/code_page_437.h"
#include "console/posix/console_state.h"

namespace {

constexpr std::uint8_t kLineFeed = 10;
// How often a wait without a limit looks for an ending signal that came
// just before it began.
constexpr int kEndingLooksMs = 1000;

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

// The one wait for the keyboard: until a byte is there (or the keyboard has
// gone, which the read then finds), `milliseconds` pass (-1: no limit), or,
// where `ending` counts, an ending signal is to be taken up. A wait cut
// short by an ending signal returns at once; one that the signal
// came just before ends no later than its time, and one without a limit
// looks again every so often.
Wait waitForKeyboard(int milliseconds, bool ending) {
  pollfd input = {STDIN_FILENO, POLLIN, 0};
  const int slice = ending && milliseconds < 0 ? kEndingLooksMs : milliseconds;
  for (;;) {
    if (ending && shared.endingSignal != 0) return Wait::kEnding;
    const int count = poll(&input, 1, slice);
    if (count > 0) return Wait::kByte;
    if (count == 0 && slice == milliseconds) return Wait::kNothing;
    if (count < 0 && errno != EINTR) return Wait::kByte;  // the read finds out what is wrong
  }
}

[[noreturn]] void endBySignal() {
  endRun();
  endBy(shared.endingSignal);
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

// Bytes for the terminal, not the screen, ahead of everything printed.
void holdForTerminal(const TalkBytes& bytes) {
  hold(bytes.bytes, bytes.count);
  run.pendingForTerminal = run.pendingCount;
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
  dropRestOfPaste();
  endTalk();
  restoreTerminal();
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

void openTerminal() {
  shared.raw = makeRaw(shared.saved);
  shared.talk = &run.talk;
  startTalk();
  catchSignals();
  std::atexit(restoreTerminal);
  shared.rawWanted = 1;
  // TCSANOW, not TCSAFLUSH: keys typed ahead, such as a pasted mangle, stay.
  enterRaw();
  shared.takesSignals = 1;
  // The modes and any question go out with the prompt, in one write.
  TalkBytes bytes;
  run.talk.modesOn(bytes);
  if (run.talk.state() == TerminalTalk::State::kTold) {
    run.talk.ask(waitForKeyboard(0, false) == Wait::kByte, nowMs(), bytes);
  }
  holdForTerminal(bytes);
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

// Each byte as its code page 437 glyph, except for the few codes the PC
// screen acted on: the terminal never sees a control code it could take for
// a command.
void drawForScreen(const char* bytes, int count) {
  for (int i = 0; i < count; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    char form[kUtf8Longest] = {static_cast<char>(byte)};
    hold(form, screenActsOn(byte) ? 1 : utf8Encode(kCodePage437[byte], form));
  }
}

// After an ending signal, at a terminal that takes nothing, the end's
// writes are bounded as a handler's are.
void endRun() {
  shared.ending = 1;
  if (run.pendingForTerminal > 0) run.talk.unsent();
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
