// Writes the console's output code page and its input mode, so that the
// tests see what a program left them at: cmd's chcp shows the input code
// page only, and nothing of cmd's shows the mode.
#include <windows.h>

#include <cstdio>

int main() {
  DWORD mode = 0;
  const bool console = GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
  std::printf("output code page %u, input mode %s%lxh\n", GetConsoleOutputCP(),
              console ? "" : "none ", static_cast<unsigned long>(mode));
  return 0;
}
