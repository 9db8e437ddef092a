/*
 * Runs programs for tests and gathers what they write and how they end. run() forks a child on
 * three pipes, feeds it the input, and hands the rest to collect(). TerminalJob forks twice over a
 * pseudo-terminal: a session leader that plays the shell, and under it the job, whose end the
 * leader passes on as its own exit code. The test process keeps both ends of the terminal, types
 * and reads at the master and looks at settings through the slave. Waits read output as they go,
 * and finish() reaps the leader and returns the result. A third part lets a child see another
 * value of the legacy_tiocsti setting through mounts of its own.
 */
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "terminal_bytes.h"

namespace {

// Words to run each program under, such as a memory checker, from
// TESKARO_TEST_WRAPPER; they stay alive for the life of the test process.
const std::vector<std::string>& wrapper() {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> out;
    const char* text = std::getenv("TESKARO_TEST_WRAPPER");
    std::string word;
    // The loop has no end condition because the closing NUL also ends a word: "a  b" gives "a" at
    // the first blank, nothing at the second, and "b" at the NUL before the break.
    for (const char* p = text == nullptr ? "" : text;; ++p) {
      if (*p == ' ' || *p == '\0') {
        if (!word.empty()) out.push_back(word);
        word.clear();
        if (*p == '\0') break;
      } else {
        word += *p;
      }
    }
    return out;
  }();
  return words;
}

// The pointers borrow from the wrapper's words, `program` and `args`, so all three must outlive
// the exec. It is called before the fork, which leaves the child no memory to allocate for it.
// With a wrapper, argv[0] is the wrapper's first word and the program comes after it.
std::vector<char*> argvFor(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& word : wrapper()) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  return argv;
}

void fill(Finished& result, int status) {
  if (WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
}

// Reads both pipes, whichever fills first, until the child has ended and
// what it wrote is drained. Helpers it left behind (wine starts some) may keep
// the pipes open, so their end is not waited for.
void collect(pid_t child, int outFd, int errFd, Finished& result) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int status = 0;
  bool ended = false;
  for (;;) {
    // Once the child is reaped it must not be waited for again, so `ended` guards the call.
    if (!ended && waitpid(child, &status, WNOHANG) == child) ended = true;
    // While the child runs, 5 ms bounds how late its end is noticed. After that the timeout is 0,
    // so the first poll that finds nothing ready means the pipes are drained.
    const int ready = poll(fds, 2, ended ? 0 : 5);
    if (ready <= 0) {
      if (ended) break;
      continue;
    }
    for (int i = 0; i < 2; ++i) {
      // poll skips negative descriptors, which is how a pipe at its end, or one the caller passed
      // as -1, drops out of the loop.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(got));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
      }
    }
    if (fds[0].fd < 0 && fds[1].fd < 0 && ended) break;
  }
  for (const pollfd& fd : fds) {
    if (fd.fd >= 0) close(fd.fd);
  }
  if (!ended) waitpid(child, &status, 0);
  fill(result, status);
}

Finished run(const std::string& program, std::string_view input,
             const std::vector<std::string>& args, const char* stdoutPath, bool closedReader) {
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) std::abort();
  std::vector<char*> argv = argvFor(program, args);
  const pid_t child = fork();
  if (child == 0) {
    dup2(in[0], 0);
    if (stdoutPath != nullptr) {
      const int fd = open(stdoutPath, O_WRONLY);
      dup2(fd, 1);
    } else {
      dup2(out[1], 1);
    }
    dup2(err[1], 2);
    // The child must give up its copy of in[1] too, or it would hold its own standard input open
    // and wait forever for the end of it.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    // The parent ignores SIGPIPE from the first run on, and an ignored signal stays ignored across
    // fork and exec, so the program gets the default back.
    signal(SIGPIPE, SIG_DFL);
    execvp(argv[0], argv.data());
    // 127 is what a shell reports for a command it cannot start. _exit leaves the parent's copied
    // stdio buffers and exit handlers alone.
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // Closed before any input is sent, so output that answers the input finds no reader. The -1
  // tells collect() to leave this pipe out.
  if (closedReader) {
    close(out[0]);
    out[0] = -1;
  }
  // Small inputs fit the pipe; a program that stops reading early must not
  // block us, so a failed write is no error here.
  signal(SIGPIPE, SIG_IGN);
  size_t done = 0;
  while (done < input.size()) {
    const ssize_t wrote = write(in[1], input.data() + done, input.size() - done);
    if (wrote <= 0) break;
    done += static_cast<size_t>(wrote);
  }
  // Closing the write end is what gives the program its end of input.
  close(in[1]);
  Finished result;
  collect(child, out[0], err[0], result);
  return result;
}

// The state letter follows the command name in parentheses, and that name may itself hold blanks
// or parentheses, so the last ")" counts: "12 (a) b) S 1" gives "S". A process that is gone gives
// an empty string.
std::string processState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t paren = line.rfind(')');
  return paren == std::string::npos || paren + 2 >= line.size() ? "" : line.substr(paren + 2, 1);
}

// Whether a signal waits to be taken by the process: sent to the process
// (ShdPnd) or to its one thread (SigPnd), both masks in hex.
bool signalPending(pid_t pid, int signalNumber) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  // Signal n is bit n - 1 of the mask: SIGTERM, 15, is 0x4000.
  const unsigned long long bit = 1ULL << (signalNumber - 1);
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("ShdPnd:", 0) != 0 && line.rfind("SigPnd:", 0) != 0) continue;
    // Both labels are 7 characters long, and strtoull skips the blank space after them.
    if ((std::strtoull(line.c_str() + 7, nullptr, 16) & bit) != 0) return true;
  }
  return false;
}

}  // namespace

namespace {

const char* programsOverride() {
  // An empty variable counts as unset.
  const char* folder = std::getenv("TESKARO_PROGRAMS");
  return folder == nullptr || *folder == '\0' ? nullptr : folder;
}

}  // namespace

std::string programsFolder(const char* built) {
  const char* folder = programsOverride();
  return folder == nullptr ? built : folder;
}

// The pointer returned stays valid: it is either `built` itself or a string kept in the map. A
// name's path is fixed at the first call that finds the override set.
const char* programPath(const char* name, const char* built) {
  const char* folder = programsOverride();
  if (folder == nullptr) return built;
  // Nodes stay where they are, so each path lives as long as the process.
  static std::map<std::string, std::string> paths;
  std::string& path = paths[name];
  if (path.empty()) path = std::string(folder) + "/" + name;
  return path.c_str();
}

// A file that cannot be opened reads as empty, so a caller can poll for one that is yet to come.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The condition is tested before the clock, so it gets at least one try even with a timeout of 0.
// It may have side effects: the waits below read output inside it.
bool eventually(int timeoutMs, const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

Finished runPiped(const std::string& program, std::string_view input,
                  const std::vector<std::string>& args, const char* stdoutPath) {
  return run(program, input, args, stdoutPath, false);
}

// The result's `out` stays empty, as nobody reads it; standard error and the way the program ended
// are what is left to check.
Finished runIntoClosedPipe(const std::string& program, std::string_view input) {
  return run(program, input, {}, nullptr, true);
}

// The check runs in a forked child because it changes session and controlling terminal, which the
// test process must keep. Its return value travels as the exit status; 3 also stands for a
// terminal that could not be opened or a child that was killed.
int atTerminalOfItsOwn(int (*child)(int slave)) {
  int master = -1;
  int slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return 3;
  const pid_t pid = fork();
  if (pid == 0) _exit(child(slave));
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  close(slave);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 3;
}

bool keysGoBackAtTheTerminal(std::string& why) {
  // Tried once per process and remembered; `why` is written only when the answer is false.
  static const int outcome = atTerminalOfItsOwn([](int slave) {
    // Only a session leader without a terminal can take one as its controlling terminal, so setsid
    // comes before TIOCSCTTY.
    setsid();
    if (ioctl(slave, TIOCSCTTY, 0) != 0) return 3;
    const char key = 'x';
    if (ioctl(slave, TIOCSTI, &key) == 0) return 0;
    return errno == EIO ? 1 : 2;
  });
  switch (outcome) {
    case 0:
      return true;
    case 1:
      why = "TIOCSTI is refused here even at the controlling terminal (legacy_tiocsti 0, not root)";
      break;
    case 2:
      why = "TIOCSTI is refused here at the controlling terminal";
      break;
    default:
      why = "no controlling pseudo-terminal for the check of TIOCSTI";
      break;
  }
  return false;
}

namespace {

constexpr char kSettingPath[] = "/proc/sys/dev/tty/legacy_tiocsti";

// The files a private view shows for each setting, made once: the jobs'
// children only mount them, after a fork of a process that may have threads.
struct SettingFiles {
  std::string folder;
  std::string allowed;
  std::string refused;
  std::string empty;  // an empty folder, over the setting's own
  SettingFiles() {
    char name[] = "/tmp/teskaro-tiocsti-XXXXXX";
    // On failure `folder` stays empty, which the destructor, settingCanBeShown() and showSetting()
    // each test for.
    if (mkdtemp(name) == nullptr) return;
    folder = name;
    allowed = folder + "/allowed";
    refused = folder + "/refused";
    empty = folder + "/empty";
    std::ofstream(allowed) << "1\n";
    std::ofstream(refused) << "0\n";
    mkdir(empty.c_str(), 0755);
  }
  // Runs at the exit of the test process. Forked children leave through _exit or exec, so they do
  // not delete the files under their parent. The folder goes last, since rmdir takes only an empty
  // one.
  ~SettingFiles() {
    if (folder.empty()) return;
    for (const std::string& file : {allowed, refused}) std::remove(file.c_str());
    rmdir(empty.c_str());
    rmdir(folder.c_str());
  }
};
const SettingFiles& settingFiles() {
  static const SettingFiles files;
  return files;
}

// A setting that is missing or unreadable counts as not refusing.
bool systemRefuses() {
  std::ifstream setting(kSettingPath);
  char value = '1';
  return setting.get(value) && value == '0';
}

}  // namespace

// Has to run before a fork: a child that made the files itself would leave by _exit or exec and
// never remove its folder.
void prepareSettings() {
  settingFiles();
}

bool settingCanBeShown(std::string& why) {
  static const bool shown = [] {
    if (geteuid() != 0 || settingFiles().folder.empty()) return false;
    // Tried in a child, whose mount namespace disappears with it. The child reads the setting
    // back, so success means the value is really seen, not merely that the mounts worked.
    const pid_t child = fork();
    if (child == 0) _exit(showSetting(TiocstiSetting::kRefused) && systemRefuses() ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }();
  if (!shown) why = "a private view of legacy_tiocsti needs root and a mount namespace";
  return shown;
}

// Changes what the calling process sees, so it belongs in a child just before its exec. The mounts
// alter only what a reader of the file finds; what the kernel does with TIOCSTI stays the same.
bool showSetting(TiocstiSetting setting) {
  const SettingFiles& files = settingFiles();
  // Nothing is mounted unless this is root on a system that refuses; in that one case the job is
  // shown the allowing value.
  if (setting == TiocstiSetting::kAsTheSystem) {
    if (geteuid() != 0 || !systemRefuses()) return true;
    setting = TiocstiSetting::kAllowed;
  }
  // The order matters: first a mount namespace of its own, then every mount in it made private.
  // With shared mounts, the bind mounts below would spread back to the system's own view.
  if (files.folder.empty() || unshare(CLONE_NEWNS) != 0 ||
      mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return false;
  }
  switch (setting) {
    case TiocstiSetting::kAllowed:
      return mount(files.allowed.c_str(), kSettingPath, nullptr, MS_BIND, nullptr) == 0;
    case TiocstiSetting::kRefused:
      return mount(files.refused.c_str(), kSettingPath, nullptr, MS_BIND, nullptr) == 0;
    case TiocstiSetting::kMissing:
      // As on Linux before 6.2, which has no such setting.
      return mount(files.empty.c_str(), "/proc/sys/dev/tty", nullptr, MS_BIND, nullptr) == 0;
    case TiocstiSetting::kAsTheSystem:
      break;
  }
  return true;
}

// Compares the flags and control characters one by one; line speeds are left out.
bool sameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

namespace {

// Set only in the forked leader; they are globals because a signal handler is handed nothing but
// the signal's number.
int shellTerminal = -1;
pid_t shellJob = -1;

void onShellSignal(int signalNumber) {
  tcsetpgrp(shellTerminal, signalNumber == SIGUSR1 ? getpgrp() : shellJob);
}

}  // namespace

TerminalJob::TerminalJob(const std::string& program, const std::vector<std::string>& args)
    : TerminalJob(program, JobOptions{args}) {}

// Returns once the job has been forked, which may be before its exec, so callers wait for a sign
// of the program, such as raw mode. The slave stays open here so that settings and unread input
// outlive the job.
TerminalJob::TerminalJob(const std::string& program, const JobOptions& options)
    : answering_(options.answering) {
  if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) std::abort();
  if (options.settings != nullptr) tcsetattr(slave_, TCSANOW, options.settings);
  // Read after options.settings are applied, so `original_` is what the program finds at its
  // start.
  tcgetattr(slave_, &original_);
  int report[2];
  if (pipe(report) != 0) std::abort();
  // Standard output's pipe or terminal of its own, if any: ours, the job's.
  int outputEnds[2] = {-1, -1};
  if (options.stdoutPipe && pipe(outputEnds) != 0) std::abort();
  if (options.stdoutOtherTerminal &&
      openpty(&outputEnds[0], &outputEnds[1], nullptr, nullptr, nullptr) != 0)
    std::abort();
  std::vector<char*> argv = argvFor(program, options.args);
  if (!options.typedAhead.empty()) {
    type(options.typedAhead);
    // In canonical mode the count holds whole lines only: the keys up to
    // the last line end, the ones whose reading the settings decide.
    const std::size_t lineEnd = options.typedAhead.find_last_of("\r\n");
    // For "ab\rcd" the last line end is at index 2, so 3 bytes are waited for; "cd" is no whole
    // line yet and would not be counted.
    const int lines = lineEnd == std::string::npos ? 0 : static_cast<int>(lineEnd + 1);
    eventually(5000, [&] {
      int taken = 0;
      return ioctl(slave_, FIONREAD, &taken) == 0 && taken >= lines;
    });
  }

  prepareSettings();
  leader_ = fork();
  if (leader_ == 0) {
    // The test process must hold the only master, or closing it in hangUp() would not hang up the
    // terminal.
    close(master_);
    close(report[0]);
    if (outputEnds[0] >= 0) close(outputEnds[0]);
    // The session leader gets the hangup; it lives on to tell how the job ended.
    signal(SIGHUP, SIG_IGN);
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    const pid_t job = fork();
    if (job == 0) {
      // Take the terminal as the foreground job, as a shell hands it over.
      signal(SIGTTOU, SIG_IGN);
      setpgid(0, 0);
      tcsetpgrp(slave_, getpid());
      signal(SIGTTOU, SIG_DFL);
      // Ignored signals pass through fork and exec: without this the program would inherit the
      // leader's ignored SIGHUP and the SIGPIPE that run() ignores. options.ignored comes after,
      // so that it wins.
      for (int sig : {SIGINT, SIGQUIT, SIGTSTP, SIGTERM, SIGHUP, SIGPIPE}) signal(sig, SIG_DFL);
      for (int sig : options.ignored) signal(sig, SIG_IGN);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      const rlimit noCore = {0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      if (options.noFileSize) {
        // A limit of 0 makes writes to regular files fail, while pipes and terminals take bytes as
        // before. The open below still works, as it writes none.
        const rlimit noFile = {0, 0};
        setrlimit(RLIMIT_FSIZE, &noFile);
      }
      dup2(slave_, 0);
      if (options.stdoutPath != nullptr) {
        const int fd = open(options.stdoutPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        close(fd);
      } else if (outputEnds[1] >= 0) {
        dup2(outputEnds[1], 1);
        close(outputEnds[1]);
      } else {
        dup2(slave_, 1);
      }
      dup2(slave_, 2);
      // If the slave already has one of the numbers 0 to 2, closing it would take away a standard
      // stream just set up.
      if (slave_ > 2) close(slave_);
      if (options.term != nullptr) {
        setenv("TERM", options.term, 1);
      } else {
        unsetenv("TERM");
      }
      // The flag belongs to the open terminal, not to descriptor 0 alone, so standard error and
      // the test's own `slave_` become non-blocking too.
      if (options.nonBlocking) fcntl(0, F_SETFL, fcntl(0, F_GETFL) | O_NONBLOCK);
      if (options.closedInput) close(0);
      close(report[1]);
      // 126 tells a failed view of the setting from 127, a failed exec.
      if (!showSetting(options.tiocsti)) _exit(126);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    // While the leader held this end, the test would see no end of the pipe after the job is gone.
    if (outputEnds[1] >= 0) close(outputEnds[1]);
    // As a shell's bg and fg: SIGUSR1 takes the terminal from the job,
    // SIGUSR2 gives it back.
    shellTerminal = slave_;
    shellJob = job;
    signal(SIGTTOU, SIG_IGN);
    signal(SIGUSR1, onShellSignal);
    signal(SIGUSR2, onShellSignal);
    // Sent only after the handlers are in place. The constructor waits for this number, so
    // toBackground() cannot signal a leader that SIGUSR1 would still kill.
    if (write(report[1], &job, sizeof job) != static_cast<ssize_t>(sizeof job)) _exit(126);
    close(report[1]);
    int status = 0;
    // SIGUSR1 and SIGUSR2 may interrupt the wait, which then starts again. A job that is merely
    // stopped does not end it.
    while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
    }
    // A job killed by SIGTERM, 15, makes the leader exit with 143, from which finish() takes 128
    // off again.
    _exit(WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status));
  }
  // With this copy closed, a leader that dies before it reports ends the read below instead of
  // blocking it, and `job_` becomes -1.
  close(report[1]);
  if (outputEnds[1] >= 0) close(outputEnds[1]);
  pipe_ = outputEnds[0];
  if (read(report[0], &job_, sizeof job_) != static_cast<ssize_t>(sizeof job_)) job_ = -1;
  close(report[0]);
}

TerminalJob::~TerminalJob() {
  if (leader_ > 0) {
    // Once the leader has ended it has reaped the job, whose number may then
    // be another process's: only a job still running is killed.
    if (!reaped_ && waitpid(leader_, nullptr, WNOHANG) == 0 && job_ > 0) kill(job_, SIGKILL);
    // Killing the job lets the leader's own wait return, so this ends soon after. If the leader is
    // already reaped the call just fails.
    waitpid(leader_, nullptr, 0);
  }
  close(master_);
  close(slave_);
  if (pipe_ >= 0) close(pipe_);
}

termios TerminalJob::settings() const {
  termios now{};
  tcgetattr(slave_, &now);
  return now;
}

void TerminalJob::setSettings(const termios& settings) const {
  tcsetattr(slave_, TCSANOW, &settings);
}

void TerminalJob::type(std::string_view keys) {
  size_t done = 0;
  while (done < keys.size()) {
    const ssize_t wrote = write(master_, keys.data() + done, keys.size() - done);
    if (wrote <= 0) break;
    done += static_cast<size_t>(wrote);
  }
}

// Waits up to timeoutMs for the first bytes only; after a successful read the timeout drops to 0,
// so the rest is whatever is already there. Terminal output goes to `output_`, the pipe's to
// `piped_`.
void TerminalJob::drain(int timeoutMs, std::string_view until) {
  pollfd fds[2] = {{master_, POLLIN, 0}, {pipe_, POLLIN, 0}};
  std::string* sinks[2] = {&output_, &piped_};
  while (poll(fds, pipe_ >= 0 ? 2 : 1, timeoutMs) > 0) {
    // A program that writes as fast as we read would otherwise be read to
    // its end here, and a terminal meant to stall after the text never would.
    if (!until.empty() && output_.find(until) != std::string::npos) return;
    bool got = false;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP)) == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
        got = true;
      } else if (i == 1) {
        close(pipe_);
        pipe_ = -1;
        fds[1].fd = -1;
      }
    }
    if (!got) return;
    answer();
    timeoutMs = 0;
  }
}

// `asked_` marks how far into `output_` the questions are answered, so each gets one answer. A
// question split between two reads is found whole on a later call, since the mark moves only past
// complete ones.
void TerminalJob::answer() {
  if (answering_ == nullptr) return;
  const std::string secondary = "\x1b[>c";
  const std::string primary = "\x1b[c";
  for (;;) {
    const std::size_t first = output_.find(secondary, asked_);
    const std::size_t second = output_.find(primary, asked_);
    if (first == std::string::npos && second == std::string::npos) return;
    // npos is the largest value, so a question that is absent compares as the later one. Answers
    // thus go out in the order the questions came.
    if (first < second) {
      type(answering_->secondary);
      asked_ = first + secondary.size();
    } else {
      type(answering_->primary);
      asked_ = second + primary.size();
    }
  }
}

bool TerminalJob::waitForPiped(std::string_view text, int timeoutMs) {
  return eventually(timeoutMs, [&] {
    drain(1);
    return piped_.find(text) != std::string::npos;
  });
}

bool TerminalJob::waitFor(std::string_view text, int timeoutMs) {
  return eventually(timeoutMs, [&] {
    // Passing the text on stops the reading at the piece that holds it, leaving later output in
    // the terminal.
    drain(1, text);
    return output_.find(text) != std::string::npos;
  });
}

bool TerminalJob::waitForRaw(bool raw, int timeoutMs) {
  return eventually(timeoutMs, [&] { return ((settings().c_lflag & ICANON) == 0) == raw; });
}

bool TerminalJob::waitStopped(int timeoutMs) {
  return eventually(timeoutMs, [&] { return processState(job_) == "T"; });
}

// Asleep with output still unread at the master is taken as stalled. Nothing may be read here, as
// that would make room and let the job go on.
bool TerminalJob::waitStalled(int timeoutMs) {
  return eventually(timeoutMs, [&] {
    int unread = 0;
    return processState(job_) == "S" && ioctl(master_, FIONREAD, &unread) == 0 && unread > 0;
  });
}

// Send the signal first: one not yet sent, like a process that is gone, also reads as not pending.
bool TerminalJob::waitTaken(int signalNumber, int timeoutMs) {
  return eventually(timeoutMs, [&] { return !signalPending(job_, signalNumber); });
}

bool TerminalJob::endsUnread(int timeoutMs) {
  // The output is left unread on purpose. The leader can be reaped only once, so `reaped_` and
  // `status_` keep the outcome for finish() and the destructor.
  reaped_ = eventually(timeoutMs, [&] { return waitpid(leader_, &status_, WNOHANG) == leader_; });
  return reaped_;
}

void TerminalJob::holdOutput() {
  held_ = tcflow(slave_, TCOOFF) == 0;
}

void TerminalJob::releaseOutput() {
  if (held_) tcflow(slave_, TCOON);
  held_ = false;
}

// Held output is released first, since a job blocked on it could not end, and each try drains for
// the same reason. On a timeout the result is returned unfilled and the destructor kills the job.
Finished TerminalJob::finish(int timeoutMs) {
  releaseOutput();
  Finished result;
  const bool ended = reaped_ || eventually(timeoutMs, [&] {
                       drain(1);
                       return waitpid(leader_, &status_, WNOHANG) == leader_;
                     });
  if (!ended) return result;
  const int status = status_;
  // Tells the destructor that nothing is left to kill or reap; switching the job between
  // background and foreground has to come before this.
  leader_ = -1;
  drain(20);
  result.out = output_;
  const int code = WEXITSTATUS(status);
  if (code > 128) {
    result.signal = code - 128;
  } else {
    result.exitCode = code;
  }
  return result;
}

std::string TerminalJob::leftover() {
  termios raw = settings();
  // Raw mode makes an unfinished line readable too, and with VMIN and VTIME at 0 a read on an
  // empty terminal returns 0 at once, which ends the loop.
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(slave_, TCSANOW, &raw);
  std::string left;
  char buffer[256];
  ssize_t got = 0;
  while ((got = read(slave_, buffer, sizeof buffer)) > 0)
    left.append(buffer, static_cast<size_t>(got));
  tcsetattr(slave_, TCSANOW, &original_);
  return left;
}

// The leader leads the session and the job its own process group, so each
// group's number is its process's.
bool TerminalJob::toBackground() const {
  kill(leader_, SIGUSR1);
  // The leader's handler makes the switch in its own time, so the terminal's foreground group is
  // polled until it shows.
  return eventually(5000, [&] { return tcgetpgrp(master_) == leader_; });
}

bool TerminalJob::toForeground() const {
  kill(leader_, SIGUSR2);
  return eventually(5000, [&] { return tcgetpgrp(master_) == job_; });
}

void TerminalJob::sendSignal(int signalNumber) const {
  kill(job_, signalNumber);
}

void TerminalJob::hangUp() {
  // Closing the last master hangs up the terminal. The -1 makes later polls skip it.
  close(master_);
  master_ = -1;
}

const std::string kQuestions = bytes::kQuestions;
// Must stay above kXterm, which uses it: strings in one file are initialised from top to bottom.
const std::string kStart = bytes::kPasteOn + kQuestions;
const std::string kPasteOff = bytes::kPasteOff;

// Without an answer, only the paste mode is switched on and off around the questions and the
// screen.
std::string atSilentTerminal(const std::string& screen) {
  return kStart + screen + kPasteOff;
}

// kitty's TERM tells what it has: it is asked nothing at the start.
std::string AnsweringTerminal::ending() const {
  return modesOff + bytes::kPrimary;
}

// `beforeKeys` is what comes out before the modes go on, and `rest` what follows until they are
// switched off.
std::string AnsweringTerminal::run(const std::string& beforeKeys, const std::string& rest) const {
  return start + beforeKeys + modesOn + rest + ending();
}

// Filled by position, here and in kKitty, so the entries must keep the order in which the members
// are declared.
const AnsweringTerminal kXterm = {
    "xterm",
    "xterm",
    bytes::kXtermSecondary,
    bytes::kXtermPrimary,
    kStart,
    bytes::kKeypadOn + bytes::kOtherKeysOn,
    bytes::kPasteOn + bytes::kKeypadOn + bytes::kOtherKeysOn,
    bytes::kPasteOn + bytes::kKeypadOn + bytes::kOtherKeysOn,
    bytes::kPasteOff + bytes::kKeypadOff + bytes::kOtherKeysOff,
};
// Unlike kXterm, whose fifth entry holds the questions, this one switches its key modes on there
// already, and its sixth is empty.
const AnsweringTerminal kKitty = {
    "kitty",
    "xterm-kitty",
    bytes::kKittySecondary,
    bytes::kKittyPrimary,
    bytes::kPasteOn + bytes::kKeypadOn + bytes::kKittyPush,
    "",
    bytes::kPasteOn + bytes::kKeypadOn + bytes::kKittySet,
    bytes::kPasteOn + bytes::kKeypadOn + bytes::kKittyPush,
    bytes::kPasteOff + bytes::kKeypadOff + bytes::kKittyPop,
};

const std::vector<std::string>& testWrapper() {
  return wrapper();
}
