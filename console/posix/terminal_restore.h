// What giving the terminal back needs, and the signal handlers that give it
// back: the one part of the console's state that a handler reads or writes,
// and the writes and settings it makes. posix_console.cpp runs the rest.
#pragma once

#include <termios.h>

#include <csignal>
#include <cstddef>

class TerminalTalk;

// What the screen shows of the line being written, as it was drawn, so that
// it can be drawn again after a stop. A glyph is kept whole or not at all.
inline constexpr int kLineSize = 3 * 256;

struct Shared {
  termios saved;
  termios raw;
  volatile std::sig_atomic_t terminalRaw = 0;
  // Between openConsole and the end: raw again whenever the program continues.
  volatile std::sig_atomic_t rawWanted = 0;
  volatile std::sig_atomic_t inHandler = 0;
  bool screenIsTerminal = false;
  // Its modes, given back for a stop and asked again after it.
  TerminalTalk* talk = nullptr;
  // While the run takes them up itself, an ending signal is only noted, and
  // the read or wait it cuts short sees it: the run then ends as it ends
  // normally, its answers read and the shell's keys given back, and then by
  // the signal.
  volatile std::sig_atomic_t takesSignals = 0;
  volatile std::sig_atomic_t endingSignal = 0;
  // The keyboard's flags, where the handler made it non-blocking so that a
  // read about to start cannot outlast the signal.
  volatile std::sig_atomic_t keyboardFlags = -1;
  // The end is under way: its own bytes still go out after an ending signal.
  volatile std::sig_atomic_t ending = 0;
  unsigned char line[kLineSize];
  volatile std::sig_atomic_t lineLength = 0;
  bool lineFull = false;
  bool atLineStart = true;
};
extern Shared shared;

// Every byte to the screen; false when they could not all be written. After
// an ending signal, only the end's own bytes go out.
bool writeAll(const char* bytes, std::size_t count);

// A write to a terminal that takes nothing must not hold a handler, nor the
// end after an ending signal: the screen is non-blocking for as long as this
// lives, each write waits a little, and its flags are put back after.
class BoundedWrites {
 public:
  BoundedWrites();
  ~BoundedWrites();
  BoundedWrites(const BoundedWrites&) = delete;
  BoundedWrites& operator=(const BoundedWrites&) = delete;

 private:
  int flags_;
};

// The line shown so far, from what was written to the screen.
void rememberLine(const unsigned char* bytes, int count);

termios makeRaw(termios settings);
void enterRaw();
// The saved settings and the modes given back, for good; safe twice.
void restoreTerminal();

// The handlers of every signal that ends the program, of the stop and of
// the continue.
void catchSignals();
// SIG_DFL or SIG_IGN.
void setDisposition(int signalNumber, void (*disposition)(int));
// The program ends by the signal, as it would have without us.
[[noreturn]] void endBy(int signalNumber);
