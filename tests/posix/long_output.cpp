// Writes more between two key reads than the console's output buffer holds:
// every byte value, over and over, then what the key was.
#include <cstdint>

#include "console/console.h"

int main() {
  openConsole();
  for (int i = 0; i < kLongOutputSize; ++i) print("%c", static_cast<unsigned char>(i % 256));
  const std::uint8_t key = readKey();
  print("%c%s", key, "\n");
  return closeConsole();
}
