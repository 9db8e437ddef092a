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
#include "console/posix/key_decoder.h"
#include "console/posix/terminal_talk.h"

namespace {

constexpr std::uint8_t kLineFeed = 10;

// What restoring the terminal needs; the signal handlers reach it too.
termios savedSettings;
termios rawSettings;
volatile std::sig_atomic_t terminalRaw = 0;
// Between openConsole and the end: raw again whenever the program continues.
volatile std::sig_atomic_t rawWanted = 0;

bool keyboardIsTerminal = false;
bool screenIsTerminal = false;
bool inputEnded = false;
bool writeFailed = false;
// The conversation with the terminal, and through it the key decoder.
TerminalTalk talk{0};
KeyDecoder& decoder = talk.keys();
// What the programs printed and nobody has seen yet, in the form it is
// written in: at a terminal each byte as the screen draws it, into a pipe or
// a file as it is. Written whenever it is full, before each wait for a key
// and at the end; the one buffer between print and write.
unsigned char pending[4096];
int pendingCount = 0;

// What the screen shows of the line being written, as it was drawn, so that
// it can be drawn again after a stop. A glyph is kept whole or not at all.
constexpr int kLineSize = 3 * 256;
unsigned char currentLine[kLineSize];
volatile std::sig_atomic_t lineLength = 0;
bool lineFull = false;
bool atLineStart = true;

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

// How long a signal handler waits for a terminal that takes nothing (flow
// control, a stalled connection) before it gives up on what it writes.
constexpr int kHandlerWriteMs = 200;
volatile std::sig_atomic_t inHandler = 0;

// A screen left non-blocking by another program takes the bytes when it has
// room; only a real failure (EIO, EPIPE, ENOSPC, ...) loses them. Kept out
// of line, off the path of every write.
[[gnu::noinline, gnu::cold]] bool waitForRoom(int milliseconds) {
  pollfd output = {STDOUT_FILENO, POLLOUT, 0};
  for (;;) {
    const int ready = poll(&output, 1, milliseconds);
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

void writeAll(const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t done = write(STDOUT_FILENO, bytes, count);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
        waitForRoom(inHandler != 0 ? kHandlerWriteMs : -1)) {
      continue;
    }
    if (done <= 0) {
      // A handler's bytes that the terminal did not take in time are given
      // up, not counted as the program's failure.
      if (inHandler == 0) writeFailed = true;
      return;
    }
    bytes += done;
    count -= static_cast<std::size_t>(done);
  }
}

// In a signal handler, a write to a terminal that takes nothing must not
// hold the program: the screen is made non-blocking for the handler's
// writes, and its flags are put back after them.
class HandlerWrites {
 public:
  HandlerWrites() : flags_(fcntl(STDOUT_FILENO, F_GETFL)) {
    inHandler = inHandler + 1;
    if (flags_ >= 0 && (flags_ & O_NONBLOCK) == 0)
      fcntl(STDOUT_FILENO, F_SETFL, flags_ | O_NONBLOCK);
  }
  ~HandlerWrites() {
    if (flags_ >= 0 && (flags_ & O_NONBLOCK) == 0) fcntl(STDOUT_FILENO, F_SETFL, flags_);
    inHandler = inHandler - 1;
  }
  HandlerWrites(const HandlerWrites&) = delete;
  HandlerWrites& operator=(const HandlerWrites&) = delete;

 private:
  int flags_;
};

void writeTalk(const TalkBytes& bytes) {
  writeAll(bytes.bytes, static_cast<std::size_t>(bytes.count));
}

// Again after a stop, also one that could not be caught and left them on.
void askForModes() {
  TalkBytes bytes;
  talk.modesOn(bytes);
  writeTalk(bytes);
}

void giveBackModes() {
  TalkBytes bytes;
  talk.modesOff(bytes);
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

// Keys already waiting were typed before any mode or answer: a question now
// would be answered behind them.
bool keysWaiting() {
  pollfd input = {STDIN_FILENO, POLLIN, 0};
  return poll(&input, 1, 0) > 0;
}

// The saved settings, for as long as the program is stopped or for good.
void giveBackTerminal() {
  giveBackModes();
  if (terminalRaw != 0) {
    tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
    terminalRaw = 0;
  }
}

void restoreTerminal() {
  rawWanted = 0;
  giveBackTerminal();
}

// The record comes first, so that no handler can find the terminal raw while
// the record says it is not; giving back settings that were never changed
// does no harm.
void enterRaw() {
  terminalRaw = 1;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &rawSettings) != 0) terminalRaw = 0;
  if (screenIsTerminal) askForModes();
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
int screenForm(unsigned char byte, char (&out)[3]) {
  if (!screenActsOn(byte)) return utf8Encode(kCodePage437[byte], out);
  out[0] = static_cast<char>(byte);
  return 1;
}

void rememberLine(const unsigned char* bytes, int count) {
  for (int i = 0; i < count; ++i) {
    const unsigned char byte = bytes[i];
    if (byte == '\n') {
      lineLength = 0;
      lineFull = false;
      continue;
    }
    if (byte < 0x80 || byte >= 0xC0) lineFull = lineFull || lineLength > kLineSize - 3;
    if (!lineFull) {
      currentLine[lineLength] = byte;
      lineLength = lineLength + 1;
    }
  }
  if (count > 0) atLineStart = bytes[count - 1] == '\n';
}

void writePending() {
  if (pendingCount == 0) return;
  writeAll(reinterpret_cast<const char*>(pending), static_cast<std::size_t>(pendingCount));
  if (screenIsTerminal) rememberLine(pending, pendingCount);
  pendingCount = 0;
}

// Before each wait for a key, everything written so far is shown. Into a
// pipe read by someone who is not typing, it all goes at the end, in one write.
void showOutput() {
  if (screenIsTerminal || keyboardIsTerminal) writePending();
}

// SIG_DFL or SIG_IGN, through sigaction, which the handlers use anyway: one
// library function fewer to import than with signal, and safe in a handler.
void setDisposition(int signalNumber, void (*disposition)(int)) {
  struct sigaction action = {};
  action.sa_handler = disposition;
  sigaction(signalNumber, &action, nullptr);
}

void onEndingSignal(int signalNumber) {
  {
    const HandlerWrites bounded;
    restoreTerminal();
  }
  setDisposition(signalNumber, SIG_DFL);
  // Delivered when the handler returns, so the program ends by this signal.
  std::raise(signalNumber);
}

// One call both sets the handler and learns what was there: a signal the
// parent chose to ignore is put back ignored, as it would be without us,
// unless `always`. One that cannot be set (glibc keeps two for itself) is
// left alone. `blocked`, if not 0, waits while the handler runs.
void catchSignal(int signalNumber, void (*handler)(int), int flags = 0, bool always = false,
                 int blocked = 0) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  if (blocked != 0) sigaddset(&action.sa_mask, blocked);
  action.sa_flags = SA_RESTART | flags;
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
  catchSignal(SIGTSTP, onStop, SA_NODEFER, always, SIGCONT);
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
  if (rawWanted != 0 && (front < 0 || front == getpgrp())) {
    const HandlerWrites bounded;
    enterRaw();
    if (screenIsTerminal) {
      writeAll("\n", 1);
      writeAll(reinterpret_cast<const char*>(currentLine), static_cast<std::size_t>(lineLength));
    }
  }
  errno = savedErrno;
}

// A keyboard left non-blocking by another program waits all the same. Kept
// out of line, off the path of every key.
[[gnu::noinline, gnu::cold]] bool waitForInput() {
  pollfd input = {STDIN_FILENO, POLLIN, 0};
  return poll(&input, 1, -1) >= 0 || errno == EINTR;
}

// What read gives from the keyboard, again after a signal, and once there is
// something on a keyboard left non-blocking; 0 at the end of input, negative
// on a failure.
ssize_t readKeyboard(void* into, std::size_t count) {
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, into, count);
    if (got >= 0) return got;
    if (errno == EINTR) continue;
    if ((errno == EAGAIN || errno == EWOULDBLOCK) && waitForInput()) continue;
    return got;
  }
}

// A key from a pipe or a file lands here: the address of a local would have
// every call set up the stack guard.
std::uint8_t pipedKey = 0;

bool readPipedKey() {
  return readKeyboard(&pipedKey, 1) == 1;
}

bool byteArrives(int milliseconds) {
  pollfd input = {STDIN_FILENO, POLLIN, 0};
  for (;;) {
    const int ready = poll(&input, 1, milliseconds);
    if (ready >= 0) return ready > 0;
    if (errno != EINTR) return true;  // let the read find out what is wrong
  }
}

// Bytes read but not yet taken: an answer is read in as few reads as it
// comes in, and what came with it waits here.
unsigned char inbox[256];
int inboxHead = 0;
int inboxCount = 0;

// Keys one byte at a time, so that keys typed after the entry stay for the
// shell; an answer's bytes as many as have come.
bool fillInbox() {
  const ssize_t got = readKeyboard(inbox, talk.readsAhead() ? sizeof inbox : 1);
  if (got <= 0) return false;
  inboxHead = 0;
  inboxCount = static_cast<int>(got);
  return true;
}

void pushToTalk(std::uint8_t byte) {
  TalkBytes modes;
  talk.push(byte, modes);
  writeTalk(modes);
}

// After the entry, every byte read is the talk's to sort.
void hearInbox() {
  while (inboxCount > 0) {
    --inboxCount;
    talk.hear(inbox[inboxHead++]);
  }
}

// Out of line, so that the piped path, one call for every key, pays for none
// of its frame.
[[gnu::noinline]] std::uint8_t readTerminalKey() {
  while (!decoder.hasKey()) {
    if (inboxCount > 0) {
      --inboxCount;
      pushToTalk(inbox[inboxHead++]);
    } else if (inputEnded) {
      if (!decoder.waiting()) return kLineFeed;
      decoder.timeOut();
    } else if (decoder.waiting() && !byteArrives(talk.sequenceWaitMs(nowMs()))) {
      decoder.timeOut();
    } else if (!fillInbox()) {
      inputEnded = true;
    }
  }
  return decoder.takeKey();
}

// What is left of a paste when the entry is complete was meant for this
// program, not for the shell, which would run it if it held a line end.
void dropRestOfPaste() {
  while (decoder.pasting() && (inboxCount > 0 || byteArrives(kSequenceWaitMs))) {
    if (inboxCount == 0 && !fillInbox()) return;
    --inboxCount;
    pushToTalk(inbox[inboxHead++]);
    while (decoder.hasKey()) decoder.takeKey();
  }
}

// Everything that has come and that nobody waits for, into the talk's
// record of the shell's keys, so that they go back in the order they came.
void hearWaiting() {
  unsigned char bytes[256];
  for (;;) {
    pollfd input = {STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 0) <= 0) return;
    const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
    if (got <= 0) return;
    for (ssize_t i = 0; i < got; ++i) talk.hear(bytes[i]);
  }
}

// The modes given back and every answer still due read, so that the shell
// gets none of it; the keys that came among them are the shell's, and go
// back to the terminal in the order they came, as they would have come.
void endTalk() {
  TalkBytes bytes;
  talk.end(nowMs(), bytes);
  writeTalk(bytes);
  hearInbox();
  while (talk.answerDue()) {
    const int left = talk.waitLeftMs(nowMs());
    if (left == 0 || !byteArrives(left) || !fillInbox()) break;
    hearInbox();
  }
  if (talk.shellKeyCount() > 0) hearWaiting();
  talk.giveUp();
  // While the terminal is still raw, so that they are neither echoed again
  // nor changed on the way.
#ifdef TIOCSTI
  const unsigned char* keys = talk.shellKeys();
  for (int i = 0; i < talk.shellKeyCount(); ++i) ioctl(STDIN_FILENO, TIOCSTI, &keys[i]);
#endif
}

// At a terminal, each byte as the screen draws it. Out of line, so that the
// piped path, one call for every key echoed, pays for none of its frame.
[[gnu::noinline]] void drawForScreen(const char* bytes, int count) {
  for (int i = 0; i < count; ++i) {
    if (pendingCount > static_cast<int>(sizeof pending) - 3) writePending();
    const auto byte = static_cast<unsigned char>(bytes[i]);
    char form[3];
    const int length = screenForm(byte, form);
    // Written out, so that no call to memcpy is made for three bytes.
    pending[pendingCount] = static_cast<unsigned char>(form[0]);
    if (length > 1) pending[pendingCount + 1] = static_cast<unsigned char>(form[1]);
    if (length > 2) pending[pendingCount + 2] = static_cast<unsigned char>(form[2]);
    pendingCount += length;
  }
}

}  // namespace

// Into a pipe or a file, the bytes as they are. The count is held in a
// local, which no store into the buffer can change, so that the loop does
// not read the globals again for every byte.
void writeOutput(const char* bytes, int count) {
  if (screenIsTerminal) {
    drawForScreen(bytes, count);
    return;
  }
  int held = pendingCount;
  for (int i = 0; i < count; ++i) {
    if (held > static_cast<int>(sizeof pending) - 3) {
      pendingCount = held;
      writePending();
      held = 0;
    }
    pending[held++] = static_cast<unsigned char>(bytes[i]);
  }
  pendingCount = held;
}

void openConsole() {
  // A reader that has gone is a write failure to report, not a reason to die.
  setDisposition(SIGPIPE, SIG_IGN);
  // tcgetattr, not isatty: the same question, and one library call fewer to
  // look up when the program starts.
  termios screen;
  screenIsTerminal = tcgetattr(STDOUT_FILENO, &screen) == 0;

  if (tcgetattr(STDIN_FILENO, &savedSettings) != 0) return;
  keyboardIsTerminal = true;
  rawSettings = makeRaw(savedSettings);
  const cc_t erase = savedSettings.c_cc[VERASE];
  decoder.setErase(erase == _POSIX_VDISABLE ? std::uint8_t{0} : std::uint8_t{erase});
  const char* term = std::getenv("TERM");
  decoder.setTerminal(term);
  TalkStart start;
  start.term = term;
  start.insideTmux = std::getenv("TMUX") != nullptr;
  start.screenIsKeyboard = screenIsTerminal && screenIsKeyboard();
  start.keysGoBack = start.screenIsKeyboard && keysGoBack();
  talk.begin(start);

  for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
    if (endsTheProgram(signalNumber)) catchSignal(signalNumber, onEndingSignal);
  }
  catchStop(false);
  catchSignal(SIGCONT, onContinue, 0, true);
  std::atexit(restoreTerminal);
  rawWanted = 1;
  // TCSANOW, not TCSAFLUSH: keys typed ahead, such as a pasted mangle, stay.
  enterRaw();
  if (talk.state() == TerminalTalk::State::kTold) {
    TalkBytes questions;
    talk.ask(keysWaiting(), nowMs(), questions);
    writeTalk(questions);
  }
}

std::uint8_t readKey() {
  showOutput();
  if (keyboardIsTerminal) return readTerminalKey();
  if (inputEnded) return kLineFeed;
  if (readPipedKey()) return pipedKey;
  inputEnded = true;
  return kLineFeed;
}

int closeConsole() {
  writePending();
  // The shell's prompt comes back on a line of its own, as after DOS.
  if (screenIsTerminal && !atLineStart) writeAll("\n", 1);
  if (keyboardIsTerminal) {
    dropRestOfPaste();
    endTalk();
  }
  restoreTerminal();
  return writeFailed ? 1 : 0;
}
