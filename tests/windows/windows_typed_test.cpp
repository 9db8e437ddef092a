// The typed-key cases, typed into wine's console window: a private X display
// (Xvfb), a wine prefix of its own, and for each case the program run by cmd
// in wineconsole with its output redirected to a file, while xdotool types
// the keys.
//
// After the program, the same batch file reads a line with `set /p`: what
// the program left in the console's input is what that line gets, so the
// runner ends every case with Enter and compares the line.
//
// The screen cases run the program at the console itself, under screen.exe,
// which gives the console another code page first and reads the cells back
// afterwards.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "cases.h"
#include "key_name_parser.h"
#include "process.h"
#include "typed_cases.h"
#include "wine.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Wine's console tells on its trace channel when a program sets the
// keyboard's mode: from then on Ctrl+C is a key. Typed any earlier, it would
// be a signal to cmd. A code page set goes down the same channel as "set info".
const char* const kInputSetTrace = "console_input_ioctl set ";
constexpr auto kStartLimit = std::chrono::seconds(60);
// A run takes well under a second; a case whose program waits for a key that
// never came must not hold up the rest for long.
constexpr auto kRunLimit = std::chrono::seconds(20);
const char* const kNoKeyboard = "the program never took the console's keyboard";

bool keyboardTaken(const std::string& trace) {
  for (size_t at = trace.find(kInputSetTrace); at != std::string::npos;
       at = trace.find(kInputSetTrace, at + 1)) {
    const size_t end = trace.find('\n', at);
    if (end != std::string::npos && trace.substr(at, end - at).ends_with(" mode")) return true;
  }
  return false;
}

void sleepBriefly() {
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// Runs a command to its end and gives what it wrote.
std::string run(const std::string& program, const std::vector<std::string>& args) {
  return runPiped(program, "", args).out;
}

// The key names of the table as xdotool names them. The characters a PC
// typed with Alt and the keypad are typed as the keysyms of an X keyboard.
std::string keysym(const std::string& key) {
  static const std::map<std::string, std::string> others = {
      {"Ctrl+@", "ctrl+at"},
      {"é", "eacute"},
      {"α", "Greek_alpha"},
  };
  const auto found = others.find(key);
  if (found != others.end()) return found->second;
  const ModifiedName split = splitModifiers(key);
  bool shifted = false;
  const KeyName* named = keyOfName(split.key, shifted);
  if (named == nullptr) return "";
  if (split.modifiers == 0 && shifted) {
    // xdotool types a capital with Shift itself; the table has no keysyms for
    // the other shifted characters.
    return named->key <= PcKey::kZ ? key : "";
  }
  std::string words;
  if ((split.modifiers & modifier::kShift) != 0) words += "shift+";
  if ((split.modifiers & modifier::kCtrl) != 0) words += "ctrl+";
  if ((split.modifiers & modifier::kAlt) != 0) words += "alt+";
  return words + named->keysym;
}

// A child whose standard error comes back through a pipe.
struct Child {
  pid_t pid = -1;
  int errFd = -1;
};

Child spawn(const fs::path& dir, const std::vector<std::string>& argv) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    const int nothing = open("/dev/null", O_RDWR);
    dup2(nothing, 0);
    dup2(nothing, 1);
    dup2(fds[1], 2);
    close(fds[0]);
    if (chdir(dir.c_str()) != 0) _exit(127);
    std::vector<char*> words;
    words.reserve(argv.size() + 1);
    for (const std::string& word : argv) words.push_back(const_cast<char*>(word.c_str()));
    words.push_back(nullptr);
    execvp(words[0], words.data());
    _exit(127);
  }
  close(fds[1]);
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  return {pid, fds[0]};
}

// Reads what has come so far, waiting a little when nothing has.
void drain(int fd, std::string& into) {
  pollfd ready = {fd, POLLIN, 0};
  if (poll(&ready, 1, 20) <= 0) return;
  char buffer[4096];
  ssize_t got = 0;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) into.append(buffer, static_cast<size_t>(got));
}

// Waits for the child's end by its process id; false when it is still
// running at the deadline.
bool waitEnd(const Child& child, Clock::time_point deadline, std::string& err) {
  while (Clock::now() < deadline) {
    int status = 0;
    if (waitpid(child.pid, &status, WNOHANG) == child.pid) return true;
    drain(child.errFd, err);
  }
  return false;
}

class TypedKeys : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string pattern = (fs::temp_directory_path() / "teskaro-typed-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "work");
    for (const char* exe : {"teskaro.exe", "unteskaro.exe"}) {
      fs::copy_file(wine::programPath(exe), root_ / "work" / exe);
    }
    fs::copy_file(wine::helperPath("screen.exe"), root_ / "work" / "screen.exe");
    for (const std::string exe : {"teskaro", "unteskaro"}) {
      writeFile(root_ / "work" / (exe + ".bat"),
                "@" + exe + ".exe > out.txt\r\n@set /p LEFT=\r\n@echo [%LEFT%]> left.txt\r\n");
    }
    ASSERT_TRUE(startDisplay()) << "Xvfb (Debian package xvfb) gave no display";
    // After the display, so that wine's desktop opens its windows there.
    ASSERT_TRUE(wine::startPrefix()) << "wine could not make its prefix";
    ready_ = true;
  }

  static void TearDownTestSuite() {
    wine::stopPrefix();
    if (display_ > 0) {
      kill(display_, SIGTERM);
      waitpid(display_, nullptr, 0);
    }
    if (!root_.empty()) fs::remove_all(root_);
  }

  // Xvfb picks a free display number itself and writes it to a pipe.
  static bool startDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t pid = fork();
    if (pid == 0) {
      const int nothing = open("/dev/null", O_RDWR);
      dup2(nothing, 0);
      dup2(nothing, 1);
      dup2(nothing, 2);
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-nolisten", "tcp", "-screen",
             "0", "1024x768x24", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    display_ = pid;
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return false;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
  }

  static std::string consoleWindow() {
    std::string window = run("xdotool", {"search", "--onlyvisible", "--class", "conhost.exe"});
    return window.substr(0, window.find('\n'));
  }

  // Runs a batch file of the work folder in wine's console window and types
  // the keys into it, each an X keysym; gives what went wrong, or "".
  static std::string typeInto(const char* bat, const std::vector<std::string>& keysyms) {
    setenv("WINEDEBUG", "-all,+console", 1);
    const Child child = spawn(root_ / "work", {"wineconsole", "cmd", "/c", bat});
    setenv("WINEDEBUG", "-all", 1);
    std::string problem;
    std::string trace;
    const Clock::time_point started = Clock::now();
    while (!keyboardTaken(trace) && Clock::now() < started + kStartLimit) {
      drain(child.errFd, trace);
    }
    std::string window = consoleWindow();
    while (window.empty() && Clock::now() < started + kStartLimit) {
      sleepBriefly();
      window = consoleWindow();
    }
    if (!keyboardTaken(trace) || window.empty()) problem = kNoKeyboard;
    std::vector<std::string> args = {"windowfocus", "--sync", window, "key", "--delay", "10"};
    // Wine reads the X keyboard's layout at the first key a console window
    // gets; a keysym that xdotool maps for a moment must not be that key.
    // Shift alone gives no code on a PC.
    args.push_back("Shift_L");
    args.insert(args.end(), keysyms.begin(), keysyms.end());
    run("xdotool", args);
    if (!waitEnd(child, Clock::now() + kRunLimit, trace)) {
      problem = "the program did not end";
      kill(child.pid, SIGKILL);
      waitpid(child.pid, nullptr, 0);
    }
    close(child.errFd);
    // Its window can outlive the run for a moment; the next case must not
    // find it.
    const Clock::time_point ended = Clock::now();
    while (!consoleWindow().empty() && Clock::now() < ended + kStartLimit) sleepBriefly();
    return problem;
  }

  // The exact bytes written, and the line that the keys left behind gave.
  struct Typed {
    std::string out;
    std::string left;
    std::string problem;
  };

  static Typed type(const TypedCase& c) {
    const fs::path work = root_ / "work";
    fs::remove(work / "out.txt");
    fs::remove(work / "left.txt");
    std::vector<std::string> keysyms;
    for (const std::string& key : c.keys) keysyms.push_back(keysym(key));
    keysyms.push_back(keyName(PcKey::kEnter).keysym);
    Typed typed;
    typed.problem =
        typeInto(c.program == Program::kEncoder ? "teskaro.bat" : "unteskaro.bat", keysyms);
    typed.out = readFile(work / "out.txt");
    typed.left = readFile(work / "left.txt");
    return typed;
  }

  // The console's cells after the program ran at the console itself, and its
  // output code page before and after, as screen.exe reads them.
  static std::string screenAfter(Program program, const std::vector<std::string>& keys,
                                 const std::string& args, std::string& problem) {
    const fs::path cells = root_ / "work" / "cells.txt";
    fs::remove(cells);
    std::vector<std::string> keysyms;
    keysyms.reserve(keys.size());
    for (const std::string& key : keys) keysyms.push_back(keysym(key));
    writeFile(root_ / "work" / "screen.bat",
              std::string("@screen.exe cells.txt ") +
                  (program == Program::kEncoder ? "teskaro.exe" : "unteskaro.exe") + args + "\r\n");
    problem = typeInto("screen.bat", keysyms);
    return readFile(cells);
  }

  static fs::path root_;
  static pid_t display_;
  static bool ready_;
};

fs::path TypedKeys::root_;
pid_t TypedKeys::display_ = -1;
bool TypedKeys::ready_ = false;

TEST_F(TypedKeys, EveryCaseAsTyped) {
  ASSERT_TRUE(ready_) << "no X display or wine prefix";
  for (const TypedCase& c : typedCases()) {
    SCOPED_TRACE(c.name);
    bool typeable = true;
    for (const std::string& key : c.keys) {
      if (keysym(key).empty()) {
        ADD_FAILURE() << "no X key for " << key;
        typeable = false;
      }
    }
    if (!typeable) continue;
    const Typed typed = type(c);
    // Without the console, no later case would fare better.
    ASSERT_NE(typed.problem, kNoKeyboard);
    EXPECT_EQ(typed.problem, "");
    EXPECT_EQ(typed.out, withCrLf(c.expected));
    EXPECT_EQ(typed.left, "[" + c.left + "]\r\n") << "the keys left for the command line";
  }
}

// Text as the console's rows read back: each without the blanks at its end.
std::string withoutTrailingBlanks(const std::string& text) {
  std::string rows;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string row = text.substr(start, end - start);
    const std::size_t last = row.find_last_not_of(' ');
    rows += last == std::string::npos ? "" : row.substr(0, last + 1);
    if (end < text.size()) rows += '\n';
    start = end + 1;
  }
  return rows;
}

std::vector<std::string> joined(const std::vector<std::vector<std::string>>& parts) {
  std::vector<std::string> all;
  for (const std::vector<std::string>& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

// What the programs leave in the console's cells, read back from the console
// in a window whose output code page is 850: the glyphs are the PC's
// whatever the code page, and the code page is the same after the run.
TEST_F(TypedKeys, ScreenCells) {
  ASSERT_TRUE(ready_) << "no X display or wine prefix";
  struct ScreenCase {
    const char* name;
    Program program;
    std::vector<std::string> keys;
    // The rows from the program's first, without the blanks at their ends.
    std::string cells;
    // Its arguments, each after a blank.
    std::string args;
  };
  const std::string& prompt = kDecoderPrompt;
  const std::string server = kServerLine + "\n";
  const ScreenCase cases[] = {
      // Decoded 01h, 03h, ESC [ 2 J, 00h; echoed, Left (00h, K) and Escape.
      // The escape sequence is drawn, not obeyed, and the NUL takes a blank.
      {"control codes drawn as glyphs", Program::kDecoder,
       joined({characterKeys("ABADBLFLDCEKAA"),
               {"Left", "Escape", "[", "2", "J"},
               characterKeys("EB" + blankPairs(5))}),
       prompt + "ABADBLFLDCEKAA K←[2JEB" + blankPairs(5) + "\n☺♥←[2J ·║↓A" + server},
      // Decoded X Y Z CR A BS B TAB BEL C: A over X, B over A, the tab blanks
      // up to column 8 (a console writes a tab as blanks), the bell takes no
      // cell.
      {"bell, backspace, tab and carriage return act", Program::kDecoder,
       characterKeys("FIFJFKANEBAIECAJAHED" + blankPairs(6)),
       prompt + "FIFJFKANEBAIECAJAHED" + blankPairs(6) + "\nB       C" + server},
      // The keys from 20 to 31 are name characters, echoed as glyphs.
      {"typed name characters",
       Program::kEncoder,
       {"Escape", "f", "Ctrl+T", "Ctrl+Z", "Enter"},
       kEncoderPrompt + "←f¶→\n" + kMangledLabel + "BLEGBEBK" + blankPairs(12) + "\n"},
      // The help and the prompt go out in one write of more cells than the
      // console layer holds at once (256).
      {"the help before the prompt, more than one write holds",
       Program::kEncoder,
       {"f", "r", "e", "d", "Enter"},
       withoutTrailingBlanks(kEncoderHelp + encoderOutput("fred ", kFredMangle) + "\n"),
       " /?"},
  };
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string problem;
    const std::string cells = screenAfter(c.program, c.keys, c.args, problem);
    ASSERT_NE(problem, kNoKeyboard);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(cells, c.cells + "output code page 850 before, 850 after\n");
  }
}

}  // namespace
