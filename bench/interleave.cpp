// Wall time of two programs, run alternately with no shell in between: each
// round starts both once, the order swapping every round, with an empty
// environment. A load spike then hits both sides of a round alike, so the
// median of the per-round ratios stays put where means drift.
//   interleave ROUNDS INPUT OURS FLOOR
//     whole runs, standard input from INPUT, output to /dev/null
//   interleave --prompt ROUNDS TEXT OURS FLOOR
//     at a fresh pseudo-terminal with TERM=xterm, from fork to the read that
//     brings the last byte of TEXT; the program is killed there
//   both print: ratio ours_median_us floor_median_us
//   interleave --screen TEXT PROGRAM
//     writes what the terminal's side read from PROGRAM up to TEXT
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

constexpr int warmupRounds = 20;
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
  char term[] = "TERM=xterm";
  char* envp[] = {term, nullptr};
  execve(program, argv, envp);
  _exit(127);
}

// Reads the master until `text` has come; false when the program ended or
// went quiet first. `seen` ends with the text.
bool readUntil(int master, const std::string& text, std::string& seen) {
  char bytes[4096];
  for (;;) {
    pollfd ready = {master, POLLIN, 0};
    const int polled = poll(&ready, 1, giveUpMs);
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return false;
    const ssize_t got = read(master, bytes, sizeof bytes);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    seen.append(bytes, static_cast<std::size_t>(got));
    const std::size_t at = seen.find(text);
    if (at != std::string::npos) {
      seen.resize(at + text.size());
      return true;
    }
  }
}

// Seconds from fork to the read that brought the text; negative when the
// run failed. A fresh terminal each time, so that none inherits the modes
// that a killed program left set.
double promptOnce(const char* program, const std::string& text, std::string& seen) {
  winsize size = {};
  size.ws_row = 24;
  size.ws_col = 80;
  int master = -1;
  int slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return -1.0;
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
  for (long round = -warmupRounds; round < rounds; ++round) {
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
               "       interleave --screen TEXT PROGRAM\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--screen") == 0) {
    std::string seen;
    if (promptOnce(argv[3], argv[2], seen) < 0) {
      std::fprintf(stderr, "interleave: %s never showed the text\n", argv[3]);
      return 1;
    }
    std::fwrite(seen.data(), 1, seen.size(), stdout);
    return 0;
  }
  const bool atTerminal = argc == 6 && std::strcmp(argv[1], "--prompt") == 0;
  if (argc != 5 && !atTerminal) return usage();
  char** args = atTerminal ? argv + 1 : argv;
  long rounds = std::strtol(args[1], nullptr, 10);
  if (rounds < 1) return 2;
  const char* given = args[2];
  if (atTerminal) {
    const std::string text = given;
    return interleave(rounds, args[3], args[4], [&text](const char* program) {
      std::string seen;
      return promptOnce(program, text, seen);
    });
  }
  return interleave(rounds, args[3], args[4],
                    [given](const char* program) { return runOnce(program, given); });
}
