// What the DOS programs leave on the text screen, in DOSBox: after each case
// SCREEN.COM writes the 80 x 25 cells of the screen (character, attribute)
// and the cursor into a file, and the rows are compared with what a PC
// shows. DOSBox's console obeys ANSI escape sequences, as ANSI.SYS does, so
// a byte that reached it as a command would show here as a cleared screen
// or a missing line. The helpers are assembled with this runner. All cases run in one DOSBox start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cases.h"
#include "dos_box.h"
#include "process.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRows = 25;
constexpr int kColumns = 80;
// The attribute that CLS leaves: light grey on black.
constexpr unsigned char kGrey = 0x07;

// One program run of a case, its keys from a file or, typed, put into the
// BIOS keyboard buffer as (character, scan code) pairs.
struct Run {
  const char* program;
  std::string keys;
  bool typed = false;
};

struct ScreenCase {
  const char* name;
  // Batch lines after CLS, before the programs run.
  std::vector<std::string> before;
  std::vector<Run> runs;
  // The rows from the top, without their trailing spaces; rows not listed are
  // blank. A glyph stands as its code page 437 byte.
  std::vector<std::string> rows;
  int cursorRow;
  int cursorColumn;
};

std::vector<std::string> echoLines(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i)
    lines.push_back("ECHO LINE " + std::to_string(100 + i).substr(1));
  return lines;
}

// Row by row what a PC's screen shows, worked out by hand from the prompt,
// the echo and the decoded bytes.
const std::vector<ScreenCase>& screenCases() {
  // The service line, the prompt and 15 keys on one row, which wraps once.
  static const std::string wrapped = lineOf(serviceLine(0x06)) + kEncoderPrompt + "ABCDEFGHIJKLMNO";
  static const std::vector<ScreenCase> cases = {
      {"ESC [2J decoded is drawn, not obeyed: the lines above stay",
       {"ECHO above"},
       {{"UNTESKAR.COM", "BLFLDCEKCACACACACACACACACACACACA"}},
       {"above", "", lineOf(kDecoderPrompt) + "BLFLDCEKCACACACACACACACACACACACA", "\x1b[2J",
        lineOf(kServerLine)},
       4,
       static_cast<int>(lineOf(kServerLine).size())},
      // CLS sets the text mode again, which shows page 0 for the next case.
      {"on page 1, shown by another program, the glyphs are drawn there",
       {"PAGE.COM 1", "ECHO above"},
       {{"UNTESKAR.COM", "BLFLDCEKCACACACACACACACACACACACA"}},
       {"above", "", lineOf(kDecoderPrompt) + "BLFLDCEKCACACACACACACACACACACACA", "\x1b[2J",
        lineOf(kServerLine)},
       4,
       static_cast<int>(lineOf(kServerLine).size())},
      {"ESC c decoded is drawn, not obeyed: the screen is not reset",
       {"ECHO above"},
       {{"UNTESKAR.COM", "EGFCBLGDCACACACACACACACACACACACA"}},
       {"above", "", lineOf(kDecoderPrompt) + "EGFCBLGDCACACACACACACACACACACACA",
        std::string("FR\x1b") + "c", lineOf(kServerLine)},
       4,
       static_cast<int>(lineOf(kServerLine).size())},
      // W NUL A TAB B BS C BEL, six spaces, CR and X: the NUL a blank cell,
      // the tab to column 8, the backspace onto B, the bell nothing at all,
      // and the carriage return back to the start, where X overwrites W.
      {"only BEL, BS, TAB, LF and CR act; NUL is a blank cell",
       {},
       {{"UNTESKAR.COM", "FHAAEBAJECAIEDAHCACACACACACAANFI"}},
       {"", lineOf(kDecoderPrompt) + "FHAAEBAJECAIEDAHCACACACACACAANFI", "X A     C"},
       2,
       1},
      // Escape, x and Enter as the PC keyboard gives them (scan codes 01h,
      // 2Dh and 1Ch).
      {"Escape typed shows its glyph and the next key's echo beside it",
       {},
       {{"TESKARO.COM", "\x1b\x01x\x2d\r\x1c", true}},
       {kEncoderPrompt + "\x1bx", "", lineOf(kMangledLabel) + "BLFICACACACACACACACACACACACACACA"},
       2,
       static_cast<int>(lineOf(kMangledLabel).size()) + 32},
      // The decoder ends at column 54 of the bottom row; the encoder's prompt
      // and six keys fill it to its end, the seventh key wraps and scrolls
      // the screen, and the two line ends scroll it twice more.
      {"a line longer than 80 columns wraps, and at the bottom it scrolls",
       echoLines(21),
       {{"UNTESKAR.COM", "FHEPFCELEHFCEPFFFACACACACACACAAG"}, {"TESKARO.COM", "ABCDEFGHIJKLMNO"}},
       {"LINE 04",
        "LINE 05",
        "LINE 06",
        "LINE 07",
        "LINE 08",
        "LINE 09",
        "LINE 10",
        "LINE 11",
        "LINE 12",
        "LINE 13",
        "LINE 14",
        "LINE 15",
        "LINE 16",
        "LINE 17",
        "LINE 18",
        "LINE 19",
        "LINE 20",
        "LINE 21",
        "",
        lineOf(kDecoderPrompt) + "FHEPFCELEHFCEPFFFACACACACACACAAG",
        "WORKGROUP      \x06",
        wrapped.substr(0, kColumns),
        wrapped.substr(kColumns),
        "",
        lineOf(kMangledLabel) + "EBECEDEEEFEGEHEIEJEKELEMENEOEPCA"},
       24,
       static_cast<int>(lineOf(kMangledLabel).size()) + 32},
  };
  return cases;
}

std::string caseFile(const char* prefix, size_t index, size_t run, const char* suffix) {
  return prefix + std::to_string(index + 1) + static_cast<char>('A' + run) + suffix;
}

std::string statusFile(size_t index) {
  return "ST" + std::to_string(index + 1) + ".TXT";
}

std::string screenFile(size_t index) {
  return "SCR" + std::to_string(index + 1) + ".BIN";
}

// The batch lines of one case; its input files go into `work`.
std::string caseBatch(const ScreenCase& screen, size_t index, const fs::path& work) {
  // Each redirection makes its file whether or not the test holds, so it is
  // the contents that tell.
  const std::string status = " >> " + statusFile(index) + "\n";
  std::string batch = "CLS\n";
  for (const std::string& line : screen.before) batch += line + "\n";
  for (size_t r = 0; r < screen.runs.size(); ++r) {
    const Run& run = screen.runs[r];
    std::string command = run.program;
    if (run.typed) {
      const std::string keys = caseFile("K", index, r, ".BIN");
      writeFile(work / keys, run.keys);
      batch += "KEYS.COM " + keys + "\n";
      batch += "IF ERRORLEVEL 1 ECHO the keys could not be put in" + status;
    } else {
      const std::string input = caseFile("I", index, r, ".TXT");
      writeFile(work / input, run.keys);
      command += " < " + input;
    }
    batch += command + "\n";
    batch += "IF ERRORLEVEL 1 ECHO " + std::string(run.program) + ": exit status not 0" + status;
  }
  batch += "SCREEN.COM > " + screenFile(index) + "\n";
  return batch;
}

class DosScreen : public testing::TestWithParam<size_t> {
 protected:
  static void SetUpTestSuite() {
    work_ = dosbox::makeWorkFolder("teskaro-dos-screen", error_);
    if (work_.empty()) return;
    for (const char* helper : {"KEYS.COM", "SCREEN.COM", "PAGE.COM"}) {
      fs::copy_file(fs::path(TESKARO_DOS_HELPERS) / helper, work_ / helper);
    }
    // Without ECHO OFF the shell would show each command on the screen.
    std::string batch = "@ECHO OFF\n";
    for (size_t i = 0; i < screenCases().size(); ++i) {
      batch += caseBatch(screenCases()[i], i, work_);
    }
    dosbox::run(work_, batch, error_);
  }

  static void TearDownTestSuite() {
    if (!work_.empty()) fs::remove_all(work_);
  }

  static fs::path work_;
  static std::string error_;
};

fs::path DosScreen::work_;
std::string DosScreen::error_;

TEST_P(DosScreen, ShowsTheBytesAsThePcDrewThem) {
  const size_t i = GetParam();
  const ScreenCase& screen = screenCases()[i];
  SCOPED_TRACE(screen.name);
  ASSERT_FALSE(work_.empty()) << error_;
  const std::string cells = readFile(work_ / screenFile(i));
  ASSERT_EQ(cells.size(), 2u * kRows * kColumns + 2) << "no screen for this case. " << error_;
  EXPECT_EQ(readFile(work_ / statusFile(i)), "");

  std::vector<std::string> rows;
  for (int row = 0; row < kRows; ++row) {
    std::string text;
    for (int column = 0; column < kColumns; ++column) {
      const size_t cell = 2 * static_cast<size_t>(row * kColumns + column);
      text += cells[cell];
      EXPECT_EQ(static_cast<unsigned char>(cells[cell + 1]), kGrey)
          << "attribute of row " << row << ", column " << column;
    }
    text.erase(text.find_last_not_of(' ') + 1);
    rows.push_back(text);
  }
  std::vector<std::string> expected = screen.rows;
  expected.resize(kRows);
  EXPECT_EQ(rows, expected);
  const size_t cursor = 2u * kRows * kColumns;
  EXPECT_EQ(static_cast<unsigned char>(cells[cursor + 1]), screen.cursorRow) << "cursor row";
  EXPECT_EQ(static_cast<unsigned char>(cells[cursor]), screen.cursorColumn) << "cursor column";
}

std::string caseName(const testing::TestParamInfo<size_t>& info) {
  return dosbox::testName(info.param, screenCases()[info.param].name);
}

INSTANTIATE_TEST_SUITE_P(Cases, DosScreen, testing::Range<size_t>(0, screenCases().size()),
                         caseName);

}  // namespace
