// Runs a program at this console with another output code page than the PC's
// (850) and escape sequences turned on, then writes what the program left in
// the console's cells, read back from the console itself, and the output code
// page before and after:
//   screen.exe CELLS_FILE PROGRAM [ARGUMENT...]
// The cells are the rows from where the program started to where the cursor
// ended, in UTF-8, without the blanks at the end of each row.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr UINT kOtherCodePage = 850;

std::string utf8(const std::wstring& text) {
  std::string out;
  for (const wchar_t unit : text) {
    const auto c = static_cast<unsigned>(unit);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::wstring row(HANDLE screen, SHORT y, SHORT width) {
  std::wstring cells(static_cast<size_t>(width), L' ');
  DWORD read = 0;
  ReadConsoleOutputCharacterW(screen, cells.data(), static_cast<DWORD>(width), COORD{0, y}, &read);
  cells.resize(read);
  while (!cells.empty() && cells.back() == L' ') cells.pop_back();
  return cells;
}

bool runToEnd(const std::string& commandLine) {
  // CreateProcessA may write into the command line it is given.
  std::string line = commandLine;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                     &process) == 0) {
    return false;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const HANDLE screen = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(screen, &info) == 0) return 2;
  const SHORT top = info.dwCursorPosition.Y;
  SetConsoleOutputCP(kOtherCodePage);
  // As Windows Terminal sets the console up, where an escape sequence that
  // reached it would be obeyed (wine's console window draws one instead).
  DWORD mode = 0;
  if (GetConsoleMode(screen, &mode) != 0) {
    SetConsoleMode(screen, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
  const UINT before = GetConsoleOutputCP();

  std::string commandLine = argv[2];
  for (int i = 3; i < argc; ++i) commandLine += std::string(" ") + argv[i];
  if (!runToEnd(commandLine)) return 2;

  const UINT after = GetConsoleOutputCP();
  GetConsoleScreenBufferInfo(screen, &info);
  std::string report;
  for (SHORT y = top; y <= info.dwCursorPosition.Y; ++y) {
    report += utf8(row(screen, y, info.dwSize.X)) + "\n";
  }
  report += "output code page " + std::to_string(before) + " before, " + std::to_string(after) +
            " after\n";
  std::FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr) return 2;
  std::fwrite(report.data(), 1, report.size(), file);
  return std::fclose(file) == 0 ? 0 : 2;
}
