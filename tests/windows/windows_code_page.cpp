// Writes the console's output code page, so that the tests see what a program
// left it at: cmd's chcp shows the input code page only.
#include <windows.h>

#include <cstdio>

int main() {
  std::printf("output code page %u\n", GetConsoleOutputCP());
  return 0;
}
