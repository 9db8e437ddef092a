// The console on a POSIX terminal, or on whatever else standard input is.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "console/console.h"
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
bool inputEnded = false;
KeyDecoder decoder{0};
// A fixed buffer, so that standard output never allocates.
char outputBuffer[1024];

// The saved settings, for as long as the program is stopped or for good.
void giveBackTerminal() {
  if (terminalRaw != 0) {
    tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
    terminalRaw = 0;
  }
}

void restoreTerminal() {
  rawWanted = 0;
  giveBackTerminal();
}

void enterRaw() {
  if (tcsetattr(STDIN_FILENO, TCSANOW, &rawSettings) == 0) terminalRaw = 1;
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

void onTerminatingSignal(int signalNumber) {
  const int savedErrno = errno;
  restoreTerminal();
  std::signal(signalNumber, SIG_DFL);
  // Delivered when the handler returns, so the program ends by this signal.
  std::raise(signalNumber);
  // cppcheck-suppress unreachableCode ; raise returns: the signal is blocked in its handler
  errno = savedErrno;
}

void catchSignal(int signalNumber, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signalNumber, &action, nullptr);
}

void onStop(int signalNumber) {
  const int savedErrno = errno;
  giveBackTerminal();
  std::signal(signalNumber, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, signalNumber);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  std::raise(signalNumber);
  // Here the program has been continued.
  catchSignal(signalNumber, onStop);
  if (rawWanted != 0) enterRaw();
  errno = savedErrno;
}

// Also after a stop that could not be caught (SIGSTOP), during which a shell
// may have put back its own settings.
void onContinue(int /*signalNumber*/) {
  const int savedErrno = errno;
  if (rawWanted != 0) enterRaw();
  errno = savedErrno;
}

bool readByte(std::uint8_t& byte) {
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, &byte, 1);
    if (got == 1) return true;
    if (got < 0 && errno == EINTR) continue;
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

}  // namespace

void openConsole() {
  // A reader that has gone is a write failure to report, not a reason to die.
  std::signal(SIGPIPE, SIG_IGN);
  if (isatty(STDOUT_FILENO) != 0) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
  } else {
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
  }

  if (tcgetattr(STDIN_FILENO, &savedSettings) != 0) return;
  keyboardIsTerminal = true;
  rawSettings = makeRaw(savedSettings);
  const cc_t erase = savedSettings.c_cc[VERASE];
  decoder = KeyDecoder{erase == _POSIX_VDISABLE ? std::uint8_t{0} : std::uint8_t{erase}};

  for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    catchSignal(signalNumber, onTerminatingSignal);
  }
  catchSignal(SIGTSTP, onStop);
  catchSignal(SIGCONT, onContinue);
  std::atexit(restoreTerminal);
  rawWanted = 1;
  // TCSANOW, not TCSAFLUSH: keys typed ahead, such as a pasted mangle, stay.
  enterRaw();
}

std::uint8_t readKey() {
  if (keyboardIsTerminal) return readTerminalKey();
  if (inputEnded) return kLineFeed;
  std::uint8_t byte = 0;
  if (readByte(byte)) return byte;
  inputEnded = true;
  return kLineFeed;
}

int closeConsole() {
  const int status = std::fflush(stdout) != 0 || std::ferror(stdout) != 0 ? 1 : 0;
  restoreTerminal();
  return status;
}
