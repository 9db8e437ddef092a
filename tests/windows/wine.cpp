#include "wine.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "process.h"

namespace fs = std::filesystem;

namespace wine {

namespace {

std::string root;

// Quiet, and waited for.
bool run(const char* program, const char* argument) {
  const pid_t pid = fork();
  if (pid == 0) {
    execlp("sh", "sh", "-c", "exec \"$0\" \"$1\" >/dev/null 2>&1 </dev/null", program, argument,
           static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

}  // namespace

std::string programPath(const std::string& exe) {
  return programsFolder(TESKARO_WINDOWS_BUILD) + "/" + exe;
}

std::string helperPath(const std::string& exe) {
  return std::string(TESKARO_WINDOWS_BUILD) + "/" + exe;
}

bool startPrefix() {
  std::string pattern = (fs::temp_directory_path() / "teskaro-wine-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return false;
  root = pattern;
  setenv("WINEPREFIX", root.c_str(), 1);
  setenv("WINEDEBUG", "-all", 1);
  // Wine's console at a terminal draws in the locale's character set, and the
  // runners read what it draws as UTF-8.
  setenv("LC_ALL", "C.UTF-8", 1);
  // Kept up for a while after its last program rather than for good, so that a
  // runner killed before stopPrefix (a ctest time-out) leaves no server behind.
  return run("wineserver", "-p30") && run("wineboot", "-i");
}

void stopPrefix() {
  if (root.empty()) return;
  run("wineserver", "-k");
  fs::remove_all(root);
  root.clear();
}

void Prefix::SetUp() {
  ASSERT_TRUE(startPrefix()) << "wine could not make its prefix";
}

void Prefix::TearDown() {
  stopPrefix();
}

}  // namespace wine
