// The typed-key cases at a Linux terminal: keys as a terminal sends them
// into a pseudo-terminal, standard output into a file as in
// `teskaro > out.txt`, and what is left afterwards for the shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "process.h"
#include "typed_cases.h"

namespace {

// What xterm sends for each named key (the keypad's arrows in application
// mode; the erase key as DEL, a pseudo-terminal's default).
const std::map<std::string, std::string>& terminalBytes() {
  static const std::map<std::string, std::string> bytes = {
      {"Enter", "\r"},
      {"Backspace", "\x7f"},
      {"Tab", "\t"},
      {"Escape", "\x1b"},
      {"Delete", "\x1b[3~"},
      {"Up", "\x1b[A"},
      {"KP_Up", "\x1bOA"},
      {"F1", "\x1bOP"},
      {"F12", "\x1b[24~"},
      {"Ctrl+C", "\x03"},
      {"Ctrl+J", "\n"},
      {"Ctrl+S", "\x13"},
      {"Ctrl+Z", "\x1a"},
      {"Ctrl+@", std::string(1, '\0')},
      {"Alt+A",
       "\x1b"
       "a"},
      {"Alt+B",
       "\x1b"
       "b"},
      {"é", "\xC3\xA9"},
      {"α", "\xCE\xB1"},
  };
  return bytes;
}

TEST(TypedKeys, AtALinuxTerminal) {
  for (const TypedCase& typed : typedCases()) {
    SCOPED_TRACE(typed.name);
    char path[] = "/tmp/teskaro-typed-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    JobOptions options;
    options.stdoutPath = path;
    TerminalJob job(typed.program == Program::kEncoder ? TESKARO_PATH : UNTESKARO_PATH, options);
    ASSERT_TRUE(job.waitForRaw(true));
    std::size_t escapes = 0;
    for (const std::string& key : typed.keys) {
      const auto known = terminalBytes().find(key);
      if (known == terminalBytes().end()) {
        ASSERT_EQ(key.size(), 1u) << "no terminal form for " << key;
        job.type(key);
        continue;
      }
      job.type(known->second);
      if (key != "Escape") continue;
      // A lone Escape is told from a sequence by the pause after it: the
      // next key waits until the program has taken it.
      ++escapes;
      ASSERT_TRUE(eventually(5000, [&] {
        const std::string out = readFile(path);
        return static_cast<std::size_t>(std::count(out.begin(), out.end(), '\x1b')) >= escapes;
      }));
    }
    const Finished run = job.finish();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(readFile(path), typed.expected);
    EXPECT_EQ(job.leftover(), typed.left) << "left for the shell";
    EXPECT_TRUE(sameSettings(job.settings(), job.original()));
    std::remove(path);
  }
}

}  // namespace
