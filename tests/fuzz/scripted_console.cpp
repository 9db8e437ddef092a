#include "tests/fuzz/scripted_console.h"

#include <cstdio>
#include <cstdlib>

#include "console/console.h"

namespace {
const std::uint8_t* script = nullptr;
std::size_t length = 0;
std::size_t position = 0;
std::size_t reads = 0;
}  // namespace

void openConsole() {}

// The end of the script reads as the end of input: a line feed, forever.
std::uint8_t readKey() {
  ++reads;
  return position < length ? script[position++] : std::uint8_t{10};
}

int closeConsole() {
  return std::fflush(stdout) == 0 ? 0 : 1;
}

scripted::Run scripted::runMain(int (*programMain)(int, char**), bool withArgument,
                                const std::uint8_t* keys, std::size_t size) {
  script = keys;
  length = size;
  position = 0;
  reads = 0;

  char* written = nullptr;
  std::size_t writtenLength = 0;
  FILE* capture = open_memstream(&written, &writtenLength);
  FILE* const screen = stdout;
  stdout = capture;
  char program[] = "program";
  char argument[] = "-h";
  char* argv[] = {program, withArgument ? argument : nullptr, nullptr};
  Run run;
  run.status = programMain(withArgument ? 2 : 1, argv);
  std::fflush(capture);
  stdout = screen;
  run.out.assign(written, writtenLength);
  std::fclose(capture);
  std::free(written);
  run.keysRead = reads;
  return run;
}
