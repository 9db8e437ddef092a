// Runs the real programs as child processes, through pipes or in a
// pseudo-terminal, and hands back the exact bytes they wrote.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The folder of the programs under test: `built`, the one of this build,
// unless TESKARO_PROGRAMS names the folder that holds the programs to test
// instead (another C library's build, or a release's).
std::string programsFolder(const char* built);
// The program `name` under test, whose build made `built`.
const char* programPath(const char* name, const char* built);
#define TESKARO_PATH programPath("teskaro", TESKARO_BUILT)
#define UNTESKARO_PATH programPath("unteskaro", UNTESKARO_BUILT)

// The whole of a file, byte for byte; empty when there is none.
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// Polls `condition` until it holds; false when `timeoutMs` passes first.
bool eventually(int timeoutMs, const std::function<bool()>& condition);

struct Finished {
  std::string out;
  std::string err;
  int exitCode = -1;  // -1 when ended by a signal
  int signal = 0;     // the signal that ended it, or 0
};

// Standard input is a pipe holding `input`; standard output and standard
// error are pipes, unless `stdoutPath` names a file to open instead.
Finished runPiped(const std::string& program, std::string_view input,
                  const std::vector<std::string>& args = {}, const char* stdoutPath = nullptr);

// Standard output is a pipe whose reader has already gone.
Finished runIntoClosedPipe(const std::string& program, std::string_view input);

struct AnsweringTerminal;

// How a job starts, beyond its keyboard being the terminal.
// The system's TIOCSTI setting (/proc/sys/dev/tty/legacy_tiocsti) as a job
// finds it: see showSetting below.
enum class TiocstiSetting { kAsTheSystem, kAllowed, kRefused, kMissing };

struct JobOptions {
  std::vector<std::string> args;
  // Standard output into this file instead of the terminal.
  const char* stdoutPath = nullptr;
  // Standard output into a pipe, read by piped() and waitForPiped().
  bool stdoutPipe = false;
  // Standard output on a terminal of its own, read the same way.
  bool stdoutOtherTerminal = false;
  // Signals the job inherits as ignored, as after `trap '' HUP; exec ...`.
  std::vector<int> ignored;
  // The keyboard's open file left non-blocking by another program.
  bool nonBlocking = false;
  // Standard input closed, as with `<&-`.
  bool closedInput = false;
  // `ulimit -f 0`: any write to a file exceeds the limit.
  bool noFileSize = false;
  // Terminal settings in place before the program starts.
  const termios* settings = nullptr;
  // TERM as the program finds it; nullptr: not set.
  const char* term = "xterm";
  // A terminal that answers every question as soon as it is read, as a
  // real one does; nullptr: one that answers nothing.
  const AnsweringTerminal* answering = nullptr;
  // The system's TIOCSTI setting as the program finds it.
  TiocstiSetting tiocsti = TiocstiSetting::kAsTheSystem;
  // Keys typed before the program starts, taken by the terminal's line
  // discipline under its settings of then (a line end as the shell's ICRNL
  // has it) before the program can change them.
  std::string typedAhead;
};

// A program running as the foreground job of its own pseudo-terminal, with a
// parent in its session the way a shell would be, so that it can be stopped
// and continued as from a shell.
class TerminalJob {
 public:
  explicit TerminalJob(const std::string& program, const std::vector<std::string>& args = {});
  TerminalJob(const std::string& program, const JobOptions& options);
  ~TerminalJob();
  TerminalJob(const TerminalJob&) = delete;
  TerminalJob& operator=(const TerminalJob&) = delete;

  // Settings of the terminal as the job's keyboard has them now.
  termios settings() const;
  // Sets the terminal as a shell does when a job stops.
  void setSettings(const termios& settings) const;
  // The settings the terminal had before the program started.
  const termios& original() const { return original_; }

  void type(std::string_view keys);
  // Waits until everything written so far contains `text`, reading no further
  // than the read that brings it; false on timeout.
  bool waitFor(std::string_view text, int timeoutMs = 5000);
  // Waits until the terminal's settings satisfy `raw` == (ICANON is off).
  bool waitForRaw(bool raw, int timeoutMs = 5000);
  // Waits for the job to end and gives everything it wrote.
  Finished finish(int timeoutMs = 10000);
  // Waits for the job to end without reading a byte of what it writes, as a
  // terminal that has stalled; false on timeout.
  bool endsUnread(int timeoutMs);
  // True once the job is stopped (state T).
  bool waitStopped(int timeoutMs = 5000);
  // True once the job waits on a terminal that reads nothing: asleep, with
  // what it wrote still unread.
  bool waitStalled(int timeoutMs = 5000);
  // True once `signalNumber`, sent to the job, is pending no longer: the job
  // has taken it (or a continue has discarded a stop that was waiting).
  bool waitTaken(int signalNumber, int timeoutMs = 5000);
  // The terminal takes nothing more from the program, as under flow control
  // (tcflow TCOOFF), until finish() or releaseOutput(). Reading nothing
  // alone leaves room for a write now and then: the kernel moves output
  // between its buffers when it is scheduled, and does not wake the writer.
  void holdOutput();
  void releaseOutput();
  // Bytes still waiting on the terminal for whoever reads it next.
  std::string leftover();

  void sendSignal(int signalNumber) const;
  // The terminal taken from the job and given back, as a shell's bg and fg
  // do before they continue it; true once the terminal's foreground is the
  // shell's, or the job's again.
  bool toBackground() const;
  bool toForeground() const;
  // Closes the terminal's other side, as when its window goes away: a
  // hangup. Nothing more can be typed or read after it.
  void hangUp();
  const std::string& output() const { return output_; }
  // With JobOptions::stdoutPipe: what has come through the pipe so far.
  const std::string& piped() const { return piped_; }
  bool waitForPiped(std::string_view text, int timeoutMs = 5000);

 private:
  // Reads what has come; with `until`, stops once the terminal's output holds it.
  void drain(int timeoutMs, std::string_view until = {});

  // Answers what the program asks, as it is read.
  void answer();

  const AnsweringTerminal* answering_ = nullptr;
  std::size_t asked_ = 0;  // how much of the output has been answered
  int master_ = -1;
  int slave_ = -1;
  pid_t leader_ = -1;  // plays the shell
  pid_t job_ = -1;     // the program
  int pipe_ = -1;      // read end of the output pipe, if any
  bool reaped_ = false;
  bool held_ = false;
  int status_ = 0;
  termios original_{};
  std::string output_;
  std::string piped_;
};

bool sameSettings(const termios& a, const termios& b);

// What `child`, forked at a pseudo-terminal of its own, gives as its exit
// status for `slave`, that terminal's side; 3 where there is none, or where
// it did not exit.
int atTerminalOfItsOwn(int (*child)(int slave));

// Whether a program may put keys back (TIOCSTI) at its controlling
// terminal here, asked of the kernel with a key on a terminal of its own;
// `why` says why not (legacy_tiocsti 0 refuses it to all but root).
bool keysGoBackAtTheTerminal(std::string& why);

// The system's TIOCSTI setting (/proc/sys/dev/tty/legacy_tiocsti) as a job
// finds it. By default, as the system has it, but where it is 0 and the
// tests run as root, who may put keys back whatever it says, 1: so that the
// programs, which take 0 as refused, do the same wherever the suite runs.
// The others are for the cases that test the setting: each needs root, for
// a private view of the file in a mount namespace of the job's own.
// True where such a view can be had; `why` says why not.
bool settingCanBeShown(std::string& why);
// In a job's child, before it starts the program; false where it failed.
// The files it shows are made by the first call of prepareSettings, which
// comes before the fork.
void prepareSettings();
bool showSetting(TiocstiSetting setting);
// For the cases that stand for a terminal where keys can go back: the
// programs ask and give modes only there.
#define SKIP_UNLESS_KEYS_GO_BACK()                                          \
  do {                                                                      \
    std::string keysStayWhy;                                                \
    if (!keysGoBackAtTheTerminal(keysStayWhy)) GTEST_SKIP() << keysStayWhy; \
  } while (false)

// What the programs write first at a terminal whose TERM tells nothing and
// that could answer: bracketed paste, then the questions. Everything a
// terminal that answers nothing is sent in a run that shows `screen`.
extern const std::string kQuestions;
extern const std::string kStart;
extern const std::string kPasteOff;
std::string atSilentTerminal(const std::string& screen);

// A terminal that answers the questions as a real one did: what the programs
// write to it first, the modes they then add for the run, ask again after a
// continue that follows a stop they could not catch, or one they could, and
// give back; at the
// end, the primary question follows, which it answers again.
struct AnsweringTerminal {
  const char* name;
  const char* term;
  std::string secondary;
  std::string primary;
  std::string start;
  std::string modesOn;
  std::string modesAgain;
  std::string modesAfterStop;
  std::string modesOff;
  std::string answers() const { return secondary + primary; }
  std::string ending() const;
  // A whole run typed after the answer: `beforeKeys` is all it shows before
  // it reads the first key, which comes behind the answer; the modes the
  // answer names go on right after it.
  std::string run(const std::string& beforeKeys, const std::string& rest) const;
};
extern const AnsweringTerminal kXterm;
extern const AnsweringTerminal kKitty;

// The words TESKARO_TEST_WRAPPER puts before each program.
const std::vector<std::string>& testWrapper();
