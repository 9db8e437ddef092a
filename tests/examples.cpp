/*
 * Gathers the examples that the users' texts show and works out what a user types for one. For a
 * platform, each text is rendered by bash, split into lines and searched for blocks that start at
 * the prompt; README.md alone is read as it lies and searched by its fences. A text that fails to
 * render or shows nothing is reported through EXPECT, so the search goes on with the next one. A
 * block found this way can then go to sessionOf, which relies on its first line starting with the
 * prompt.
 */
#include "examples.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "process.h"

namespace texts {

namespace {

bool startsWith(const std::string& line, const std::string& start) {
  return line.compare(0, start.size(), start) == 0;
}

// DOS and Windows texts end their lines with CR LF.
Lines splitLines(const std::string& text) {
  // A last line without a line end still counts, and a final line end adds no empty line: "a\r\nb"
  // and "a\r\nb\r\n" both give "a" and "b".
  Lines lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// A blank line gives its whole length, which is how indentedExamples tells it from text. Only
// spaces count as indent.
size_t indentOf(const std::string& line) {
  const size_t text = line.find_first_not_of(' ');
  return text == std::string::npos ? line.size() : text;
}

// Markdown: a fenced block whose first line is a command.
std::vector<Example> fencedExamples(const std::string& name, const Lines& lines,
                                    const std::string& prompt) {
  std::vector<Example> found;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!startsWith(lines[i], "```")) continue;
    Lines block;
    // Moves the outer index on to the closing fence; left for the outer loop to meet, that fence
    // would open a block of its own.
    for (++i; i < lines.size() && !startsWith(lines[i], "```"); ++i) block.push_back(lines[i]);
    if (!block.empty() && startsWith(block[0], prompt))
      found.push_back({name + ": " + block[0], block});
  }
  return found;
}

// Plain text: a command line starts a block, which goes on over blank lines
// and lines indented as far, and ends before its trailing blank lines.
std::vector<Example> indentedExamples(const std::string& name, const Lines& lines,
                                      const std::string& prompt) {
  std::vector<Example> found;
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t indent = indentOf(lines[i]);
    if (indent == lines[i].size() || !startsWith(lines[i].substr(indent), prompt)) continue;
    // The command line goes in first and is not empty, so dropping the trailing blank lines stops
    // there at the latest.
    Lines block;
    for (; i < lines.size(); ++i) {
      const bool blank = indentOf(lines[i]) == lines[i].size();
      if (!blank && indentOf(lines[i]) < indent) break;
      // Deeper lines keep their extra spaces: under an indent of 4, a line indented by 6 keeps 2.
      // A blank line may be shorter than the indent, where substr would throw.
      block.push_back(blank ? "" : lines[i].substr(indent));
    }
    while (block.back().empty()) block.pop_back();
    // The line that ended the block may itself be a command with a smaller indent, so the outer
    // loop's step must land on it again.
    --i;
    found.push_back({name + ": " + block[0], block});
  }
  return found;
}

std::string sourceFile(const char* path) {
  return std::string(TESKARO_SOURCE) + "/" + path;
}

std::string rendered(const std::string& platform, const char* path, const std::string& package) {
  std::vector<std::string> args = {sourceFile("tools/platform_text.sh"), platform, TESKARO_VERSION,
                                   sourceFile(path)};
  if (!package.empty()) args.push_back(package);
  const Finished run = runPiped("bash", "", args);
  // EXPECT, since ASSERT cannot be used in a function that returns a value; the caller gets
  // whatever was written.
  EXPECT_EQ(run.exitCode, 0) << path << " does not render for " << platform << " " << package
                             << ": " << run.err;
  return run.out;
}

// The packages whose READMEs differ, as the platform's text.sh names them;
// one unnamed package when they do not.
std::vector<std::string> packagesOf(const std::string& platform) {
  // The second "bash" becomes $0 and the path $1. Emptying the array first lets a text.sh that
  // names no packages print one blank line, which is skipped below.
  const Finished run =
      runPiped("bash", "",
               {"-c",
                "text_platform= && text_packages=() && source \"$1\" && printf '%s\\n' "
                "\"${text_packages[@]}\"",
                "bash", sourceFile(("packaging/" + platform + "/text.sh").c_str())});
  EXPECT_EQ(run.exitCode, 0) << platform << "'s text.sh: " << run.err;
  std::vector<std::string> packages;
  for (const std::string& line : splitLines(run.out)) {
    if (!line.empty()) packages.push_back(line);
  }
  // The unnamed package makes examples() render the README once, with no package argument.
  if (packages.empty()) packages.emplace_back();
  return packages;
}

struct Program {
  const char* names[3];  // as POSIX, DOS and Windows start it
  size_t keys;           // how many keys an entry takes at most
  char earlyEnd;         // the key that ends it sooner
};

const Program kPrograms[] = {{{"teskaro", "TESKARO", "teskaro"}, 15, '\r'},
                             {{"unteskaro", "UNTESKAR", "unteskaro"}, 32, '\n'}};

// Matches the whole command, so one with arguments or a redirection finds nothing and is no
// session.
const Program* programNamed(const std::string& name) {
  for (const Program& program : kPrograms) {
    if (std::find(std::begin(program.names), std::end(program.names), name) !=
        std::end(program.names)) {
      return &program;
    }
  }
  return nullptr;
}

}  // namespace

std::string promptOf(const std::string& platform) {
  return platform == "posix" ? "$ " : "C:\\>";
}

std::vector<Example> examples(const std::string& platform) {
  const std::string prompt = promptOf(platform);
  std::vector<Example> found;
  if (platform == "posix") {
    found = fencedExamples("README.md", splitLines(readFile(sourceFile("README.md"))), prompt);
    EXPECT_FALSE(found.empty()) << "README.md shows no example";
  }
  for (const char* path : {"encoder/teskaro.1", "decoder/unteskaro.1"}) {
    const std::vector<Example> more =
        indentedExamples(path, splitLines(rendered(platform, path, "")), prompt);
    EXPECT_FALSE(more.empty()) << path << " shows no example for " << platform;
    found.insert(found.end(), more.begin(), more.end());
  }
  // Every package's README, each as its users read it.
  for (const std::string& package : packagesOf(platform)) {
    const std::string name =
        "packaging/README.in" + (package.empty() ? std::string() : " (" + package + ")");
    const std::vector<Example> more = indentedExamples(
        name, splitLines(rendered(platform, "packaging/README.in", package)), prompt);
    EXPECT_FALSE(more.empty()) << name << " shows no example for " << platform;
    found.insert(found.end(), more.begin(), more.end());
  }
  return found;
}

bool sessionOf(const Example& example, const std::string& prompt, Session& session) {
  const Lines& lines = example.lines;
  // A block runs on over further commands at the same indent, so a second prompt can stand in it.
  for (size_t i = 1; i < lines.size(); ++i) {
    if (startsWith(lines[i], prompt)) return false;
  }
  const Program* program = programNamed(lines[0].substr(prompt.size()));
  if (program == nullptr) return false;
  session.program = lines[0].substr(prompt.size());
  session.keys.clear();
  for (size_t i = 1; i < lines.size(); ++i) {
    // The first ": " ends the program's prompt; later ones belong to the keys. With none in the
    // block, the keys stay empty.
    const size_t echo = lines[i].find(": ");
    if (echo == std::string::npos) continue;
    session.keys = lines[i].substr(echo + 2);
    break;
  }
  // For the encoder, "fred" is 4 keys of 15 and becomes "fred\r"; a full 15 get no end key.
  if (session.keys.size() < program->keys) session.keys += program->earlyEnd;
  return true;
}

std::string joined(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace texts
