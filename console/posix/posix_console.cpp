// The console on a POSIX terminal, or on whatever else standard input is:
// through a pipe or a file, each byte one key, and the output as it is.
// What a keyboard that is a terminal needs is in terminal_console.cpp.
#include <termios.h>
#include <unistd.h>

#include <csignal>

#include "console/console.h"
#include "console/output.h"
#include "console/posix/console_state.h"

Run run;

namespace {

constexpr std::uint8_t kLineFeed = 10;

// Before each wait for a key, everything written so far is shown. Into a
// pipe read by someone who is not typing, it all goes at the end, in one write.
void showOutput() {
  if (shared.screenIsTerminal || run.keyboardIsTerminal) writePending();
}

}  // namespace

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
  shared.screenIsTerminal = isatty(STDOUT_FILENO) != 0;
  if (tcgetattr(STDIN_FILENO, &shared.saved) != 0) return;
  run.keyboardIsTerminal = true;
  openTerminal();
}

std::uint8_t readKey() {
  showOutput();
  if (run.keyboardIsTerminal) return readTerminalKey();
  std::uint8_t key = kLineFeed;
  if (!run.inputEnded && readKeyboard(&key, 1, false) != 1) run.inputEnded = true;
  return run.inputEnded ? kLineFeed : key;
}

int closeConsole() {
  writePending();
  // The shell's prompt comes back on a line of its own, as after DOS.
  if (shared.screenIsTerminal && !shared.atLineStart) writeBytes("\n", 1);
  if (run.keyboardIsTerminal) endRun();
  if (shared.endingSignal != 0) endBy(shared.endingSignal);
  return run.writeFailed ? 1 : 0;
}
