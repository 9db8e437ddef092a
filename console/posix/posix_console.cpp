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
#include "console/posix/terminal_talk.h"

namespace {

constexpr std::uint8_t kLineFeed = 10;

// What the screen shows of the line being written, as it was drawn, so that
// it can be drawn again after a stop. A glyph is kept whole or not at all.
constexpr int kLineSize = 3 * 256;

// What the signal handlers read and write, and nothing else: the
// terminal's settings and whether they are in force, the line to draw again
// after a stop, and an ending signal for the run to take up. The handlers
// also give the talk's modes back and on again (TerminalTalk::modesOff and
// modesOn, which read only what they write).
struct Shared {
  termios saved;
  termios raw;
  volatile std::sig_atomic_t terminalRaw = 0;
  // Between openConsole and the end: raw again whenever the program continues.
  volatile std::sig_atomic_t rawWanted = 0;
  volatile std::sig_atomic_t inHandler = 0;
  // While the run waits on the wake-up pipe, an ending signal is only noted
  // and the wait woken: the run then ends as it ends normally, its answers
  // read and the shell's keys given back, and then by the signal.
  volatile std::sig_atomic_t takesSignals = 0;
  volatile std::sig_atomic_t endingSignal = 0;
  // The end is under way: its own bytes still go out after an ending signal.
  volatile std::sig_atomic_t ending = 0;
  int wakeUp = -1;
  // The keyboard's flags, where the handler made it non-blocking so that a
  // read about to start cannot outlast the signal.
  volatile std::sig_atomic_t keyboardFlags = -1;
  bool screenIsTerminal = false;
  unsigned char line[kLineSize];
  volatile std::sig_atomic_t lineLength = 0;
};
Shared shared;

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

// Everything else the run keeps.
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
  bool lineFull = false;
  bool atLineStart = true;
};
Run run;

// Every signal but these ends the program by default (real-time signals
// included); SIGKILL and SIGSTOP cannot be caught, and SIGPIPE is left out:
// a reader that has gone is a write failure to report.
bool endsTheProgram(int signalNumber) {
  switch (signalNumber) {
    case SIGKILL:
    case SIGSTOP:
    case SIGPIPE:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGCONT:
    case SIGCHLD:
    case SIGURG:
    case SIGWINCH:
      return false;
    default:
      return true;
  }
}

// How long a signal handler, or the end after an ending signal, waits for a
// terminal that takes nothing (flow control, a stalled connection) before it
// gives up on what it writes.
constexpr int kHandlerWriteMs = 200;

// After an ending signal only the end's own bytes go out.
bool givingUp() {
  return shared.endingSignal != 0 && shared.ending == 0 && shared.inHandler == 0;
}

// A screen left non-blocking by another program takes the bytes when it has
// room; only a real failure (EIO, EPIPE, ENOSPC, ...) loses them.
bool waitForRoom(int milliseconds) {
  pollfd output = {STDOUT_FILENO, POLLOUT, 0};
  for (;;) {
    const int ready = poll(&output, 1, milliseconds);
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR || givingUp()) return false;
  }
}

// In a signal handler, a write to a terminal that takes nothing must not
// hold the program: the screen is made non-blocking for the handler's
// writes, and its flags are put back after them.
class HandlerWrites {
 public:
  HandlerWrites() : flags_(fcntl(STDOUT_FILENO, F_GETFL)) {
    shared.inHandler = shared.inHandler + 1;
    if (flags_ >= 0 && (flags_ & O_NONBLOCK) == 0)
      fcntl(STDOUT_FILENO, F_SETFL, flags_ | O_NONBLOCK);
  }
  ~HandlerWrites() {
    if (flags_ >= 0 && (flags_ & O_NONBLOCK) == 0) fcntl(STDOUT_FILENO, F_SETFL, flags_);
    shared.inHandler = shared.inHandler - 1;
  }
  HandlerWrites(const HandlerWrites&) = delete;
  HandlerWrites& operator=(const HandlerWrites&) = delete;

 private:
  int flags_;
};

void writeAll(const char* bytes, std::size_t count) {
  while (count > 0 && !givingUp()) {
    const ssize_t done = write(STDOUT_FILENO, bytes, count);
    if (done < 0 && errno == EINTR) {
      // An ending signal during the end's own write, at a terminal that
      // takes nothing: the rest goes as a handler's would, bounded.
      if (shared.ending != 0 && shared.endingSignal != 0 && shared.inHandler == 0) {
        const HandlerWrites bounded;
        writeAll(bytes, count);
        return;
      }
      continue;
    }
    if (done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
        waitForRoom(shared.inHandler != 0 ? kHandlerWriteMs : -1)) {
      continue;
    }
    if (done <= 0) {
      // A handler's bytes that the terminal did not take in time are given
      // up, not counted as the program's failure.
      if (shared.inHandler == 0 && !givingUp()) run.writeFailed = true;
      return;
    }
    bytes += done;
    count -= static_cast<std::size_t>(done);
  }
}

void writeTalk(const TalkBytes& bytes) {
  writeAll(bytes.bytes, static_cast<std::size_t>(bytes.count));
}

// Again after a stop, also one that could not be caught and left them on.
void askForModes() {
  TalkBytes bytes;
  run.talk.modesOn(bytes);
  writeTalk(bytes);
}

void giveBackModes() {
  TalkBytes bytes;
  run.talk.modesOff(bytes);
  writeTalk(bytes);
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

// The saved settings, for as long as the program is stopped or for good.
void giveBackTerminal() {
  giveBackModes();
  if (shared.terminalRaw != 0) {
    tcsetattr(STDIN_FILENO, TCSANOW, &shared.saved);
    shared.terminalRaw = 0;
  }
}

void restoreTerminal() {
  shared.rawWanted = 0;
  giveBackTerminal();
}

// The record comes first, so that no handler can find the terminal raw while
// the record says it is not; giving back settings that were never changed
// does no harm.
void enterRaw() {
  shared.terminalRaw = 1;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &shared.raw) != 0) shared.terminalRaw = 0;
}

termios makeRaw(termios settings) {
  // Keys are data: no signals, no flow control, no CR/LF changes, no erase.
  settings.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                             ICRNL | IXON | IXOFF);
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  settings.c_cflag |= CS8;
  // Output processing stays on, so that "\n" still ends a line on screen.
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  return settings;
}

// What the PC screen drew for a byte: its code page 437 glyph, except for
// the few codes the screen acted on. The terminal never sees a control code
// it could take for a command.
int screenForm(unsigned char byte, char (&out)[kUtf8Longest]) {
  if (!screenActsOn(byte)) return utf8Encode(kCodePage437[byte], out);
  out[0] = static_cast<char>(byte);
  return 1;
}

void rememberLine(const unsigned char* bytes, int count) {
  for (int i = 0; i < count; ++i) {
    const unsigned char byte = bytes[i];
    if (byte == '\n') {
      shared.lineLength = 0;
      run.lineFull = false;
      continue;
    }
    if (byte < 0x80 || byte >= 0xC0)
      run.lineFull = run.lineFull || shared.lineLength > kLineSize - 3;
    if (!run.lineFull) {
      shared.line[shared.lineLength] = byte;
      shared.lineLength = shared.lineLength + 1;
    }
  }
  if (count > 0) run.atLineStart = bytes[count - 1] == '\n';
}

void writePending() {
  if (run.pendingCount == 0) return;
  writeAll(reinterpret_cast<const char*>(run.pending), static_cast<std::size_t>(run.pendingCount));
  if (shared.screenIsTerminal) {
    rememberLine(run.pending + run.pendingForTerminal, run.pendingCount - run.pendingForTerminal);
  }
  run.pendingCount = 0;
  run.pendingForTerminal = 0;
}

void hold(const char* bytes, int count) {
  if (run.pendingCount + count > Run::kPendingSize) writePending();
  for (int i = 0; i < count; ++i)
    run.pending[run.pendingCount++] = static_cast<unsigned char>(bytes[i]);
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

// SIG_DFL or SIG_IGN, through sigaction, which the handlers use anyway.
void setDisposition(int signalNumber, void (*disposition)(int)) {
  struct sigaction action = {};
  action.sa_handler = disposition;
  sigaction(signalNumber, &action, nullptr);
}

// The program ends by the signal, as it would have without us.
[[noreturn]] void endBy(int signalNumber) {
  setDisposition(signalNumber, SIG_DFL);
  std::raise(signalNumber);
  std::_Exit(128 + signalNumber);
}

void onEndingSignal(int signalNumber) {
  if (shared.takesSignals != 0) {
    if (shared.endingSignal != 0) return;
    const int savedErrno = errno;
    shared.endingSignal = signalNumber;
    if (shared.ending == 0) {
      // A read that was about to start returns at once, and a wait wakes.
      const int flags = fcntl(STDIN_FILENO, F_GETFL);
      if (flags >= 0 && (flags & O_NONBLOCK) == 0 &&
          fcntl(STDIN_FILENO, F_SETFL, flags | O_NONBLOCK) == 0) {
        shared.keyboardFlags = flags;
      }
      const char wake = 0;
      const ssize_t written = write(shared.wakeUp, &wake, 1);
      static_cast<void>(written);  // a full pipe is awake already
    }
    errno = savedErrno;
    return;
  }
  {
    const HandlerWrites bounded;
    restoreTerminal();
  }
  // Delivered when the handler returns, so the program ends by this signal.
  setDisposition(signalNumber, SIG_DFL);
  std::raise(signalNumber);
}

// One call both sets the handler and learns what was there: a signal the
// parent chose to ignore is put back ignored, as it would be without us,
// unless `always`. One that cannot be set (glibc keeps two for itself) is
// left alone. `blocked`, if not 0, waits while the handler runs.
void catchSignal(int signalNumber, void (*handler)(int), int flags, bool always = false,
                 int blocked = 0) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  if (blocked != 0) sigaddset(&action.sa_mask, blocked);
  action.sa_flags = flags;
  struct sigaction old = {};
  if (sigaction(signalNumber, &action, &old) == 0 && !always && old.sa_handler == SIG_IGN) {
    sigaction(signalNumber, &old, nullptr);
  }
}

// Not blocked in its own handler (SA_NODEFER), so that raising it again
// stops the program there and then. A continue that comes while it runs
// waits for its end, where it is seen.
void onStop(int signalNumber);
void catchStop(bool always) {
  catchSignal(SIGTSTP, onStop, SA_RESTART | SA_NODEFER, always, SIGCONT);
}

void onStop(int signalNumber) {
  const int savedErrno = errno;
  {
    const HandlerWrites bounded;
    giveBackTerminal();
  }
  // A continue sent while the terminal was being given back came after the
  // stop, and stopping now would outlast it: the program goes on.
  sigset_t waiting;
  sigemptyset(&waiting);
  if (sigpending(&waiting) != 0 || sigismember(&waiting, SIGCONT) != 1) {
    setDisposition(signalNumber, SIG_DFL);
    std::raise(signalNumber);
    // Here the program has been continued, and onContinue takes the
    // terminal again once this handler returns.
    catchStop(true);
  }
  errno = savedErrno;
}

// Also after a stop that could not be caught (SIGSTOP), during which a shell
// may have put back its own settings and written over the line: the line
// still waiting is drawn again on a fresh one, as line editors do. Not while
// in the background (bg): setting the terminal there stops the program again,
// and the line is drawn once it is back in front.
void onContinue(int /*signalNumber*/) {
  const int savedErrno = errno;
  const pid_t front = tcgetpgrp(STDIN_FILENO);
  if (shared.rawWanted != 0 && (front < 0 || front == getpgrp())) {
    const HandlerWrites bounded;
    enterRaw();
    if (shared.screenIsTerminal) {
      askForModes();
      writeAll("\n", 1);
      writeAll(reinterpret_cast<const char*>(shared.line),
               static_cast<std::size_t>(shared.lineLength));
    }
  }
  errno = savedErrno;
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
// after such a signal, at a terminal that takes nothing, its writes wait no
// longer than a handler's.
void endRun() {
  shared.ending = 1;
  if (shared.keyboardFlags >= 0)
    fcntl(STDIN_FILENO, F_SETFL, static_cast<int>(shared.keyboardFlags));
  if (shared.endingSignal != 0) {
    const HandlerWrites bounded;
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

// At a terminal, each byte as the screen draws it.
void drawForScreen(const char* bytes, int count) {
  for (int i = 0; i < count; ++i) {
    char form[kUtf8Longest];
    const int length = screenForm(static_cast<unsigned char>(bytes[i]), form);
    hold(form, length);
  }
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
  startTalk();

  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) == 0) {
    run.wakeRead = wake[0];
    shared.wakeUp = wake[1];
  }
  for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
    // Not restarted: a read or write it cuts short is where the run sees it.
    if (endsTheProgram(signalNumber)) catchSignal(signalNumber, onEndingSignal, 0);
  }
  catchStop(false);
  catchSignal(SIGCONT, onContinue, SA_RESTART, true);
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
  if (shared.screenIsTerminal && !run.atLineStart) writeAll("\n", 1);
  endRun();
  if (shared.endingSignal != 0) endBy(shared.endingSignal);
  return run.writeFailed ? 1 : 0;
}
