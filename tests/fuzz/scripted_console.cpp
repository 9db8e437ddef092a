#include "tests/fuzz/scripted_console.h"

#include <cstdio>

#include "console/console.h"

namespace {
const std::uint8_t* script = nullptr;
std::size_t length = 0;
std::size_t position = 0;
std::size_t reads = 0;
}  // namespace

void scripted::load(const std::uint8_t* keys, std::size_t size) {
  script = keys;
  length = size;
  position = 0;
  reads = 0;
}

std::size_t scripted::keysRead() {
  return reads;
}

void openConsole() {}

// The end of the script reads as the end of input: a line feed, forever.
std::uint8_t readKey() {
  ++reads;
  return position < length ? script[position++] : std::uint8_t{10};
}

int closeConsole() {
  return std::fflush(stdout) == 0 ? 0 : 1;
}
