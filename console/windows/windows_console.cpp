// The console on Windows: at a console, keys from its key events, turned into
// the codes a PC keyboard gives; otherwise bytes from standard input.
// Standard output stays a text stream, so "\n" is written as CR LF; at a
// console it is drawn with code page 437, the PC screen's glyphs.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "console/output.h"
#include "console/windows/key_event.h"

namespace {

constexpr std::uint8_t kLineFeed = 10;
constexpr UINT kPcCodePage = 437;

// What restoring the console needs. The control handler runs on a thread of
// its own, so each piece is given back by whichever thread comes first.
HANDLE input = INVALID_HANDLE_VALUE;
HANDLE output = INVALID_HANDLE_VALUE;
DWORD savedInputMode = 0;
DWORD savedOutputMode = 0;
UINT savedCodePage = 0;
std::atomic<bool> inputModeChanged{false};
std::atomic<bool> outputModeChanged{false};
std::atomic<bool> codePageChanged{false};

bool keyboardIsConsole = false;
bool inputEnded = false;
PendingKeys pending;
// A fixed buffer, so that standard output never allocates.
char outputBuffer[1024];

void restoreConsole() {
  if (inputModeChanged.exchange(false)) SetConsoleMode(input, savedInputMode);
  if (outputModeChanged.exchange(false)) SetConsoleMode(output, savedOutputMode);
  if (codePageChanged.exchange(false)) SetConsoleOutputCP(savedCodePage);
}

// Ctrl+Break, the window closing, logoff, shutdown (and Ctrl+C, should it
// come as a signal after all): give the console back, then let Windows end
// the program as it would have.
BOOL WINAPI onControlEvent(DWORD /*event*/) {
  restoreConsole();
  return FALSE;
}

void takeKeyboard() {
  // Ctrl+C is a key here, between reads as well as during them.
  if (SetConsoleMode(input, savedInputMode & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT)) != 0) {
    inputModeChanged = true;
  }
}

void takeScreen() {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  // A C runtime that hands console output over as Unicode (wine's, the
  // universal one) reads the bytes with the locale's code page; in the C
  // locale 82h would become U+0082 instead of the PC's é.
  std::setlocale(LC_CTYPE, ".437");
  savedCodePage = GetConsoleOutputCP();
  if (savedCodePage != kPcCodePage && SetConsoleOutputCP(kPcCodePage) != 0) {
    codePageChanged = true;
  }
  // A decoded name is anybody's bytes: the screen draws them, it does not
  // obey them as terminal commands.
  const DWORD commands = ENABLE_VIRTUAL_TERMINAL_PROCESSING;
  if ((savedOutputMode & commands) != 0 &&
      SetConsoleMode(output, savedOutputMode & ~commands) != 0) {
    outputModeChanged = true;
  }
}

KeyEvent keyEventOf(const KEY_EVENT_RECORD& record) {
  return {record.bKeyDown != 0, record.wRepeatCount, record.wVirtualKeyCode,
          static_cast<std::uint16_t>(record.uChar.UnicodeChar),
          static_cast<std::uint32_t>(record.dwControlKeyState)};
}

std::uint8_t readConsoleKey() {
  while (!pending.waiting()) {
    INPUT_RECORD record;
    DWORD count = 0;
    if (ReadConsoleInputW(input, &record, 1, &count) == 0 || count == 0) return kLineFeed;
    if (record.EventType == KEY_EVENT) pending.add(keyEventOf(record.Event.KeyEvent));
  }
  return pending.take();
}

}  // namespace

void writeOutput(const char* bytes, int count) {
  std::fwrite(bytes, 1, static_cast<std::size_t>(count), stdout);
}

void openConsole() {
  input = GetStdHandle(STD_INPUT_HANDLE);
  output = GetStdHandle(STD_OUTPUT_HANDLE);
  // GetFileType calls NUL a character device too; only a console has a mode.
  keyboardIsConsole = GetConsoleMode(input, &savedInputMode) != 0;
  const bool screenIsConsole = GetConsoleMode(output, &savedOutputMode) != 0;
  if (keyboardIsConsole || screenIsConsole) {
    std::atexit(restoreConsole);
    SetConsoleCtrlHandler(onControlEvent, TRUE);
  }
  if (screenIsConsole) {
    takeScreen();
  } else {
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
  }
  if (keyboardIsConsole) {
    takeKeyboard();
  } else {
    // Every byte is a key: no CR LF folding and no Ctrl+Z as the end.
    _setmode(_fileno(stdin), _O_BINARY);
  }
}

std::uint8_t readKey() {
  if (keyboardIsConsole) return readConsoleKey();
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
