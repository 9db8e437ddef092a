// The keyboard and the screen, as the programs see them: one key at a time,
// without echo or line editing, and an output stream that shows every
// character at once on a terminal. Everything that knows about a platform
// lives behind these calls.
#pragma once

#include <cstdint>

// Takes over the keyboard and sets up standard output. Call it first, before
// anything is written, so that keys typed ahead are not echoed by the system.
void openConsole();

// Formatted printing of what the programs show: text, "%c" (one byte of any
// value, NUL included), "%s" and "%%"; a '%' before anything else, or at the
// end, is text like the rest. "\n" is a line end, which a platform
// may write as CR LF. What is printed is shown at the latest before the next
// key is read.
[[gnu::format(printf, 1, 2)]] void print(const char* format, ...);

// One keystroke. An extended key (an arrow, a function key) arrives as 0 on
// one call and its PC scan code on the next. Once input has ended, every call
// gives 10, the line feed.
std::uint8_t readKey();

// Shows what is still waiting to be written and gives the keyboard back as it
// was. Returns the exit status: 1 when anything could not be written, else 0.
int closeConsole();
