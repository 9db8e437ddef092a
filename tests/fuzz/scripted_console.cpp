/*
 * Runs a program's main inside the calling process on scripted keys. runMain() resets the shared
 * state below, the console functions use it while the program runs, and the result is copied out
 * afterwards, so runs must not overlap.
 */
#include "tests/fuzz/scripted_console.h"

#include "console/console.h"
#include "console/output.h"

namespace {
const std::uint8_t* script = nullptr;
std::size_t length = 0;
std::size_t position = 0;
std::size_t reads = 0;
std::string written;
}  // namespace

void writeOutput(const char* bytes, int count) {
  written.append(bytes, static_cast<std::size_t>(count));
}

void openConsole() {}

// The end of the script reads as the end of input: a line feed, forever.
std::uint8_t readKey() {
  // Reads past the end count too, so keysRead can exceed the script's length.
  ++reads;
  return position < length ? script[position++] : std::uint8_t{10};
}

int closeConsole() {
  return 0;
}

scripted::Run scripted::runMain(int (*programMain)(int, char**), bool withArgument,
                                const std::uint8_t* keys, std::size_t size) {
  script = keys;
  length = size;
  position = 0;
  reads = 0;

  written.clear();
  char program[] = "program";
  char argument[] = "-h";
  char* argv[] = {program, withArgument ? argument : nullptr, nullptr};
  Run run;
  run.status = programMain(withArgument ? 2 : 1, argv);
  run.out = written;
  run.keysRead = reads;
  return run;
}
