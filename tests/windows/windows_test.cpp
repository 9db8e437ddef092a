// The shared cases, run by the Windows programs under wine through pipes, and
// a few runs at wine's console in a terminal, in a wine prefix of the
// runner's own.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "cases.h"
#include "process.h"
#include "wine.h"

namespace {

namespace fs = std::filesystem;

std::string exePath(Program program) {
  return wine::programPath(program == Program::kEncoder ? "teskaro.exe" : "unteskaro.exe");
}

// What wine's console draws, less its escape sequences and the spaces it
// draws as cursor moves.
std::string visible(const std::string& screen) {
  std::string out;
  for (size_t i = 0; i < screen.size(); ++i) {
    if (screen[i] == '\x1b' && i + 1 < screen.size() && screen[i + 1] == '[') {
      i += 2;
      while (i < screen.size() && (screen[i] < 0x40 || screen[i] > 0x7E)) ++i;
    } else if (screen[i] != ' ' && screen[i] != '\r' && screen[i] != '\n') {
      out += screen[i];
    }
  }
  return out;
}

// Wine's console at a terminal now and then stalls for ten seconds at its
// first input; the limits leave room for that on a busy machine.
constexpr int kWineLimitMs = 60000;

// Waits until what the console drew shows `text`.
bool shows(TerminalJob& job, const std::string& text) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWineLimitMs);
  while (std::chrono::steady_clock::now() < deadline) {
    job.waitFor("", 10);
    if (visible(job.output()).find(text) != std::string::npos) return true;
  }
  return false;
}

// A file as cmd names it: wine shows the Linux root as drive Z.
std::string windowsPath(const std::string& linuxPath) {
  std::string path = "Z:" + linuxPath;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

// cmd sets the code page 850, shows the console's output code page and
// input mode, runs the program, then shows them as the program left them.
std::vector<std::string> betweenCodePages(Program program) {
  const std::string codePage = windowsPath(wine::helperPath("code_page.exe"));
  return {"cmd", "/c",
          "chcp 850 & " + codePage + " & " + windowsPath(exePath(program)) + " & " + codePage};
}

// What code_page.exe showed, each time, as the console shows it.
std::vector<std::string> consoleStates(const std::string& shown) {
  const std::string mark = "outputcodepage";
  std::vector<std::string> states;
  for (size_t at = shown.find(mark); at != std::string::npos; at = shown.find(mark, at + 1)) {
    // The mode in hex, ended by an h.
    const size_t end = shown.find('h', shown.find("inputmode", at));
    if (end == std::string::npos) break;
    states.push_back(shown.substr(at, end + 1 - at));
  }
  return states;
}

class Windows : public testing::Test {};

const testing::Environment* const kPrefix = testing::AddGlobalTestEnvironment(new wine::Prefix);

TEST_F(Windows, SharedCasesThroughPipes) {
  for (const Case& c : sharedCases()) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {exePath(c.program)};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Finished run = runPiped("wine", c.keys, args);
    EXPECT_EQ(run.out, withCrLf(c.expected));
    EXPECT_EQ(run.exitCode, 0);
  }
}

TEST_F(Windows, WriteFailureIsStatusOne) {
  const Finished full = runPiped("wine", "fred\r", {exePath(Program::kEncoder)}, "/dev/full");
  EXPECT_EQ(full.exitCode, 1);
}

// At a console: only what wine delivers reliably there (printable keys,
// Enter, arrows), and only the result, since wine draws its console itself.
TEST_F(Windows, ConsoleSmoke) {
  TerminalJob job("wine", {exePath(Program::kEncoder)});
  ASSERT_TRUE(shows(job, visible(kEncoderPrompt))) << job.output();
  job.type("fr\x1b[Aed\r");
  ASSERT_TRUE(shows(job, "fr")) << visible(job.output());
  const Finished run = job.finish(kWineLimitMs);
  // The arrow ends the entry: "fr", then the mangle of FR.
  EXPECT_NE(visible(run.out).find(visible(kMangledLabel) + "EGFC" + blankPairs(14)),
            std::string::npos)
      << visible(run.out);
  EXPECT_EQ(run.exitCode, 0);
}

// The process of a running Windows program of this wine prefix, by its
// name; -1 while there is none.
pid_t winePid(const std::string& name) {
  const char* prefix = std::getenv("WINEPREFIX");
  const std::string mine = std::string("WINEPREFIX=") + (prefix == nullptr ? "" : prefix);
  DIR* proc = opendir("/proc");
  pid_t found = -1;
  // One thread reads this stream; glibc deprecates readdir_r.
  // cppcheck-suppress readdirCalled
  while (dirent* entry = readdir(proc)) {
    const std::string dir = std::string("/proc/") + entry->d_name;
    std::string comm;
    std::getline(std::ifstream(dir + "/comm"), comm);
    if (comm != name) continue;
    std::ifstream environ(dir + "/environ", std::ios::binary);
    const std::string words((std::istreambuf_iterator<char>(environ)), {});
    if (prefix != nullptr && words.find(mine + '\0') != std::string::npos) {
      found = static_cast<pid_t>(std::stoi(entry->d_name));
    }
  }
  closedir(proc);
  return found;
}

// However the program ends, the console keeps the code page it had, since
// the program never changes it: Ctrl+C as a signal (wine makes a control
// event of SIGINT), which ends it as Windows would, without the exit
// routines, and a kill, after which nothing of the program runs. The control
// event, as Ctrl+Break or a closing window would, gives the input mode back
// too; after a kill it stays as the program set it.
TEST_F(Windows, CodePageStaysHoweverTheProgramEnds) {
  for (const int signal : {SIGINT, SIGKILL}) {
    SCOPED_TRACE(strsignal(signal));
    TerminalJob job("wine", betweenCodePages(Program::kEncoder));
    ASSERT_TRUE(shows(job, visible(kEncoderPrompt))) << visible(job.output());
    // The prompt came from it, so it is running.
    const pid_t program = winePid("teskaro.exe");
    ASSERT_GT(program, 0);
    kill(program, signal);
    const Finished run = job.finish(kWineLimitMs);
    const std::string shown = visible(run.out);
    EXPECT_NE(shown.find(visible(kEncoderPrompt) + "outputcodepage850"), std::string::npos)
        << shown;
    const std::vector<std::string> states = consoleStates(shown);
    ASSERT_EQ(states.size(), 2u) << shown;
    if (signal == SIGINT) EXPECT_EQ(states[1], states[0]);
  }
}

// A run to its end gives the input mode back, Ctrl+C a signal again.
TEST_F(Windows, InputModeComesBackAtTheEnd) {
  TerminalJob job("wine", betweenCodePages(Program::kEncoder));
  ASSERT_TRUE(shows(job, visible(kEncoderPrompt))) << visible(job.output());
  job.type("fred\r");
  const Finished run = job.finish(kWineLimitMs);
  const std::string shown = visible(run.out);
  EXPECT_NE(shown.find(visible(kMangledLabel) + kFredMangle), std::string::npos) << shown;
  const std::vector<std::string> states = consoleStates(shown);
  ASSERT_EQ(states.size(), 2u) << shown;
  EXPECT_EQ(states[1], states[0]);
  EXPECT_EQ(run.exitCode, 0);
}

// Console handles that the console has a mode for but that refuse what the
// program asks of them, run by refusing.exe at wine's console. The screen
// gives no key events: a failed read is the end of the input, so the entry
// ends with nothing typed. The keyboard takes no text: the run ends, with
// status 1.
TEST_F(Windows, ConsoleHandlesThatRefuse) {
  const fs::path out =
      fs::temp_directory_path() / ("teskaro-refused-" + std::to_string(getpid()) + ".txt");
  const struct {
    const char* handle;
    Program program;
    std::string out;
    const char* status;
  } rows[] = {
      {"input", Program::kEncoder, withCrLf(encoderOutput(" ", blankPairs(16))), "exitstatus0"},
      {"input", Program::kDecoder,
       withCrLf(decoderOutput("", "\x90" + std::string(15, ' ') + kServerLine)), "exitstatus0"},
      {"output", Program::kEncoder, "", "exitstatus1"},
      {"output", Program::kDecoder, "", "exitstatus1"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.handle) + " refused, " + exePath(row.program));
    TerminalJob job("wine", {wine::helperPath("refusing.exe"), row.handle,
                             windowsPath(out.string()), windowsPath(exePath(row.program))});
    const Finished run = job.finish(kWineLimitMs);
    EXPECT_NE(visible(run.out).find(row.status), std::string::npos) << visible(run.out);
    EXPECT_EQ(readFile(out), row.out);
  }
  fs::remove(out);
}

// E0h is α in code page 437 (Ó in 850, à in 1252): wine's console, which
// draws to the terminal in UTF-8, shows that the PC's glyph is drawn while
// the console keeps its code page 850.
TEST_F(Windows, ConsoleDrawsThePcGlyphsInAnyCodePage) {
  TerminalJob job("wine", betweenCodePages(Program::kDecoder));
  ASSERT_TRUE(shows(job, "Activecodepage:850")) << visible(job.output());
  ASSERT_TRUE(shows(job, visible(kDecoderPrompt))) << visible(job.output());
  job.type("OA" + blankPairs(15));
  const Finished run = job.finish(kWineLimitMs);
  EXPECT_NE(visible(run.out).find("\xce\xb1" + visible(kServerLine)), std::string::npos)
      << visible(run.out);
  EXPECT_NE(visible(run.out).find(visible(kServerLine) + "outputcodepage850"), std::string::npos)
      << visible(run.out);
}

}  // namespace
