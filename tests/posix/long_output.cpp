// Writes more between two key reads than the console's output buffer holds:
// every byte value, over and over, then what the key was.
#include <cstdint>
#include <cstdlib>

#include "console/console.h"

void printBlock(int size) {
  for (int i = 0; i < size; ++i) print("%c", static_cast<unsigned char>(i % 256));
}

// An argument gives another size, and the same bytes again after the key.
int main(int argc, char** argv) {
  const int size = argc > 1 ? std::atoi(argv[1]) : kLongOutputSize;
  openConsole();
  printBlock(size);
  const std::uint8_t key = readKey();
  print("%c%s", key, "\n");
  if (argc > 1) printBlock(size);
  return closeConsole();
}
