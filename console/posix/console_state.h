// The console's state: the run's record here, and the small one that the
// signal handlers share (console/posix/terminal_restore.h); and what the
// console's two halves call of each other. posix_console.cpp is the console
// whatever standard input is; terminal_console.cpp adds what a keyboard
// that is a terminal needs, and a piped run calls none of it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

#include "console/posix/terminal_restore.h"
#include "console/posix/terminal_talk.h"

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
  // cppcheck-suppress uninitMemberVarPrivate ; its bytes are read only up to count_
  unsigned char bytes_[kSize];
  int head_ = 0;
  int count_ = 0;
};

struct Run {
  bool keyboardIsTerminal = false;
  bool inputEnded = false;
  bool writeFailed = false;
  TerminalTalk talk;
  Inbox inbox;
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
extern Run run;

// pending_output.cpp
void writeBytes(const char* bytes, std::size_t count);
void hold(const char* bytes, int count);
void writePending();

// terminal_console.cpp
// What read gives from the keyboard, again after a signal, and once there is
// something on a keyboard left non-blocking; 0 at the end of input, negative
// on a failure, kEndingRead where `ending` counts and an ending signal came.
inline constexpr ssize_t kEndingRead = -2;
ssize_t readKeyboard(void* into, std::size_t count, bool ending);
// Takes the terminal for the run, with the modes and questions ahead of the
// prompt.
void openTerminal();
std::uint8_t readTerminalKey();
// At a terminal, each byte as the PC screen drew it.
void drawForScreen(const char* bytes, int count);
// The end, whether the entry is over or an ending signal cut it short.
void endRun();
