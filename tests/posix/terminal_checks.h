// What every run at a pseudo-terminal is checked for at its end.
#pragma once

#include <gtest/gtest.h>

#include "process.h"

// The terminal's settings as they were before the program started, whatever
// the run did to them and however it ended.
inline void expectRestored(const TerminalJob& job) {
  EXPECT_TRUE(sameSettings(job.settings(), job.original())) << "terminal left changed";
}
