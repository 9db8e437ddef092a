// Wall time of two programs, run alternately with no shell in between: each
// round starts both once, the order swapping every round, with an empty
// environment. A load spike then hits both sides of a round alike, so the
// median of the per-round ratios stays put where means drift.
//   interleave ROUNDS INPUT OURS FLOOR
//     whole runs, standard input from INPUT, output to /dev/null
//   interleave --prompt ROUNDS TEXT OURS FLOOR
//     at a fresh pseudo-terminal with TERM=xterm (or BENCH_TERM), from fork to the read that
//     brings the last byte of TEXT; the program is killed there
//   interleave --ahead ROUNDS KEYS OURS FLOOR
//     KEYS typed into a fresh pseudo-terminal before the program starts,
//     from fork to its reaped exit
//   interleave --after ROUNDS TEXT KEYS OURS FLOOR
//     KEYS typed in one go once TEXT has shown, from then to the reaped exit
//   these print: ratio ours_median_us floor_median_us
//   interleave --screen TEXT PROGRAM
//     writes what the terminal's side read from PROGRAM up to TEXT
//   interleave --screen-ahead KEYS PROGRAM
//   interleave --screen-after TEXT KEYS PROGRAM
//     write what it read from PROGRAM after the keys, up to the exit
// The terminal answers nothing and takes every byte the program writes.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr long maxWarmupRounds = 20;
// Only so that a program that never shows the text fails the bench instead of
// holding it; no figure depends on it.
constexpr int giveUpMs = 10000;

double now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Seconds from spawn to reaped exit; negative when the run failed.
double runOnce(const char* program, const char* input) {
  int in = open(input, O_RDONLY | O_CLOEXEC);
  int out = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (in < 0 || out < 0) return -1.0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in, 0);
  posix_spawn_file_actions_adddup2(&actions, out, 1);
  posix_spawn_file_actions_adddup2(&actions, out, 2);
  char* argv[] = {const_cast<char*>(program), nullptr};
  char* envp[] = {nullptr};
  pid_t pid = 0;
  double start = now();
  int failed = posix_spawn(&pid, program, &actions, nullptr, argv, envp);
  int status = 0;
  if (failed == 0) waitpid(pid, &status, 0);
  double elapsed = now() - start;
  posix_spawn_file_actions_destroy(&actions);
  close(in);
  close(out);
  if (failed != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
  return elapsed;
}

// As a shell starts a job: a session of its own, the terminal its
// controlling one and its three standard streams.
[[noreturn]] void execAtTerminal(int master, int slave, const char* program) {
  close(master);
  setsid();
  ioctl(slave, TIOCSCTTY, 0);
  dup2(slave, 0);
  dup2(slave, 1);
  dup2(slave, 2);
  if (slave > 2) close(slave);
  char* argv[] = {const_cast<char*>(program), nullptr};
  // TERM=xterm unless BENCH_TERM names another.
  static char term[64] = "TERM=xterm";
  const char* named = std::getenv("BENCH_TERM");
  if (named != nullptr) std::snprintf(term, sizeof term, "TERM=%s", named);
  char* envp[] = {term, nullptr};
  execve(program, argv, envp);
  _exit(127);
}

// Reads the master until `text` has come, or with no text until the program
// has closed the terminal, as a terminal takes all it is sent; false when
// it went quiet first, or ended before the text. `seen` ends with the text.
bool readUntil(int master, const std::string& text, std::string& seen) {
  char bytes[4096];
  for (;;) {
    pollfd ready = {master, POLLIN, 0};
    const int polled = poll(&ready, 1, giveUpMs);
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return false;
    const ssize_t got = read(master, bytes, sizeof bytes);
    if (got < 0 && errno == EINTR) continue;
    // The last slave closed: the master reads EIO.
    if (got <= 0) return text.empty();
    seen.append(bytes, static_cast<std::size_t>(got));
    const std::size_t at = text.empty() ? std::string::npos : seen.find(text);
    if (at != std::string::npos) {
      seen.resize(at + text.size());
      return true;
    }
  }
}

bool readToEnd(int master, std::string& seen) {
  return readUntil(master, "", seen);
}

bool openTerminal(int& master, int& slave) {
  winsize size = {};
  size.ws_row = 24;
  size.ws_col = 80;
  return openpty(&master, &slave, nullptr, nullptr, &size) == 0;
}

// Seconds from fork to the read that brought the text; negative when the
// run failed. A fresh terminal each time, so that none inherits the modes
// that a killed program left set.
double promptOnce(const char* program, const std::string& text, std::string& seen) {
  int master = -1;
  int slave = -1;
  if (!openTerminal(master, slave)) return -1.0;
  const double start = now();
  const pid_t pid = fork();
  if (pid == 0) execAtTerminal(master, slave, program);
  close(slave);
  bool shown = false;
  double elapsed = -1.0;
  if (pid > 0) {
    shown = readUntil(master, text, seen);
    elapsed = now() - start;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  close(master);
  return shown ? elapsed : -1.0;
}

// What the terminal echoes of keys typed while it is as a shell leaves it
// for a command (canonical, echo on, CR read as LF, LF shown as CR LF):
// once it has, the keys are in its input queue. Only printable keys and
// line ends are echoed as themselves.
bool echoOf(const std::string& keys, std::string& echo) {
  for (const char key : keys) {
    if (key == '\r' || key == '\n') {
      echo += "\r\n";
    } else if (key >= ' ' && key <= '~') {
      echo += key;
    } else {
      return false;
    }
  }
  return true;
}

bool exitedWell(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Seconds from fork to the reaped exit of a program that found all of its
// keys waiting as it started; negative when the run failed. `seen` gets
// what it wrote.
double aheadOnce(const char* program, const std::string& keys, std::string& seen) {
  std::string echo;
  if (!echoOf(keys, echo)) return -1.0;
  int master = -1;
  int slave = -1;
  if (!openTerminal(master, slave)) return -1.0;
  std::string echoed;
  double elapsed = -1.0;
  if (write(master, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size()) &&
      readUntil(master, echo, echoed)) {
    const double start = now();
    const pid_t pid = fork();
    if (pid == 0) execAtTerminal(master, slave, program);
    close(slave);
    slave = -1;
    if (pid > 0) {
      const bool ended = readToEnd(master, seen);
      if (!ended) kill(pid, SIGKILL);
      if (exitedWell(pid) && ended) elapsed = now() - start;
    }
  }
  if (slave >= 0) close(slave);
  close(master);
  return elapsed;
}

// Seconds from the keys, typed in one go once the text has shown, to the
// reaped exit; negative when the run failed. `seen` gets what the program
// wrote after the keys.
double afterOnce(const char* program, const std::string& text, const std::string& keys,
                 std::string& seen) {
  int master = -1;
  int slave = -1;
  if (!openTerminal(master, slave)) return -1.0;
  const pid_t pid = fork();
  if (pid == 0) execAtTerminal(master, slave, program);
  close(slave);
  double elapsed = -1.0;
  if (pid > 0) {
    std::string shown;
    if (readUntil(master, text, shown)) {
      const double start = now();
      bool ended = false;
      if (write(master, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size())) {
        ended = readToEnd(master, seen);
      }
      if (!ended) kill(pid, SIGKILL);
      if (exitedWell(pid) && ended) elapsed = now() - start;
    } else {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  close(master);
  return elapsed;
}

double median(std::vector<double> values) {
  auto middle = values.begin() + static_cast<long>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

template <typename Run>
int interleave(long rounds, const char* ours, const char* floorProgram, Run run) {
  std::vector<double> oursTimes;
  std::vector<double> floorTimes;
  std::vector<double> ratios;
  // A tenth of the rounds, so that few slow rounds are not mostly warm-up.
  const long warmup = std::clamp(rounds / 10, 1L, maxWarmupRounds);
  for (long round = -warmup; round < rounds; ++round) {
    bool oursFirst = round % 2 == 0;
    double first = run(oursFirst ? ours : floorProgram);
    double second = run(oursFirst ? floorProgram : ours);
    if (first < 0 || second < 0) {
      std::fprintf(stderr, "interleave: a run failed\n");
      return 1;
    }
    if (round < 0) continue;
    double oursTime = oursFirst ? first : second;
    double floorTime = oursFirst ? second : first;
    oursTimes.push_back(oursTime);
    floorTimes.push_back(floorTime);
    ratios.push_back(oursTime / floorTime);
  }
  std::printf("%.2f %.0f %.0f\n", median(ratios), median(oursTimes) * 1e6,
              median(floorTimes) * 1e6);
  return 0;
}

int usage() {
  std::fprintf(stderr,
               "usage: interleave ROUNDS INPUT OURS FLOOR\n"
               "       interleave --prompt ROUNDS TEXT OURS FLOOR\n"
               "       interleave --ahead ROUNDS KEYS OURS FLOOR\n"
               "       interleave --after ROUNDS TEXT KEYS OURS FLOOR\n"
               "       interleave --screen TEXT PROGRAM\n"
               "       interleave --screen-ahead KEYS PROGRAM\n"
               "       interleave --screen-after TEXT KEYS PROGRAM\n");
  return 2;
}

int writeScreen(double elapsed, const std::string& seen, const char* program) {
  if (elapsed < 0) {
    std::fprintf(stderr, "interleave: %s did not run as it should\n", program);
    return 1;
  }
  std::fwrite(seen.data(), 1, seen.size(), stdout);
  return 0;
}

bool is(const char* argument, const char* option) {
  return std::strcmp(argument, option) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string seen;
  if (argc == 4 && is(argv[1], "--screen")) {
    return writeScreen(promptOnce(argv[3], argv[2], seen), seen, argv[3]);
  }
  if (argc == 4 && is(argv[1], "--screen-ahead")) {
    return writeScreen(aheadOnce(argv[3], argv[2], seen), seen, argv[3]);
  }
  if (argc == 5 && is(argv[1], "--screen-after")) {
    return writeScreen(afterOnce(argv[4], argv[2], argv[3], seen), seen, argv[4]);
  }
  const bool prompt = argc == 6 && is(argv[1], "--prompt");
  const bool ahead = argc == 6 && is(argv[1], "--ahead");
  const bool after = argc == 7 && is(argv[1], "--after");
  if (argc != 5 && !prompt && !ahead && !after) return usage();
  char** args = argc == 5 ? argv : argv + 1;
  long rounds = std::strtol(args[1], nullptr, 10);
  if (rounds < 1) return 2;
  const std::string given = args[2];
  const char* ours = argv[argc - 2];
  const char* floorProgram = argv[argc - 1];
  if (prompt) {
    return interleave(rounds, ours, floorProgram, [&given](const char* program) {
      std::string shown;
      return promptOnce(program, given, shown);
    });
  }
  if (ahead) {
    return interleave(rounds, ours, floorProgram, [&given](const char* program) {
      std::string shown;
      return aheadOnce(program, given, shown);
    });
  }
  if (after) {
    const std::string keys = args[3];
    return interleave(rounds, ours, floorProgram, [&given, &keys](const char* program) {
      std::string shown;
      return afterOnce(program, given, keys, shown);
    });
  }
  return interleave(rounds, ours, floorProgram,
                    [&given](const char* program) { return runOnce(program, given.c_str()); });
}
