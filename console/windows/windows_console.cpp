// The console on Windows: at a console, keys from the C runtime's _getch;
// otherwise bytes from standard input. Standard output stays a text stream,
// so "\n" is written as CR LF.
#include <conio.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "console/console.h"

namespace {

constexpr std::uint8_t kLineFeed = 10;
// _getch gives the grey cursor keys with this prefix, the others with 0.
constexpr int kGreyKeyPrefix = 224;

// What restoring the console needs.
HANDLE input = INVALID_HANDLE_VALUE;
DWORD savedMode = 0;
bool modeChanged = false;

bool keyboardIsConsole = false;
bool inputEnded = false;
// A fixed buffer, so that standard output never allocates.
char outputBuffer[1024];

void restoreConsole() {
  if (modeChanged) {
    SetConsoleMode(input, savedMode);
    modeChanged = false;
  }
}

}  // namespace

void openConsole() {
  input = GetStdHandle(STD_INPUT_HANDLE);
  // GetFileType calls NUL a character device too; only a console has a mode.
  keyboardIsConsole = GetConsoleMode(input, &savedMode) != 0;
  DWORD outputMode = 0;
  if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &outputMode) != 0) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
  } else {
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
  }
  if (keyboardIsConsole) {
    // Ctrl+C is a key here, between reads as well as during them.
    if (SetConsoleMode(input, savedMode & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT)) != 0) {
      modeChanged = true;
      std::atexit(restoreConsole);
    }
  } else {
    // Every byte is a key: no CR LF folding and no Ctrl+Z as the end.
    _setmode(_fileno(stdin), _O_BINARY);
  }
}

std::uint8_t readKey() {
  if (keyboardIsConsole) {
    const int key = _getch();
    return key == kGreyKeyPrefix ? std::uint8_t{0} : static_cast<std::uint8_t>(key);
  }
  if (inputEnded) return kLineFeed;
  const int next = std::getchar();
  if (next == EOF) {
    inputEnded = true;
    return kLineFeed;
  }
  return static_cast<std::uint8_t>(next);
}

int closeConsole() {
  const int status = std::fflush(stdout) != 0 || std::ferror(stdout) != 0 ? 1 : 0;
  restoreConsole();
  return status;
}
