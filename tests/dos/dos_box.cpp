/*
 * Builds a throwaway folder holding the DOS programs, then runs one batch in it through a headless
 * DOSBox started from the shell. A caller makes the folder first, adds its input files, passes the
 * same path to run, reads the results there and removes the folder itself.
 */
#include "dos_box.h"

#include <unistd.h>

#include <cstdlib>

#include "process.h"

namespace fs = std::filesystem;

namespace dosbox {

fs::path makeWorkFolder(const std::string& name, std::string& error) {
  const std::string dosDir = programsFolder(TESKARO_DOS_PROGRAMS);
  const char* const programs[] = {"TESKARO.COM", "UNTESKAR.COM"};
  for (const char* com : programs) {
    if (!fs::exists(fs::path(dosDir) / com)) {
      error = std::string("no ") + com + " in " + dosDir;
      return {};
    }
  }
  // The process id keeps concurrent runners apart; the removal clears what an earlier process with
  // the same id left.
  fs::path work = fs::temp_directory_path() / (name + "-" + std::to_string(getpid()));
  fs::remove_all(work);
  fs::create_directories(work / "home");
  for (const char* com : programs) fs::copy_file(fs::path(dosDir) / com, work / com);
  return work;
}

// DOSBox keeps its autoexec small, so the cases go into a batch file of
// their own.
bool run(const fs::path& work, const std::string& batch, std::string& error) {
  std::string lines;
  for (char c : batch) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  writeFile(work / "CASES.BAT", lines);
  // CALL brings control back here when the batch ends; without it the exit line would not be
  // reached.
  writeFile(work / "dosbox.conf", readFile(TESKARO_DOSBOX_CONFIG) + "[autoexec]\nmount c \"" +
                                      work.string() + "\"\nc:\nCALL CASES.BAT\nexit\n");
  const std::string command = "cd '" + work.string() + "' && HOME='" + (work / "home").string() +
                              "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 dosbox "
                              "-conf dosbox.conf >dosbox.log 2>&1 </dev/null";
  if (std::system(command.c_str()) == 0) return true;
  error = "DOSBox failed or timed out:\n" + readFile(work / "dosbox.log");
  return false;
}

std::string testName(size_t index, const std::string& name) {
  // The '_' here means test.back() always has a character to look at: index 0 with "ESC [2J" gives
  // 1_ESC_2J.
  std::string test = std::to_string(index + 1) + "_";
  for (char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (plain) {
      test += c;
    } else if (test.back() != '_') {
      test += '_';
    }
  }
  return test;
}

}  // namespace dosbox
