#include "console/posix/terminal_restore.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "console/posix/terminal_talk.h"

Shared shared;

namespace {

// How long a bounded write waits for a terminal that takes nothing (flow
// control, a stalled connection) before it gives up on what it writes.
constexpr int kBoundedWriteMs = 200;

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

void writeTalk(const TalkBytes& bytes) {
  writeAll(bytes.bytes, static_cast<std::size_t>(bytes.count));
}

// Again after a stop, also one that could not be caught and left them on.
void askForModes() {
  if (shared.talk == nullptr) return;
  TalkBytes bytes;
  shared.talk->modesOn(bytes);
  writeTalk(bytes);
}

// The saved settings, for as long as the program is stopped or for good.
void giveBackTerminal() {
  if (shared.talk != nullptr) {
    TalkBytes bytes;
    shared.talk->modesOff(bytes);
    writeTalk(bytes);
  }
  if (shared.terminalRaw != 0) {
    tcsetattr(STDIN_FILENO, TCSANOW, &shared.saved);
    shared.terminalRaw = 0;
  }
}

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

// Taken up by the run where it can be; otherwise, before the run waits or
// after it ends, the terminal is given back here.
void onEndingSignal(int signalNumber) {
  if (shared.takesSignals != 0) {
    if (shared.endingSignal != 0) return;
    const int savedErrno = errno;
    shared.endingSignal = signalNumber;
    if (shared.ending == 0) {
      // A read that was about to start returns at once.
      const int flags = fcntl(STDIN_FILENO, F_GETFL);
      if (flags >= 0 && (flags & O_NONBLOCK) == 0 &&
          fcntl(STDIN_FILENO, F_SETFL, flags | O_NONBLOCK) == 0) {
        shared.keyboardFlags = flags;
      }
    }
    errno = savedErrno;
    return;
  }
  {
    const BoundedWrites bounded;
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
    const BoundedWrites bounded;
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
    const BoundedWrites bounded;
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

}  // namespace

bool writeAll(const char* bytes, std::size_t count) {
  while (count > 0) {
    if (givingUp()) return true;  // ended by a signal, not failed
    const ssize_t done = write(STDOUT_FILENO, bytes, count);
    if (done < 0 && errno == EINTR) {
      // An ending signal during the end's own write, at a terminal that
      // takes nothing: the rest goes out bounded.
      if (shared.ending != 0 && shared.endingSignal != 0 && shared.inHandler == 0) {
        const BoundedWrites bounded;
        return writeAll(bytes, count);
      }
      continue;
    }
    if (done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
        waitForRoom(shared.inHandler != 0 ? kBoundedWriteMs : -1)) {
      continue;
    }
    // Bounded bytes that the terminal did not take in time are given up,
    // not counted as the program's failure.
    if (done <= 0) return shared.inHandler != 0 || givingUp();
    bytes += done;
    count -= static_cast<std::size_t>(done);
  }
  return true;
}

BoundedWrites::BoundedWrites() : flags_(fcntl(STDOUT_FILENO, F_GETFL)) {
  shared.inHandler = shared.inHandler + 1;
  if (flags_ >= 0 && (flags_ & O_NONBLOCK) == 0) fcntl(STDOUT_FILENO, F_SETFL, flags_ | O_NONBLOCK);
}

BoundedWrites::~BoundedWrites() {
  if (flags_ >= 0 && (flags_ & O_NONBLOCK) == 0) fcntl(STDOUT_FILENO, F_SETFL, flags_);
  shared.inHandler = shared.inHandler - 1;
}

void rememberLine(const unsigned char* bytes, int count) {
  for (int i = 0; i < count; ++i) {
    const unsigned char byte = bytes[i];
    if (byte == '\n') {
      shared.lineLength = 0;
      shared.lineFull = false;
      continue;
    }
    if (byte < 0x80 || byte >= 0xC0) {
      shared.lineFull = shared.lineFull || shared.lineLength > kLineSize - 3;
    }
    if (!shared.lineFull) {
      shared.line[shared.lineLength] = byte;
      shared.lineLength = shared.lineLength + 1;
    }
  }
  if (count > 0) shared.atLineStart = bytes[count - 1] == '\n';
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

// The record comes first, so that no handler can find the terminal raw while
// the record says it is not; giving back settings that were never changed
// does no harm.
void enterRaw() {
  shared.terminalRaw = 1;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &shared.raw) != 0) shared.terminalRaw = 0;
}

void restoreTerminal() {
  shared.rawWanted = 0;
  giveBackTerminal();
}

void catchSignals() {
  for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
    // Not restarted: a read or write it cuts short is where the run sees it.
    if (endsTheProgram(signalNumber)) catchSignal(signalNumber, onEndingSignal, 0);
  }
  catchStop(false);
  catchSignal(SIGCONT, onContinue, SA_RESTART, true);
}

void setDisposition(int signalNumber, void (*disposition)(int)) {
  struct sigaction action = {};
  action.sa_handler = disposition;
  sigaction(signalNumber, &action, nullptr);
}

void endBy(int signalNumber) {
  setDisposition(signalNumber, SIG_DFL);
  std::raise(signalNumber);
  // Where the parent left the signal blocked, raise returns.
  // cppcheck-suppress unreachableCode
  std::_Exit(128 + signalNumber);
}
