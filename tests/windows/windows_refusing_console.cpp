// Runs a program with a console handle in place of one of its standard
// handles, one that the console has a mode for but that refuses what the
// program asks of it, and writes how the program ended:
//   refusing.exe input OUT_FILE PROGRAM [ARGUMENT...]
//     standard input the console's screen, which gives no key events, and
//     standard output OUT_FILE;
//   refusing.exe output OUT_FILE PROGRAM [ARGUMENT...]
//     standard output the console's keyboard, which takes no text, and
//     standard input NUL; OUT_FILE stays empty.
// "exit status N", or "did not end" when the program still ran after 20
// seconds (it is then ended).
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr DWORD kRunLimitMs = 20000;

HANDLE openInherited(const char* name, DWORD creation) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     &inherit, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const bool input = std::strcmp(argv[1], "input") == 0;
  const HANDLE file = openInherited(argv[2], CREATE_ALWAYS);
  const HANDLE refusing = openInherited(input ? "CONOUT$" : "CONIN$", OPEN_EXISTING);
  const HANDLE nothing = openInherited("NUL", OPEN_EXISTING);
  if (file == INVALID_HANDLE_VALUE || refusing == INVALID_HANDLE_VALUE ||
      nothing == INVALID_HANDLE_VALUE) {
    return 2;
  }
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input ? refusing : nothing;
  startup.hStdOutput = input ? file : refusing;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);

  std::string commandLine = argv[3];
  for (int i = 4; i < argc; ++i) commandLine += std::string(" ") + argv[i];
  PROCESS_INFORMATION process = {};
  if (CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                     &startup, &process) == 0) {
    return 2;
  }
  if (WaitForSingleObject(process.hProcess, kRunLimitMs) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 3);
    std::printf("did not end\n");
    return 0;
  }
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  std::printf("exit status %lu\n", static_cast<unsigned long>(status));
  return 0;
}
