// The examples of the Windows texts (README.txt, teskaro.txt, unteskaro.txt),
// run under wine in a folder that holds the programs: each command line by
// cmd, a session's keys into the program through a pipe, and the rows that
// cmd would show (the command after its prompt, what it wrote, the line end
// before the next prompt) must be the block's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "examples.h"
#include "process.h"
#include "wine.h"

namespace {

namespace fs = std::filesystem;

const testing::Environment* const kPrefix = testing::AddGlobalTestEnvironment(new wine::Prefix);

std::vector<std::string> words(const std::string& command) {
  std::vector<std::string> found;
  size_t start = 0;
  while (start < command.size()) {
    size_t end = command.find(' ', start);
    if (end == std::string::npos) end = command.size();
    if (end > start) found.push_back(command.substr(start, end - start));
    start = end + 1;
  }
  return found;
}

// What `command` writes, run in `folder`: a program with `keys` as its
// input, or anything else by cmd.
std::string written(const fs::path& folder, const std::string& command, const std::string& keys,
                    bool session) {
  std::vector<std::string> args = {"-c", "cd \"$0\" && exec wine \"$@\"", folder.string()};
  if (session) {
    args.push_back(command + ".exe");
  } else {
    args.insert(args.end(), {"cmd", "/c"});
    for (const std::string& word : words(command)) args.push_back(word);
  }
  return runPiped("sh", keys, args).out;
}

// The rows of what cmd shows, without their trailing blanks; the examples'
// bytes hold no control code but the line ends, so a stray one shows in its
// row.
texts::Lines rowsOf(const std::string& shown) {
  texts::Lines rows;
  size_t start = 0;
  while (start < shown.size()) {
    size_t end = shown.find("\r\n", start);
    if (end == std::string::npos) end = shown.size();
    std::string row = shown.substr(start, end - start);
    row.erase(row.find_last_not_of(' ') + 1);
    rows.push_back(row);
    start = end + 2;
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

TEST(WindowsTexts, EveryExampleShowsWhatTheProgramsWrite) {
  const fs::path folder = fs::temp_directory_path() / ("teskaro-texts-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const char* exe : {"teskaro.exe", "unteskaro.exe"}) {
    fs::copy_file(wine::programPath(exe), folder / exe);
  }
  const std::string prompt = texts::promptOf("windows");
  for (const texts::Example& example : texts::examples("windows")) {
    SCOPED_TRACE(example.where);
    texts::Session session;
    const bool typed = texts::sessionOf(example, prompt, session);
    std::string shown;
    for (const std::string& line : example.lines) {
      if (line.compare(0, prompt.size(), prompt) != 0) continue;
      shown += line + "\r\n" +
               written(folder, line.substr(prompt.size()), typed ? session.keys : "", typed) +
               "\r\n";
    }
    EXPECT_EQ(texts::joined(rowsOf(shown)), texts::joined(example.lines));
  }
  fs::remove_all(folder);
}

}  // namespace
