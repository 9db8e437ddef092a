// The shared cases, run by the DOS programs inside DOSBox. The folder that
// holds TESKARO.COM and UNTESKAR.COM comes in TESKARO_DOS_DIR. All cases run
// in one DOSBox start, since each start costs most of a second.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cases.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

const char* const kConfig =
    "[sdl]\noutput=surface\n[cpu]\ncore=normal\ncycles=max\n[mixer]\nnosound=true\n"
    "[midi]\nmpu401=none\nmididevice=none\n[sblaster]\nsbtype=none\n[gus]\ngus=false\n"
    "[speaker]\npcspeaker=false\n[dos]\nxms=false\nems=false\numb=false\n";

TEST(Dos, SharedCases) {
  const char* dosDir = std::getenv("TESKARO_DOS_DIR");
  ASSERT_NE(dosDir, nullptr) << "set TESKARO_DOS_DIR to the folder with the .COM programs";
  const fs::path work = fs::temp_directory_path() / ("teskaro-dos-" + std::to_string(getpid()));
  fs::remove_all(work);
  fs::create_directories(work / "home");
  for (const char* com : {"TESKARO.COM", "UNTESKAR.COM"}) {
    fs::copy_file(fs::path(dosDir) / com, work / com);
  }

  const std::vector<Case>& cases = sharedCases();
  std::string autoexec = "[autoexec]\nmount c \"" + work.string() + "\"\nc:\n";
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    writeFile(work / ("IN" + n + ".TXT"), cases[i].keys);
    std::string command = cases[i].program == Program::kEncoder ? "TESKARO.COM" : "UNTESKAR.COM";
    for (const std::string& arg : cases[i].args) command += " " + arg;
    // The redirection makes the status file whether or not the test holds,
    // so it is its contents that tell.
    autoexec += command + " < IN" + n + ".TXT > OUT" + n + ".TXT\n";
    autoexec += "IF ERRORLEVEL 1 ECHO failed > ST" + n + ".TXT\n";
  }
  autoexec += "exit\n";
  writeFile(work / "dosbox.conf", std::string(kConfig) + autoexec);

  const std::string run = "cd '" + work.string() + "' && HOME='" + (work / "home").string() +
                          "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 dosbox "
                          "-conf dosbox.conf >dosbox.log 2>&1 </dev/null";
  ASSERT_EQ(std::system(run.c_str()), 0) << readFile(work / "dosbox.log");

  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const std::string n = std::to_string(i + 1);
    ASSERT_TRUE(fs::exists(work / ("OUT" + n + ".TXT"))) << "DOSBox did not run case " << n;
    EXPECT_EQ(readFile(work / ("OUT" + n + ".TXT")), withCrLf(cases[i].expected));
    EXPECT_EQ(readFile(work / ("ST" + n + ".TXT")), "") << "exit status not 0";
  }
  fs::remove_all(work);
}

}  // namespace
