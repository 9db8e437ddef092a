// The console on a POSIX terminal, or on whatever else standard input is.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "console/code_page_437.h"
#include "console/console.h"
#include "console/output.h"
#include "console/posix/key_decoder.h"

namespace {

constexpr std::uint8_t kLineFeed = 10;
// How long the rest of an escape sequence may take before a lone ESC counts
// as the Escape key, as common terminal libraries wait.
constexpr int kSequenceWaitMs = 50;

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
KeyDecoder decoder{0};
// What the programs printed and nobody has seen yet: drawn at a terminal,
// written as it is into a pipe or a file, whenever it is full, before each
// wait for a key and at the end.
unsigned char pending[4096];
int pendingCount = 0;

// What the screen shows of the line being written, as the program wrote it,
// so that it can be drawn again after a stop.
constexpr int kLineSize = 256;
unsigned char currentLine[kLineSize];
volatile std::sig_atomic_t lineLength = 0;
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

void writeAll(const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t done = write(STDOUT_FILENO, bytes, count);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      writeFailed = true;
      return;
    }
    bytes += done;
    count -= static_cast<std::size_t>(done);
  }
}

// Asked of the terminal for the run, so that every key the PC tells apart
// arrives distinct and a paste is marked: bracketed paste, the application
// keypad, xterm's modifyOtherKeys, and kitty's keyboard protocol
// (disambiguate), which is pushed at the start and popped at the end. A
// terminal that knows none of these ignores them.
constexpr char kModesOn[] = "\x1b[?2004h\x1b=\x1b[>4;2m\x1b[>1u";
// Once pushed, kitty's flags are asked again with the form that sets rather
// than pushes, so that a continue after an uncaught stop does not stack them.
constexpr char kModesAgain[] = "\x1b[?2004h\x1b=\x1b[>4;2m\x1b[=1;1u";
constexpr char kModesOff[] = "\x1b[?2004l\x1b>\x1b[>4m\x1b[<u";
volatile std::sig_atomic_t modesPushed = 0;

template <std::size_t N>
void writeText(const char (&text)[N]) {
  writeAll(text, N - 1);
}

// Only ever called with the keyboard a terminal, so the screen decides.
void askForModes() {
  if (!screenIsTerminal) return;
  if (modesPushed != 0) {
    writeText(kModesAgain);
  } else {
    modesPushed = 1;
    writeText(kModesOn);
  }
}

void giveBackModes() {
  if (modesPushed == 0) return;
  modesPushed = 0;
  writeText(kModesOff);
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
  askForModes();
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

// Async-signal-safe: only write.
void drawBytes(const unsigned char* bytes, int count) {
  char screen[3 * 64];
  int used = 0;
  for (int i = 0; i < count; ++i) {
    char form[3];
    const int length = screenForm(bytes[i], form);
    // Written out, so that no call to memcpy is made for three bytes.
    screen[used] = form[0];
    if (length > 1) screen[used + 1] = form[1];
    if (length > 2) screen[used + 2] = form[2];
    used += length;
    if (used > static_cast<int>(sizeof screen) - 3 || i + 1 == count) {
      writeAll(screen, static_cast<std::size_t>(used));
      used = 0;
    }
  }
}

void rememberLine(const unsigned char* bytes, int count) {
  for (int i = 0; i < count; ++i) {
    if (bytes[i] == '\n') {
      lineLength = 0;
    } else if (lineLength < kLineSize) {
      currentLine[lineLength] = bytes[i];
      lineLength = lineLength + 1;
    }
  }
  if (count > 0) atLineStart = bytes[count - 1] == '\n';
}

void writePending() {
  if (pendingCount == 0) return;
  if (screenIsTerminal) {
    drawBytes(pending, pendingCount);
    rememberLine(pending, pendingCount);
  } else {
    writeAll(reinterpret_cast<const char*>(pending), static_cast<std::size_t>(pendingCount));
  }
  pendingCount = 0;
}

// Before each wait for a key, everything written so far is shown. Into a
// pipe read by someone who is not typing, it all goes at the end, in one write.
void showOutput() {
  if (screenIsTerminal || keyboardIsTerminal) writePending();
}

void onEndingSignal(int signalNumber) {
  restoreTerminal();
  std::signal(signalNumber, SIG_DFL);
  // Delivered when the handler returns, so the program ends by this signal.
  std::raise(signalNumber);
}

void catchSignal(int signalNumber, void (*handler)(int), int flags = 0) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | flags;
  sigaction(signalNumber, &action, nullptr);
}

// A signal the parent chose to ignore stays ignored, as it would without us.
// One that cannot be asked about (glibc keeps two for itself) is not caught.
bool ignored(int signalNumber) {
  struct sigaction current = {};
  return sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler == SIG_IGN;
}

void catchUnlessIgnored(int signalNumber, void (*handler)(int)) {
  if (!ignored(signalNumber)) catchSignal(signalNumber, handler);
}

// Not blocked in its own handler (SA_NODEFER), so that raising it again
// stops the program there and then.
void onStop(int signalNumber) {
  const int savedErrno = errno;
  giveBackTerminal();
  std::signal(signalNumber, SIG_DFL);
  std::raise(signalNumber);
  // Here the program has been continued, and onContinue has taken the
  // terminal again.
  catchSignal(signalNumber, onStop, SA_NODEFER);
  errno = savedErrno;
}

// Also after a stop that could not be caught (SIGSTOP), during which a shell
// may have put back its own settings and written over the line: the line
// still waiting is drawn again on a fresh one, as line editors do.
void onContinue(int /*signalNumber*/) {
  const int savedErrno = errno;
  if (rawWanted != 0) enterRaw();
  if (screenIsTerminal && rawWanted != 0) {
    writeAll("\n", 1);
    drawBytes(currentLine, lineLength);
  }
  errno = savedErrno;
}

// A keyboard left non-blocking by another program waits all the same. Kept
// out of line, off the path of every key.
[[gnu::noinline, gnu::cold]] bool waitForInput() {
  pollfd input = {STDIN_FILENO, POLLIN, 0};
  return poll(&input, 1, -1) >= 0 || errno == EINTR;
}

bool readByte(std::uint8_t& byte) {
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, &byte, 1);
    if (got == 1) return true;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitForInput()) continue;
    return false;
  }
}

bool byteArrives(int milliseconds) {
  pollfd input = {STDIN_FILENO, POLLIN, 0};
  for (;;) {
    const int ready = poll(&input, 1, milliseconds);
    if (ready >= 0) return ready > 0;
    if (errno != EINTR) return true;  // let the read find out what is wrong
  }
}

std::uint8_t readTerminalKey() {
  while (!decoder.hasKey()) {
    if (inputEnded) {
      if (!decoder.waiting()) return kLineFeed;
      decoder.timeOut();
    } else if (decoder.waiting() && !byteArrives(kSequenceWaitMs)) {
      decoder.timeOut();
    } else {
      // One byte at a time, so that keys typed after the entry stay for the shell.
      std::uint8_t byte = 0;
      if (readByte(byte)) {
        decoder.push(byte);
      } else {
        inputEnded = true;
      }
    }
  }
  return decoder.takeKey();
}

// What is left of a paste when the entry is complete was meant for this
// program, not for the shell, which would run it if it held a line end.
void dropRestOfPaste() {
  while (decoder.pasting() && byteArrives(kSequenceWaitMs)) {
    std::uint8_t byte = 0;
    if (!readByte(byte)) return;
    decoder.push(byte);
    while (decoder.hasKey()) decoder.takeKey();
  }
}

}  // namespace

void writeOutput(const char* bytes, int count) {
  for (int i = 0; i < count; ++i) {
    if (pendingCount == static_cast<int>(sizeof pending)) writePending();
    pending[pendingCount++] = static_cast<unsigned char>(bytes[i]);
  }
}

void openConsole() {
  // A reader that has gone is a write failure to report, not a reason to die.
  std::signal(SIGPIPE, SIG_IGN);
  // tcgetattr, not isatty: the same question, and one library call fewer to
  // look up when the program starts.
  termios screen;
  screenIsTerminal = tcgetattr(STDOUT_FILENO, &screen) == 0;

  if (tcgetattr(STDIN_FILENO, &savedSettings) != 0) return;
  keyboardIsTerminal = true;
  rawSettings = makeRaw(savedSettings);
  const cc_t erase = savedSettings.c_cc[VERASE];
  decoder.setErase(erase == _POSIX_VDISABLE ? std::uint8_t{0} : std::uint8_t{erase});
  decoder.setTerminal(std::getenv("TERM"));

  for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
    if (endsTheProgram(signalNumber)) catchUnlessIgnored(signalNumber, onEndingSignal);
  }
  if (!ignored(SIGTSTP)) catchSignal(SIGTSTP, onStop, SA_NODEFER);
  catchSignal(SIGCONT, onContinue);
  std::atexit(restoreTerminal);
  rawWanted = 1;
  // TCSANOW, not TCSAFLUSH: keys typed ahead, such as a pasted mangle, stay.
  enterRaw();
}

std::uint8_t readKey() {
  showOutput();
  if (keyboardIsTerminal) return readTerminalKey();
  if (inputEnded) return kLineFeed;
  std::uint8_t byte = 0;
  if (readByte(byte)) return byte;
  inputEnded = true;
  return kLineFeed;
}

int closeConsole() {
  writePending();
  // The shell's prompt comes back on a line of its own, as after DOS.
  if (screenIsTerminal && !atLineStart) writeAll("\n", 1);
  if (keyboardIsTerminal) dropRestOfPaste();
  restoreTerminal();
  return writeFailed ? 1 : 0;
}
