// The shared cases, run by the DOS programs inside DOSBox. All cases run in
// one DOSBox start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cases.h"
#include "dos_box.h"
#include "process.h"

namespace {

namespace fs = std::filesystem;

TEST(Dos, SharedCases) {
  std::string error;
  const fs::path work = dosbox::makeWorkFolder("teskaro-dos", error);
  ASSERT_FALSE(work.empty()) << error;

  const std::vector<Case>& cases = sharedCases();
  std::string batch;
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    writeFile(work / ("IN" + n + ".TXT"), cases[i].keys);
    std::string command = cases[i].program == Program::kEncoder ? "TESKARO.COM" : "UNTESKAR.COM";
    for (const std::string& arg : cases[i].args) command += " " + arg;
    // The redirection makes the status file whether or not the test holds,
    // so it is its contents that tell.
    batch.append(command).append(" < IN").append(n).append(".TXT > OUT").append(n).append(".TXT\n");
    batch += "IF ERRORLEVEL 1 ECHO failed > ST" + n + ".TXT\n";
  }
  ASSERT_TRUE(dosbox::run(work, batch, error)) << error;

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
