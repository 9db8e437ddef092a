// The examples that the users' texts show, run against the programs: README,
// both manual pages and the package README as a Linux user reads them
// (rendered by tools/platform_text.sh, as the release renders them). A block
// of commands runs in a shell and its transcript must be the block byte for
// byte; a block that starts a program alone is a session at a terminal,
// typed with the keys its echo shows, and its screen must be the block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process.h"

namespace {

using Lines = std::vector<std::string>;

struct Example {
  std::string where;  // the text, and the block's first line
  Lines lines;
};

const char kCommand[] = "$ ";

bool startsWith(const std::string& line, const std::string& start) {
  return line.compare(0, start.size(), start) == 0;
}

Lines splitLines(const std::string& text) {
  Lines lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

size_t indentOf(const std::string& line) {
  const size_t text = line.find_first_not_of(' ');
  return text == std::string::npos ? line.size() : text;
}

// Markdown: a fenced block whose first line is a command.
std::vector<Example> fencedExamples(const std::string& name, const Lines& lines) {
  std::vector<Example> examples;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!startsWith(lines[i], "```")) continue;
    Lines block;
    for (++i; i < lines.size() && !startsWith(lines[i], "```"); ++i) block.push_back(lines[i]);
    if (!block.empty() && startsWith(block[0], kCommand)) {
      examples.push_back({name + ": " + block[0], block});
    }
  }
  return examples;
}

// Plain text: a command line starts a block, which goes on over blank lines
// and lines indented as far, and ends before its trailing blank lines.
std::vector<Example> indentedExamples(const std::string& name, const Lines& lines) {
  std::vector<Example> examples;
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t indent = indentOf(lines[i]);
    if (!startsWith(lines[i].substr(std::min(indent, lines[i].size())), kCommand)) continue;
    Lines block;
    for (; i < lines.size(); ++i) {
      const bool blank = indentOf(lines[i]) == lines[i].size();
      if (!blank && indentOf(lines[i]) < indent) break;
      block.push_back(blank ? "" : lines[i].substr(indent));
    }
    while (!block.empty() && block.back().empty()) block.pop_back();
    --i;
    examples.push_back({name + ": " + block[0], block});
  }
  return examples;
}

std::string sourceFile(const char* path) {
  return std::string(TESKARO_SOURCE) + "/" + path;
}

// The text as a Linux user gets it.
std::string rendered(const char* path) {
  const Finished run =
      runPiped("bash", "",
               {sourceFile("tools/platform_text.sh"), "posix", TESKARO_VERSION, sourceFile(path)});
  EXPECT_EQ(run.exitCode, 0) << path << " does not render: " << run.err;
  return run.out;
}

std::vector<Example> allExamples() {
  std::vector<Example> examples =
      fencedExamples("README.md", splitLines(readFile(sourceFile("README.md"))));
  for (const char* path : {"encoder/teskaro.1", "decoder/unteskaro.1", "packaging/README.in"}) {
    std::vector<Example> more = indentedExamples(path, splitLines(rendered(path)));
    EXPECT_FALSE(more.empty()) << path << " shows no example";
    examples.insert(examples.end(), more.begin(), more.end());
  }
  return examples;
}

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The transcript a shell's user sees: each command after its prompt, then
// what it wrote, standard error too; a result without a line end runs into
// the next prompt.
std::string transcriptOf(const Lines& lines) {
  std::string script = "export LC_ALL=C PATH=" + quoted(programsFolder(TESKARO_BUILT_FOLDER)) +
                       ":\"$PATH\"\nexec 2>&1\n";
  for (const std::string& line : lines) {
    if (!startsWith(line, kCommand)) continue;
    script += "printf '%s\\n' " + quoted(line) + "\n" + line.substr(2) + "\n";
  }
  return runPiped("bash", "", {"-c", script}).out;
}

// What a terminal shows, row by row without the blanks at a row's end, for
// what the programs write: the cells of UTF-8 characters, the carriage
// return, line feed, backspace and tab acting, escape sequences drawing
// nothing.
Lines screenOf(const std::string& bytes) {
  std::vector<std::vector<std::string>> cells(1);
  size_t row = 0;
  size_t column = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == 0x1b) {
      const bool csi = i + 1 < bytes.size() && bytes[i + 1] == '[';
      i += 1;
      if (csi) {
        while (i + 1 < bytes.size() && (bytes[i + 1] < 0x40 || bytes[i + 1] > 0x7e)) ++i;
        ++i;
      }
    } else if (c == '\r') {
      column = 0;
    } else if (c == '\n') {
      if (++row == cells.size()) cells.emplace_back();
    } else if (c == '\b') {
      column -= column > 0 ? 1 : 0;
    } else if (c == '\t') {
      column = (column / 8 + 1) * 8;
    } else if ((c & 0xc0) == 0x80 && column > 0) {
      cells[row][column - 1] += static_cast<char>(c);
    } else if (c >= 0x20) {
      if (cells[row].size() <= column) cells[row].resize(column + 1, " ");
      cells[row][column++] = std::string(1, static_cast<char>(c));
    }
  }
  Lines rows;
  for (const auto& line : cells) {
    std::string text;
    for (const std::string& cell : line) text += cell;
    text.erase(text.find_last_not_of(' ') + 1);
    rows.push_back(text);
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

struct Program {
  const char* name;
  size_t keys;           // how many keys an entry takes at most
  const char* earlyEnd;  // the key that ends it sooner
};

const Program kPrograms[] = {{"teskaro", 15, "\r"}, {"unteskaro", 32, "\n"}};

const Program* sessionProgram(const Lines& lines) {
  for (size_t i = 1; i < lines.size(); ++i) {
    if (startsWith(lines[i], kCommand)) return nullptr;
  }
  for (const Program& program : kPrograms) {
    if (lines[0] == kCommand + std::string(program.name)) return &program;
  }
  return nullptr;
}

// The screen of a session at a terminal: the keys are what the block shows
// echoed after the prompt, ended early when fewer than an entry takes.
Lines sessionScreen(const Program& program, const Lines& lines) {
  std::string keys;
  for (size_t i = 1; i < lines.size(); ++i) {
    const size_t prompt = lines[i].find(": ");
    if (prompt == std::string::npos) continue;
    keys = lines[i].substr(prompt + 2);
    break;
  }
  if (keys.size() < program.keys) keys += program.earlyEnd;
  TerminalJob job(programsFolder(TESKARO_BUILT_FOLDER) + "/" + program.name);
  EXPECT_TRUE(job.waitForRaw(true));
  job.type(keys);
  Lines screen = screenOf(job.finish().out);
  screen.insert(screen.begin(), lines[0]);
  return screen;
}

std::string joined(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(Texts, EveryExampleShowsWhatTheProgramsWrite) {
  for (const Example& example : allExamples()) {
    SCOPED_TRACE(example.where);
    const Program* program = sessionProgram(example.lines);
    if (program != nullptr) {
      EXPECT_EQ(joined(sessionScreen(*program, example.lines)), joined(example.lines));
    } else {
      EXPECT_EQ(transcriptOf(example.lines), joined(example.lines));
    }
  }
}

}  // namespace
