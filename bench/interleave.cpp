// Wall time of two programs, run alternately with no shell in between: each
// round starts both once, the order swapping every round, with standard input
// from the same file and an empty environment. A load spike then hits both
// sides of a round alike, so the median of the per-round ratios stays put
// where means drift.
//   interleave ROUNDS INPUT OURS FLOOR
//   prints: ratio ours_median_us floor_median_us
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

constexpr int warmupRounds = 20;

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

double median(std::vector<double> values) {
  auto middle = values.begin() + static_cast<long>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: interleave ROUNDS INPUT OURS FLOOR\n");
    return 2;
  }
  long rounds = std::strtol(argv[1], nullptr, 10);
  if (rounds < 1) return 2;
  const char* input = argv[2];
  const char* ours = argv[3];
  const char* floorProgram = argv[4];

  std::vector<double> oursTimes;
  std::vector<double> floorTimes;
  std::vector<double> ratios;
  for (long round = -warmupRounds; round < rounds; ++round) {
    bool oursFirst = round % 2 == 0;
    double first = runOnce(oursFirst ? ours : floorProgram, input);
    double second = runOnce(oursFirst ? floorProgram : ours, input);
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
