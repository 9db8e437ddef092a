// The examples that the users' texts show (README, both manual pages, each
// package's README), taken from the texts as each platform's users read
// them, for the tests that run them against the programs.
#pragma once

#include <string>
#include <vector>

namespace texts {

using Lines = std::vector<std::string>;

struct Example {
  std::string where;  // the text, and the block's first line
  Lines lines;        // without line ends and without the block's indent
};

// The prompt that starts a platform's command lines: "$ " or "C:\>".
std::string promptOf(const std::string& platform);

// Every block of the texts of `platform` (posix, dos or windows) that starts
// with a command at the prompt: the texts tools/platform_text.sh renders for
// it (the README once for each package its text.sh names), and for posix
// README.md too. A text that renders with an error, or
// that shows no example, fails the test that asks.
std::vector<Example> examples(const std::string& platform);

// A block that starts a program alone and runs nothing else is a session at
// the keyboard: the keys typed are the ones the block shows echoed after the
// program's prompt, and the key that ends an entry early when they are fewer
// than the entry takes (Enter for the encoder, Ctrl+J for the decoder).
struct Session {
  std::string program;  // as the block starts it
  std::string keys;
};
bool sessionOf(const Example& example, const std::string& prompt, Session& session);

// The lines, each with a line end.
std::string joined(const Lines& lines);

}  // namespace texts
