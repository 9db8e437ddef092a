/*
 * Runs a program on a pseudo-terminal and plays the delayed terminal at its other side. start()
 * forks a session leader, which forks the program, then launches the relay thread that moves bytes
 * between the master and two queues of chunks stamped with a due time. Output that falls due
 * passes through receive() and act(), which track the modes and queue answers; typed keys join the
 * same queue as the answers. The mutex guards the queues, the modes and the captured text, and a
 * pipe wakes the relay when another thread queues something. typeBeforeStart() belongs before
 * start(), and finish() after it.
 */
#include "slow_link.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "posix/terminal_keys.h"
#include "process.h"
#include "terminal_bytes.h"

namespace {

constexpr char kEscape = '\x1b';
// How long the shell's stand-in waits beyond a round trip for bytes still
// on their way.
constexpr int kShellMarginMs = 300;
// Exit codes of the child that sets up the program, for what failed there.
constexpr int kNoNamespace = 125;

// What xterm 379 sent for `key` with the modes the programs ask of it on,
// as recorded.
std::string inModes(const char* key) {
  static const std::vector<RecordedKey> rows = recordedKeys();
  for (const RecordedKey& row : rows) {
    if (row.terminal == "xterm" && row.modes && row.answerKind == 41 && row.answerVersion == 379 &&
        !row.numLock && row.key == key) {
      return row.bytes;
    }
  }
  return "";
}

// Carries on after a partial write or an interrupted one; any other failure drops the rest without
// a report.
void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = write(fd, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
}

// The program's own session and a user namespace of its own: the terminal
// is not its controlling one, and it holds no privilege over the one that
// is, which Linux asks of TIOCSTI on any other terminal.
bool leaveTheTerminal() {
  setsid();
  return unshare(CLONE_NEWUSER) == 0;
}

// With VMIN and VTIME both 0 a read returns 0 at once when nothing waits, which is what ends the
// read loop in finish() instead of blocking it.
void makeRaw(int fd) {
  termios raw{};
  tcgetattr(fd, &raw);
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &raw);
}

}  // namespace

bool keysRefusedWithoutControl(std::string& why) {
  // The check runs once per process and its outcome is kept: 0 for refused, 1 for a key that went
  // in, 2 for no namespace, anything else for a check that could not run.
  static const int outcome = atTerminalOfItsOwn([](int slave) {
    if (!leaveTheTerminal()) return 2;
    const char key = 'x';
    return ioctl(slave, TIOCSTI, &key) == 0 ? 1 : 0;
  });
  switch (outcome) {
    case 0:
      return true;
    case 1:
      why = "TIOCSTI is not refused here even outside the controlling terminal";
      break;
    case 2:
      why = "no user namespace of its own can be made here (unshare CLONE_NEWUSER fails)";
      break;
    default:
      why = "no pseudo-terminal for the check of TIOCSTI";
      break;
  }
  return false;
}

// For ESC [ 3 1 m A the index jumps to the 3, stops on the m, and the loop's own step moves on to
// A, so only "A" is kept. A sequence cut off by the end of the text is dropped.
std::string withoutSequences(const std::string& screen) {
  std::string text;
  for (std::size_t i = 0; i < screen.size(); ++i) {
    if (screen[i] != kEscape) {
      text += screen[i];
      continue;
    }
    if (i + 1 < screen.size() && screen[i + 1] == '[') {
      i += 2;
      while (i < screen.size() && (screen[i] < 0x40 || screen[i] > 0x7E)) ++i;
    } else {
      // Without a bracket the sequence counts as two bytes, ESC and the one after it.
      ++i;
    }
  }
  return text;
}

// Half a round trip in microseconds is the milliseconds times 500: 100 ms gives 50000, or 50 ms
// each way. Working in microseconds keeps the half of an odd number.
SlowLink::SlowLink(const LinkSetup& setup)
    : setup_(setup), half_(std::chrono::microseconds(setup.roundTripMs * 500)) {
  if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) std::abort();
  if (pipe2(wake_, O_CLOEXEC) != 0) std::abort();
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  // The relay empties this pipe by reading until a read fails, so that read must not block.
  fcntl(wake_[0], F_SETFL, O_NONBLOCK);
}

SlowLink::~SlowLink() {
  if (leader_ > 0) {
    // A result of 0 means the leader still runs, most likely waiting for the program. Killing the
    // program lets the leader finish by itself, so the blocking wait below can return.
    if (!reaped_ && waitpid(leader_, nullptr, WNOHANG) == 0 && job_ > 0) kill(job_, SIGKILL);
    if (!reaped_) waitpid(leader_, nullptr, 0);
  }
  // The relay thread polls these descriptors, so it has to be joined before they are closed.
  stopRelay();
  for (int fd : {master_, slave_, wake_[0], wake_[1]}) {
    if (fd >= 0) close(fd);
  }
}

// Reads the master directly, which works only while no relay thread reads it too. The echo is at
// least as long as the keys, since a CR echoes as two bytes; after that, 50 ms of silence ends the
// wait, and 5 seconds end it in any case.
void SlowLink::typeBeforeStart(std::string_view keys) {
  writeAll(master_, keys);
  // The terminal echoes each key as it takes it: once the echo has come and
  // stopped, every key waits on it.
  std::string echo;
  pollfd output = {master_, POLLIN, 0};
  const auto end = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < end) {
    const int wait = echo.size() < keys.size() ? 100 : 50;
    if (poll(&output, 1, wait) <= 0) {
      if (echo.size() >= keys.size()) return;
      continue;
    }
    char buffer[4096];
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got > 0) echo.append(buffer, static_cast<std::size_t>(got));
  }
}

void SlowLink::start(const std::string& program) {
  std::vector<char*> argv;
  for (const std::string& word : testWrapper()) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(const_cast<char*>(program.c_str()));
  argv.push_back(nullptr);
  // The program is a grandchild, so its process id has to come back from the leader through this
  // pipe.
  int report[2];
  if (pipe(report) != 0) std::abort();

  prepareSettings();
  leader_ = fork();
  if (leader_ == 0) {
    // Close-on-exec does not help in the leader, which never execs: its copy of the master would
    // keep the terminal's other side open.
    for (int fd : {report[0], master_, wake_[0], wake_[1]}) close(fd);
    // The shell: the session leader, whose terminal this is, with the job
    // in front.
    signal(SIGHUP, SIG_IGN);
    // Taking the foreground from a background group raises SIGTTOU, which would stop the caller.
    // Both the program's child and, later, the leader do that.
    signal(SIGTTOU, SIG_IGN);
    // Only a session leader without a controlling terminal can acquire one, so this comes before
    // TIOCSCTTY.
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    const pid_t job = fork();
    if (job == 0) {
      if (setup_.keysGoBack) {
        setpgid(0, 0);
        tcsetpgrp(slave_, getpid());
        if (!showSetting(TiocstiSetting::kAsTheSystem)) _exit(126);
      } else if (!leaveTheTerminal()) {
        _exit(kNoNamespace);
      }
      // Ignored signals stay ignored across exec, so the defaults are put back here, after the
      // tcsetpgrp above that needed SIGTTOU ignored.
      for (int sig : {SIGINT, SIGQUIT, SIGTSTP, SIGTERM, SIGHUP, SIGPIPE, SIGTTOU})
        signal(sig, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      const rlimit noCore = {0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      for (int fd = 0; fd < 3; ++fd) dup2(slave_, fd);
      if (slave_ > 2) close(slave_);
      close(report[1]);
      char term[] = "TERM=xterm";
      char* environment[] = {term, nullptr};
      execvpe(argv[0], argv.data(), environment);
      _exit(127);
    }
    if (write(report[1], &job, sizeof job) != static_cast<ssize_t>(sizeof job)) _exit(126);
    close(report[1]);
    int status = 0;
    while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
    }
    // As a shell takes its terminal back: in front again, and raw for its
    // line editor, at once.
    tcsetpgrp(slave_, getpgrp());
    makeRaw(slave_);
    // Passes the program's end on as a shell does: death by SIGTERM, 15, becomes exit code 143.
    // The setup codes 125, 126 and 127 come through unchanged.
    _exit(WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status));
  }
  close(report[1]);
  // Blocks until the leader has reported. Without a full id job_ is -1, and sendSignal() then does
  // nothing.
  if (read(report[0], &job_, sizeof job_) != static_cast<ssize_t>(sizeof job_)) job_ = -1;
  close(report[0]);
  lastDue_ = Clock::now();
  relay_ = std::thread([this] { relay(); });
}

void SlowLink::sendSignal(int signalNumber) const {
  if (job_ > 0) kill(job_, signalNumber);
}

bool SlowLink::waitForRaw(int timeoutMs) const {
  return eventually(timeoutMs, [&] {
    termios now{};
    return tcgetattr(slave_, &now) == 0 && (now.c_lflag & ICANON) == 0;
  });
}

void SlowLink::send(std::string bytes, Clock::time_point due) {
  // Never due before what was queued earlier, so the queue stays sorted and the relay need only
  // look at its front. If an answer's held last byte is due at 300 ms, a key due at 120 ms also
  // waits until 300.
  if (due < lastDue_) due = lastDue_;
  lastDue_ = due;
  toProgram_.push_back({due, std::move(bytes)});
}

void SlowLink::sendKey(std::string_view plain, std::string_view inMode, bool modeOn) {
  // The form is chosen by the mode the far end has on at the moment of typing, not when the key
  // arrives.
  if (modeOn) ++keysInModeForms_;
  send(std::string(modeOn ? inMode : plain), Clock::now() + half_);
}

void SlowLink::type(std::string_view keys) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (const char key : keys) {
      if (key == '\n') {
        static const std::string form = inModes("Ctrl+J");
        sendKey("\n", form, otherKeys_);
      } else {
        sendKey(std::string_view(&key, 1), "", false);
      }
    }
  }
  // The relay may be asleep in poll with no timeout, or with one set before these keys were
  // queued; a byte in the pipe makes it look again.
  writeAll(wake_[1], "k");
}

void SlowLink::typeKeypadEnter() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    static const std::string form = inModes("KP_Enter");
    sendKey("\r", form, keypad_);
  }
  writeAll(wake_[1], "k");
}

void SlowLink::answer(const std::string& text, Clock::time_point at) {
  // With a 100 ms round trip and a 200 ms split, a question written at 0 arrives at 50; its answer
  // is due at 100 and the last byte at 300.
  const Clock::time_point due = at + half_;
  if (setup_.splitAnswersMs == 0) {
    send(text, due);
    return;
  }
  send(text.substr(0, text.size() - 1), due);
  send(text.substr(text.size() - 1), due + std::chrono::milliseconds(setup_.splitAnswersMs));
}

void SlowLink::act(const std::string& sequence, Clock::time_point at) {
  // The questions go out together, the secondary first.
  static const std::string secondary =
      bytes::kQuestions.substr(0, bytes::kQuestions.size() - bytes::kPrimary.size());
  if (sequence == secondary) {
    answer(bytes::kXtermSecondary, at);
  } else if (sequence == bytes::kPrimary) {
    answer(bytes::kXtermPrimary, at);
  } else if (sequence == bytes::kOtherKeysOn) {
    otherKeys_ = true;
  } else if (sequence == bytes::kOtherKeysOff) {
    otherKeys_ = false;
  } else if (sequence == bytes::kKeypadOn) {
    keypad_ = true;
  } else if (sequence == bytes::kKeypadOff) {
    keypad_ = false;
  } else if (sequence == bytes::kPasteOn) {
    paste_ = true;
  } else if (sequence == bytes::kPasteOff) {
    paste_ = false;
  }
}

void SlowLink::receive(char byte, Clock::time_point at) {
  screen_ += byte;
  if (byte == kEscape) {
    sequence_.assign(1, byte);
    return;
  }
  if (sequence_.empty()) return;
  sequence_ += byte;
  // The bracket lies in the range of final bytes itself, so it needs this test to avoid ending the
  // sequence. After it, ESC [ 2 J ends at the J. The partial sequence is a member, so it may span
  // chunks.
  if (sequence_.size() == 2 && byte == '[') return;
  if (sequence_.size() > 2 && (byte < 0x40 || byte > 0x7E)) return;
  act(sequence_, at);
  sequence_.clear();
}

// Each pass starts with the lock held, delivers what is due, and lets go of the lock for the write
// and the poll, so that typing and waiting threads are not held up.
void SlowLink::relay() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stop_) {
    const Clock::time_point now = Clock::now();
    bool grew = false;
    while (!toFar_.empty() && toFar_.front().due <= now) {
      Chunk chunk = std::move(toFar_.front());
      toFar_.pop_front();
      // Uses the time the chunk was due, not the present, so a relay that wakes late does not push
      // the answers back further.
      for (const char byte : chunk.bytes) receive(byte, chunk.due);
      grew = true;
    }
    if (grew) screenGrew_.notify_all();
    std::string arriving;
    while (!toProgram_.empty() && toProgram_.front().due <= now) {
      arriving += toProgram_.front().bytes;
      toProgram_.pop_front();
    }
    // Stays -1, a wait without limit, when both queues are empty. Otherwise the earlier front
    // decides, rounded up: 0.4 ms becomes 1, where 0 would make the loop spin.
    int waitMs = -1;
    for (const std::deque<Chunk>* queue : {&toFar_, &toProgram_}) {
      if (queue->empty()) continue;
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(queue->front().due - now).count();
      const int ms = left < 0 ? 0 : static_cast<int>(left);
      if (waitMs < 0 || ms < waitMs) waitMs = ms;
    }
    lock.unlock();
    writeAll(master_, arriving);
    pollfd fds[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(fds, 2, arriving.empty() ? waitMs : 0) > 0) {
      if ((fds[1].revents & POLLIN) != 0) {
        char drop[64];
        while (read(wake_[0], drop, sizeof drop) > 0) {
        }
      }
      std::string sent;
      if ((fds[0].revents & POLLIN) != 0) {
        char buffer[4096];
        const ssize_t got = read(master_, buffer, sizeof buffer);
        if (got > 0) sent.assign(buffer, static_cast<std::size_t>(got));
      }
      lock.lock();
      if (!sent.empty()) {
        // written_ grows at once and screen_ only when the chunk falls due, which is the
        // difference between waitForWritten() and waitForScreen().
        written_ += sent;
        screenGrew_.notify_all();
        toFar_.push_back({Clock::now() + half_, std::move(sent)});
      }
      continue;
    }
    lock.lock();
  }
}

void SlowLink::stopRelay() {
  // Lets finish() and the destructor both call this, and covers a link that was never started.
  if (!relay_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  writeAll(wake_[1], "s");
  relay_.join();
}

bool SlowLink::waitForScreen(std::string_view text, int timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  return screenGrew_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return screen_.find(text) != std::string::npos; });
}

bool SlowLink::waitForWritten(std::string_view text, int timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  return screenGrew_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return written_.find(text) != std::string::npos; });
}

SlowLink::Ending SlowLink::finish(int timeoutMs) {
  Ending ending;
  int status = 0;
  reaped_ = eventually(timeoutMs, [&] { return waitpid(leader_, &status, WNOHANG) == leader_; });
  if (reaped_) {
    ending.ended = true;
    ending.exitCode = WEXITSTATUS(status);
    // The relay keeps running during this sleep, so late answers still reach the terminal before
    // it is read; a 200 ms round trip waits 500 ms. If the program does not end in time, this is
    // skipped and the exit code stays -1.
    std::this_thread::sleep_for(std::chrono::milliseconds(setup_.roundTripMs + kShellMarginMs));
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(slave_, buffer, sizeof buffer)) > 0)
      ending.shell.append(buffer, static_cast<std::size_t>(got));
  }
  stopRelay();
  const std::lock_guard<std::mutex> lock(mutex_);
  ending.screen = screen_;
  for (const auto& [on, name] :
       {std::pair{paste_, "bracketed paste "}, std::pair{keypad_, "application keypad "},
        std::pair{otherKeys_, "modifyOtherKeys "}}) {
    if (on) ending.modesLeft += name;
  }
  ending.keysInModeForms = keysInModeForms_;
  return ending;
}
