// Records what a terminal sends for each key: the keyboard in raw mode,
// optionally with the modes the programs ask of it for their run, and every
// byte appended to a file the moment it comes. Run by
// tests/posix/record_terminal_keys.sh inside each terminal emulator.
//
// Usage: record_terminal_keys OUTPUT [modes]
// With "modes" it asks the terminal what it is and switches on the modes
// the programs ask of that terminal. OUTPUT.term gets the terminal's TERM,
// its erase character and its answer once the modes are on: the sign for
// the script to start typing.
//
// record_terminal_keys --keysyms prints each key's name in the table and the
// X keysym that xdotool types for it, a line each, tab-separated.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/posix/key_decoder.h"
#include "console/posix/terminal_talk.h"
#include "tests/key_names.h"

namespace {

void writeBytes(const char* bytes, int count) {
  while (count > 0) {
    const ssize_t done = write(STDOUT_FILENO, bytes, static_cast<std::size_t>(count));
    if (done <= 0) return;
    bytes += done;
    count -= static_cast<int>(done);
  }
}

void writeString(int fd, const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t done = write(fd, text, left);
    if (done <= 0) return;
    text += done;
    left -= static_cast<std::size_t>(done);
  }
}

// The terminal asked what it is, as the programs ask it, and its answers
// read for at most a second: the modes the programs then ask of it, and
// its secondary attributes as "kind;version" ("" when it gave none).
std::uint8_t askTerminal(std::string& answer) {
  TerminalTalk talk;
  TalkStart start;
  start.term = std::getenv("TERM");
  start.insideTmux = std::getenv("TMUX") != nullptr;
  talk.begin(start);
  talk.settle(true, true);
  TalkBytes bytes;
  talk.ask(false, 0, bytes);
  writeBytes(bytes.bytes, bytes.count);
  pollfd input = {STDIN_FILENO, POLLIN, 0};
  while (talk.answerDue() && poll(&input, 1, 1000) > 0) {
    unsigned char byte = 0;
    if (read(STDIN_FILENO, &byte, 1) != 1) break;
    TalkBytes ignored;
    talk.push(byte, ignored);
    while (talk.hasKey()) talk.takeKey();
  }
  int kind = 0;
  int version = 0;
  answer.clear();
  if (talk.secondaryAnswer(kind, version)) {
    answer = std::to_string(kind) + ";" + std::to_string(version);
  }
  return talk.modes();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  if (std::strcmp(argv[1], "--keysyms") == 0) {
    for (const KeyName& key : kKeyNames) {
      if (*key.name != '\0') std::printf("%s\t%s\n", key.name, key.keysym);
    }
    return 0;
  }
  const bool modes = argc > 2 && std::strcmp(argv[2], "modes") == 0;
  termios saved{};
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return 2;
  termios raw = saved;
  cfmakeraw(&raw);
  raw.c_oflag |= OPOST;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  std::string answer;
  std::uint8_t asked = 0;
  char modeBytes[kModeBytesSize];
  if (modes) {
    asked = askTerminal(answer);
    writeBytes(modeBytes, modesOn(asked, false, modeBytes));
  }
  writeString(STDOUT_FILENO, modes ? "recording, the programs' modes on\n" : "recording\n");

  std::FILE* log = std::fopen(argv[1], "wb");
  if (log == nullptr) return 2;
  const std::string termPath = std::string(argv[1]) + ".term";
  std::FILE* term = std::fopen(termPath.c_str(), "w");
  if (term == nullptr) return 2;
  const char* name = std::getenv("TERM");
  // The erase character the terminal set, which reads as Backspace, and
  // what it answered the programs' questions.
  std::fprintf(term, "%s\t%02x\t%s\n", name != nullptr ? name : "",
               static_cast<unsigned>(saved.c_cc[VERASE]), answer.c_str());
  std::fclose(term);

  unsigned char buffer[256];
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) break;
    std::fwrite(buffer, 1, static_cast<std::size_t>(got), log);
    std::fflush(log);
  }
  std::fclose(log);
  if (modes) {
    writeBytes(modeBytes, modesOff(asked, modeBytes));
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return 0;
}
