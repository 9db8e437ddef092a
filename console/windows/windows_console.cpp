// The console on Windows: at a console, keys from its key events, turned into
// the codes a PC keyboard gives; otherwise bytes from standard input.
// At a console every byte is drawn as the PC screen drew it, its code page 437
// glyph handed over in Unicode, so that neither the console's code page nor
// the C runtime's locale has a say and neither is touched. Into a pipe or a
// file standard output stays a text stream, so "\n" is written as CR LF.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cstdio>

#include "console/code_page_437.h"
#include "console/console.h"
#include "console/output.h"
#include "console/windows/key_event.h"

namespace {

constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kCarriageReturn = 13;

// What restoring the console needs. The control handler runs on a thread of
// its own, so the input mode is given back by whichever thread comes first:
// closeConsole, which every run ends with, or the handler.
HANDLE input = INVALID_HANDLE_VALUE;
HANDLE output = INVALID_HANDLE_VALUE;
DWORD savedInputMode = 0;
std::atomic<bool> inputModeChanged{false};

bool keyboardIsConsole = false;
bool screenIsConsole = false;
bool inputEnded = false;
PendingKeys pending;
// A fixed buffer, so that standard output never allocates.
char outputBuffer[1024];

// The cells still to be drawn at a console: what the programs print between
// two keys goes out in one write.
class Screen {
 public:
  void put(std::uint8_t byte) {
    if (used_ + 2 > kCells) flush();
    if (byte == kLineFeed) {
      cells_[used_++] = kCarriageReturn;
      cells_[used_++] = kLineFeed;
    } else {
      cells_[used_++] = static_cast<WCHAR>(screenActsOn(byte) ? byte : kCodePage437[byte]);
    }
  }

  void flush() {
    for (int done = 0; done < used_ && !failed_;) {
      DWORD written = 0;
      const DWORD left = static_cast<DWORD>(used_ - done);
      if (WriteConsoleW(output, cells_ + done, left, &written, nullptr) == 0 || written == 0) {
        failed_ = true;
      }
      done += static_cast<int>(written);
    }
    used_ = 0;
  }

  bool failed() const { return failed_; }

 private:
  static constexpr int kCells = 256;
  // cppcheck-suppress uninitMemberVarPrivate ; only the cells below used_ are ever read
  WCHAR cells_[kCells];
  int used_ = 0;
  bool failed_ = false;
};

Screen screen;

void restoreConsole() {
  if (inputModeChanged.exchange(false)) SetConsoleMode(input, savedInputMode);
}

// Ctrl+Break, the window closing, logoff, shutdown (and Ctrl+C, should it
// come as a signal after all): give the keyboard back, then let Windows end
// the program as it would have.
BOOL WINAPI onControlEvent(DWORD /*event*/) {
  restoreConsole();
  return FALSE;
}

void takeKeyboard() {
  SetConsoleCtrlHandler(onControlEvent, TRUE);
  // Ctrl+C is a key here, between reads as well as during them.
  if (SetConsoleMode(input, savedInputMode & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT)) != 0) {
    inputModeChanged = true;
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
  if (!screenIsConsole) {
    std::fwrite(bytes, 1, static_cast<std::size_t>(count), stdout);
    return;
  }
  for (int i = 0; i < count; ++i) screen.put(static_cast<std::uint8_t>(bytes[i]));
}

void openConsole() {
  input = GetStdHandle(STD_INPUT_HANDLE);
  output = GetStdHandle(STD_OUTPUT_HANDLE);
  // GetFileType calls NUL a character device too; only a console has a mode.
  DWORD outputMode = 0;
  keyboardIsConsole = GetConsoleMode(input, &savedInputMode) != 0;
  screenIsConsole = GetConsoleMode(output, &outputMode) != 0;
  if (!screenIsConsole) std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
  if (keyboardIsConsole) {
    takeKeyboard();
  } else {
    // Every byte is a key: no CR LF folding and no Ctrl+Z as the end.
    _setmode(_fileno(stdin), _O_BINARY);
  }
}

std::uint8_t readKey() {
  screen.flush();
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
  screen.flush();
  const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || screen.failed();
  restoreConsole();
  return failed ? 1 : 0;
}
