// The typed-key cases at a Linux terminal: keys as a terminal sends them
// into a pseudo-terminal, standard output into a file as in
// `teskaro > out.txt`, and what is left afterwards for the shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "console/posix/terminals.h"
#include "posix/terminal_keys.h"
#include "process.h"
#include "typed_cases.h"

namespace {

// What xterm sends for a key name of the typed cases, as
// tests/posix/record_terminal_keys.sh recorded it (with metaSendsEscape, as it
// starts, Num Lock off); nothing for a name it did not record.
std::optional<std::string> terminalBytes(const std::string& key) {
  // The keypad's 8 with Num Lock off, once a program has switched the cursor
  // keys to application mode, which the recording never did.
  if (key == "KP_Up") return "\x1bOA";
  // Ctrl+@ is Ctrl+2 on a US layout.
  const std::string recorded = key == "Ctrl+@" ? "Ctrl+2" : key;
  static const std::vector<RecordedKey> rows = recordedKeys();
  for (const RecordedKey& row : rows) {
    if (row.terminal == "xterm, metaSendsEscape" && !row.modes && !row.numLock &&
        row.key == recorded && row.note.empty()) {
      return row.bytes;
    }
  }
  return std::nullopt;
}

TEST(TypedKeys, AtALinuxTerminal) {
  for (const TypedCase& typed : typedCases()) {
    SCOPED_TRACE(typed.name);
    char path[] = "/tmp/teskaro-typed-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    JobOptions options;
    options.stdoutPath = path;
    TerminalJob job(typed.program == Program::kEncoder ? TESKARO_PATH : UNTESKARO_PATH, options);
    ASSERT_TRUE(job.waitForRaw(true));
    std::size_t escapes = 0;
    for (const std::string& key : typed.keys) {
      // A character is typed as itself, in UTF-8.
      const bool character = key.size() == 1 || static_cast<unsigned char>(key[0]) >= 0xC0;
      const std::optional<std::string> bytes = character ? key : terminalBytes(key);
      ASSERT_TRUE(bytes.has_value()) << "no terminal form for " << key;
      job.type(*bytes);
      if (key != "Escape") continue;
      // A lone Escape is told from a sequence by the pause after it: the
      // next key waits until the program has taken it.
      ++escapes;
      ASSERT_TRUE(eventually(5000, [&] {
        const std::string out = readFile(path);
        return static_cast<std::size_t>(std::count(out.begin(), out.end(), '\x1b')) >= escapes;
      }));
    }
    const Finished run = job.finish();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(readFile(path), typed.expected);
    EXPECT_EQ(job.leftover(), typed.left) << "left for the shell";
    EXPECT_TRUE(sameSettings(job.settings(), job.original()));
    std::remove(path);
  }
}

// TESKARO_TEST_SAMPLE set to anything but 0, as tools/memcheck.sh sets it.
bool sampled() {
  const char* sample = std::getenv("TESKARO_TEST_SAMPLE");
  return sample != nullptr && std::string(sample) != "" && std::string(sample) != "0";
}

// What one run of unteskaro is typed: keys as a terminal sent them, and
// their PC codes, 32 in all.
struct TypedRun {
  std::vector<std::string> keys;
  std::vector<std::string> names;
  std::string echo;
  std::vector<std::size_t> echoedAfter;  // how much of the echo each key completes
};

void add(TypedRun& run, const std::string& bytes, const std::string& name,
         const std::vector<int>& codes) {
  run.keys.push_back(bytes);
  run.names.push_back(name);
  for (const int code : codes) run.echo += upcased(std::string(1, static_cast<char>(code)));
  run.echoedAfter.push_back(run.echo.size());
}

constexpr std::size_t kMangleLetters = 32;

// Letters up to the 32 codes of a mangle.
void fillUp(TypedRun& run) {
  while (run.echo.size() < kMangleLetters) add(run, "C", "C", {'C'});
}

// Keys of a terminal that read by what it answered, which a file for a
// screen never asks: the decoder's replay holds them.
bool readsByAnswer(const std::vector<RecordedKey>& rows, const RecordedKey& row) {
  for (const RecordedKey& other : rows) {
    if (other.terminal != row.terminal || other.answerKind < 0) continue;
    const Terminal* answered = terminalOfAnswer(other.answerKind, other.answerVersion);
    if (answered != nullptr && answered->keys != 0) return true;
  }
  return false;
}

// Every key one terminal sent in one mode that begins with ESC, the keys
// whose reading the terminal decides, packed into runs of 32 codes. None
// holds a line feed, which would end the entry, nor the erase character of a
// terminal whose erase the pseudo-terminal lacks.
std::vector<TypedRun> runsOf(const std::vector<RecordedKey>& rows, const RecordedKey& first) {
  std::vector<TypedRun> runs(1);
  for (const RecordedKey& row : rows) {
    if (row.terminal != first.terminal || row.state != first.state) continue;
    if (readsByAnswer(rows, row)) continue;
    const auto pc = pcCodesFor(row);
    if (!pc || row.bytes[0] != '\x1b' || std::count(pc->begin(), pc->end(), 10) > 0) continue;
    if (row.erase != 0x7F && row.bytes.find(static_cast<char>(row.erase)) != std::string::npos) {
      continue;
    }
    if (runs.back().echo.size() + pc->size() > kMangleLetters) {
      fillUp(runs.back());
      runs.emplace_back();
    }
    add(runs.back(), row.bytes, row.describe(), *pc);
  }
  fillUp(runs.back());
  return runs;
}

std::string decodedOutput(const std::string& echo) {
  const std::string decoded = decodedBytes(echo);
  return decoderOutput(echo, decoded) + serviceLine(static_cast<unsigned char>(decoded[15]));
}

void typeRun(const TypedRun& run, const std::string& term) {
  std::string path = (std::filesystem::temp_directory_path() / "teskaro-recorded-XXXXXX").string();
  const int fd = mkstemp(path.data());
  ASSERT_GE(fd, 0);
  close(fd);
  JobOptions options;
  options.stdoutPath = path.c_str();
  options.term = term.c_str();
  TerminalJob job(UNTESKARO_PATH, options);
  ASSERT_TRUE(job.waitForRaw(true));
  for (std::size_t i = 0; i < run.keys.size(); ++i) {
    SCOPED_TRACE(run.names[i]);
    job.type(run.keys[i]);
    // Escape alone, or after an ESC that means Alt, is told from the start of
    // a sequence by the pause after it: the next key waits until it is read.
    // Any other key ends where its sequence ends.
    if (run.keys[i].back() != '\x1b') continue;
    const std::size_t echoed = kDecoderPrompt.size() + run.echoedAfter[i];
    ASSERT_TRUE(eventually(5000, [&] { return readFile(path).size() >= echoed; }));
  }
  const Finished finished = job.finish();
  EXPECT_EQ(finished.exitCode, 0);
  EXPECT_EQ(readFile(path), decodedOutput(run.echo));
  std::remove(path.c_str());
}

// Keys as real terminal emulators sent them (terminal_keys.txt), typed into
// unteskaro at a pseudo-terminal with TERM as each terminal set it: what it
// echoes is the PC's code of every key, and the bytes decode from those.
TEST(TypedKeys, AsRealTerminalsSentThem) {
  const std::vector<RecordedKey> rows = recordedKeys();
  ASSERT_FALSE(rows.empty());
  std::vector<std::string> done;
  for (const RecordedKey& first : rows) {
    const std::string name = first.terminal + ", " + first.state;
    if (std::find(done.begin(), done.end(), name) != done.end()) continue;
    done.push_back(name);
    SCOPED_TRACE(name);
    const std::vector<TypedRun> runs = runsOf(rows, first);
    // Under a memory checker, where each run takes a second or more, the
    // first run of each terminal and mode stands for the rest.
    const std::size_t count = sampled() ? 1 : runs.size();
    for (std::size_t i = 0; i < count; ++i) typeRun(runs[i], first.term);
  }
}

}  // namespace
