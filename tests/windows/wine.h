// Wine for the Windows runners: a prefix of the runner's own for the life of
// the test process, and where the programs and the test helpers are.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace wine {

// teskaro.exe or unteskaro.exe under test: those of the Windows build, or of
// the folder TESKARO_PROGRAMS names (a release's).
std::string programPath(const std::string& exe);
// A helper of the tests, built beside the programs (code_page.exe, screen.exe).
std::string helperPath(const std::string& exe);

// Makes the prefix in a fresh folder and sets WINEPREFIX and WINEDEBUG for
// this process and everything it starts; its server is kept up from the
// start, so that each later program starts in milliseconds. False when wine
// could not start.
bool startPrefix();
// Stops only this prefix's server, and with it the programs it still runs,
// and removes the folder.
void stopPrefix();

// The prefix as a test environment: up before the first test, gone after
// the last. A runner that needs its X display first calls startPrefix itself.
class Prefix : public testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace wine
