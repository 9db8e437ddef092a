// The examples that the users' texts show, run against the programs: README,
// both manual pages and the package README as a Linux user reads them. A
// block of commands runs in a shell and its transcript must be the block
// byte for byte; a session at the keyboard is typed into a pseudo-terminal,
// and the screen it leaves must be the block row for row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "examples.h"
#include "process.h"

namespace {

using texts::Lines;

const char kPrompt[] = "$ ";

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
    if (line.compare(0, 2, kPrompt) != 0) continue;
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

// The screen of a session, below the command line that started it.
Lines sessionScreen(const Lines& lines, const texts::Session& session) {
  // A terminal that answers as xterm did, so that no run waits out the wait
  // for an answer; where keys cannot go back, nothing is asked.
  std::string why;
  const bool asked = keysGoBackAtTheTerminal(why);
  JobOptions options;
  if (asked) options.answering = &kXterm;
  TerminalJob job(programsFolder(TESKARO_BUILT_FOLDER) + "/" + session.program, options);
  EXPECT_TRUE(job.waitForRaw(true));
  if (asked) EXPECT_TRUE(job.waitFor(kXterm.modesOn)) << "no answer read before the keys";
  job.type(session.keys);
  Lines screen = screenOf(job.finish().out);
  screen.insert(screen.begin(), lines[0]);
  return screen;
}

TEST(Texts, EveryExampleShowsWhatTheProgramsWrite) {
  for (const texts::Example& example : texts::examples("posix")) {
    SCOPED_TRACE(example.where);
    texts::Session session;
    if (texts::sessionOf(example, kPrompt, session)) {
      EXPECT_EQ(texts::joined(sessionScreen(example.lines, session)), texts::joined(example.lines));
    } else {
      EXPECT_EQ(transcriptOf(example.lines), texts::joined(example.lines));
    }
  }
}

}  // namespace
