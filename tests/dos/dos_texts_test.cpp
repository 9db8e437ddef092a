// The examples of the DOS texts (README.TXT, TESKARO.TXT, UNTESKAR.TXT), run
// at DOSBox's prompt: KEYS.COM puts the keys of each example's command lines,
// and of a session its keys too, into the BIOS keyboard buffer, a shell of
// its own reads them from the keyboard as a user's typing, and SCREEN.COM
// then writes the text screen, whose rows must be the block's. All examples
// run in one DOSBox start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "console/pc_keyboard.h"
#include "dos_box.h"
#include "examples.h"
#include "process.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRows = 25;
constexpr int kColumns = 80;
const char kExit[] = "EXIT";

// The word the BIOS keeps for a key that types `c` on a US keyboard; Enter
// and Ctrl+J for a carriage return and a line feed.
bool biosWord(char c, std::string& words) {
  PcKey key{};
  bool shifted = false;
  PcCode code{};
  if (c == '\r') {
    code = pcCode(PcKey::kEnter, 0);
  } else if (c == '\n') {
    if (!keyOfCharacter('j', key, shifted)) return false;
    code = pcCode(key, modifier::kCtrl);
  } else {
    if (!keyOfCharacter(static_cast<std::uint8_t>(c), key, shifted)) return false;
    code = pcCode(key, shifted ? modifier::kShift : 0);
  }
  words += static_cast<char>(code.character);
  words += static_cast<char>(code.scan);
  return true;
}

// What is typed at the prompt for an example: a CLS that leaves the block at
// the top of the screen, its command lines, a session's keys, and EXIT.
std::string typedFor(const texts::Example& example, const std::string& prompt) {
  std::string keys = "CLS\r";
  for (const std::string& line : example.lines) {
    if (line.compare(0, prompt.size(), prompt) == 0) keys += line.substr(prompt.size()) + "\r";
  }
  texts::Session session;
  if (texts::sessionOf(example, prompt, session)) keys += session.keys;
  return keys + kExit + "\r";
}

std::string screenFile(size_t index) {
  return "SCR" + std::to_string(index + 1) + ".BIN";
}

// The rows of a screen that SCREEN.COM wrote, without their trailing spaces.
texts::Lines screenRows(const std::string& cells) {
  texts::Lines rows;
  for (int row = 0; row < kRows && cells.size() >= 2u * kRows * kColumns; ++row) {
    std::string text;
    for (int column = 0; column < kColumns; ++column) {
      text += cells[2 * static_cast<size_t>(row * kColumns + column)];
    }
    text.erase(text.find_last_not_of(' ') + 1);
    rows.push_back(text);
  }
  return rows;
}

TEST(DosTexts, EveryExampleShowsWhatTheProgramsWrite) {
  std::string error;
  const fs::path work = dosbox::makeWorkFolder("teskaro-dos-texts", error);
  ASSERT_FALSE(work.empty()) << error;
  for (const char* helper : {"KEYS.COM", "SCREEN.COM"}) {
    fs::copy_file(fs::path(TESKARO_DOS_HELPERS) / helper, work / helper);
  }
  const std::string prompt = texts::promptOf("dos");
  const std::vector<texts::Example> examples = texts::examples("dos");
  // Without ECHO OFF this batch's own commands would show on the screen.
  std::string batch = "@ECHO OFF\n";
  for (size_t i = 0; i < examples.size(); ++i) {
    std::string words;
    for (char c : typedFor(examples[i], prompt)) {
      ASSERT_TRUE(biosWord(c, words)) << examples[i].where << ": no PC key types " << c;
    }
    const std::string keys = "K" + std::to_string(i + 1) + ".BIN";
    writeFile(work / keys, words);
    batch += "KEYS.COM " + keys + "\nCOMMAND\nSCREEN.COM > " + screenFile(i) + "\n";
  }
  ASSERT_TRUE(dosbox::run(work, batch, error)) << error;

  for (size_t i = 0; i < examples.size(); ++i) {
    SCOPED_TRACE(examples[i].where);
    const texts::Lines rows = screenRows(readFile(work / screenFile(i)));
    ASSERT_EQ(rows.size(), static_cast<size_t>(kRows)) << "no screen for this example";
    // From the first row that is not blank (DOSBox's prompt after CLS comes
    // a row down), the block, then nothing but the blank rows a DOS prompt
    // leaves before the EXIT typed last.
    size_t top = 0;
    while (top < rows.size() && rows[top].empty()) ++top;
    size_t next = std::min(rows.size(), top + examples[i].lines.size());
    const texts::Lines shown(rows.begin() + static_cast<long>(top),
                             rows.begin() + static_cast<long>(next));
    EXPECT_EQ(texts::joined(shown), texts::joined(examples[i].lines));
    while (next < rows.size() && rows[next].empty()) ++next;
    EXPECT_EQ(next < rows.size() ? rows[next] : "", prompt + kExit) << "rows after the block";
  }
  fs::remove_all(work);
}

}  // namespace
