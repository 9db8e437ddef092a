// The table of terminals: each row is found by its own TERM and by its own
// answer, and no other row takes them; every terminal typed into that
// answered is a row of its own, not a catch-all.
#include "console/posix/terminals.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "posix/terminal_keys.h"

namespace {

TEST(Terminals, EachRowIsFoundByItsTermAndItsAnswer) {
  const TerminalRows rows = terminalRows();
  for (const Terminal* row = rows.begin; row != rows.end; ++row) {
    SCOPED_TRACE(row->name);
    if (row->term[0] != '\0') {
      EXPECT_EQ(terminalOfTerm(row->term, false), row);
      EXPECT_EQ(terminalOfTerm((std::string(row->term) + "-256color").c_str(), false), row);
      EXPECT_NE(terminalOfTerm((std::string(row->term) + "x").c_str(), false), row)
          << "only the name and its variants";
    }
    if (row->termInTmux[0] != '\0') {
      EXPECT_EQ(terminalOfTerm(row->termInTmux, true), row);
      EXPECT_NE(terminalOfTerm(row->termInTmux, false), row) << "outside tmux, another's";
    }
    if (row->answer.kind == kNoAnswer) continue;
    EXPECT_EQ(terminalOfAnswer(row->answer.kind, row->answer.first), row);
    EXPECT_EQ(terminalOfAnswer(row->answer.kind, row->answer.last), row);
    EXPECT_FALSE(row->mute()) << "asked, yet nothing may be written to it";
  }
  EXPECT_EQ(terminalOfTerm(nullptr, false), nullptr);
}

// What the terminals typed into answered names each of them: no answer of
// one falls into another's row.
TEST(Terminals, EveryRecordedAnswerIsItsTerminalsRow) {
  struct Named {
    const char* recorded;  // the recording's name for it
    const char* row;
  };
  const Named names[] = {
      {"xterm", "xterm"},
      {"xterm, metaSendsEscape", "xterm"},
      {"kitty", "kitty"},
      {"foot, TERM=xterm-256color", "foot"},
      {"konsole", "konsole"},
      {"lxterminal (VTE)", "VTE terminals"},
      {"mlterm", "mlterm"},
      {"qterminal", "qterminal"},
      {"rxvt-unicode", "rxvt-unicode"},
      {"screen in xterm", "GNU screen"},
      {"terminology", "terminology"},
      {"tmux in xterm", "tmux"},
      {"zutty", "zutty"},
      {"alacritty", "alacritty"},
      {"pterm (PuTTY)", "PuTTY"},
      {"xfce4-terminal (VTE)", "VTE terminals"},
      {"mate-terminal (VTE)", "VTE terminals"},
      {"sakura (VTE)", "VTE terminals"},
      {"terminator (VTE)", "VTE terminals"},
      {"tilix (VTE)", "VTE terminals"},
      {"gnome-terminal (VTE)", "VTE terminals"},
      {"termit (VTE)", "VTE terminals"},
      // It answers as qterminal, whose emulator it shares, and sends its keys
      // but for those that either keeps for itself.
      {"cool-retro-term", "qterminal"},
  };
  int answered = 0;
  for (const RecordedKey& key : recordedKeys()) {
    if (key.answerKind < 0 || key.key != "F1") continue;
    SCOPED_TRACE(key.describe());
    ++answered;
    const Terminal* row = terminalOfAnswer(key.answerKind, key.answerVersion);
    ASSERT_NE(row, nullptr) << "an answer no row holds";
    bool named = false;
    for (const Named& name : names) {
      named = named || (key.terminal == name.recorded && std::string(row->name) == name.row);
    }
    EXPECT_TRUE(named) << "taken for " << row->name;
  }
  EXPECT_GT(answered, 0);
}

// The manual pages' section on the terminal names each row in an item of
// its own, and names no terminal that is not a row.
TEST(Terminals, TheManualPagesNameEveryRow) {
  std::ifstream section(TERMINAL_SECTION_PATH);
  ASSERT_TRUE(section) << TERMINAL_SECTION_PATH;
  std::set<std::string> named;
  for (std::string line; std::getline(section, line);) {
    if (line.rfind(".It ", 0) != 0) continue;
    std::string item = line.substr(4);
    if (item.size() > 1 && item.front() == '"') item = item.substr(1, item.size() - 2);
    // "a, b and c" or "a, and b": one name each.
    for (std::size_t at = 0; at <= item.size();) {
      std::size_t end = item.find(", ", at);
      if (end == std::string::npos) end = item.size();
      std::string part = item.substr(at, end - at);
      if (part.rfind("and ", 0) == 0) part = part.substr(4);
      named.insert(part);
      at = end + 2;
    }
  }
  std::set<std::string> rows;
  const TerminalRows all = terminalRows();
  for (const Terminal* row = all.begin; row != all.end; ++row) {
    rows.insert(row->name);
    EXPECT_EQ(named.count(row->name), 1u) << row->name << " has no item of its own";
  }
  const std::set<std::string> noRow = {"mosh", "any answer no row holds", "no terminal named"};
  for (const std::string& name : named) {
    EXPECT_TRUE(rows.count(name) == 1 || noRow.count(name) == 1) << name << " is no row";
  }
}

}  // namespace
