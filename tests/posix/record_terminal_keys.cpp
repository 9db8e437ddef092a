// Records what a terminal sends for each key: the keyboard in raw mode,
// optionally with the modes the programs switch on for their run, and every
// byte appended to a file the moment it comes. Run by
// tests/posix/record_terminal_keys.sh inside each terminal emulator.
//
// Usage: record_terminal_keys OUTPUT [modes]
// OUTPUT.term gets the terminal's TERM and erase character once the modes
// are on: the sign for the script to start typing.
//
// record_terminal_keys --keysyms prints each key's name in the table and the
// X keysym that xdotool types for it, a line each, tab-separated.
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/key_names.h"

namespace {

// Kitty's keyboard protocol pushed with its first flag, xterm's
// modifyOtherKeys at level 2, the application keypad, bracketed paste.
constexpr char kModesOn[] = "\x1b[>1u\x1b[>4;2m\x1b=\x1b[?2004h";
constexpr char kModesOff[] = "\x1b[<u\x1b[>4;0m\x1b>\x1b[?2004l";

void writeString(int fd, const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t done = write(fd, text, left);
    if (done <= 0) return;
    text += done;
    left -= static_cast<std::size_t>(done);
  }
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
  if (modes) writeString(STDOUT_FILENO, kModesOn);
  writeString(STDOUT_FILENO, modes ? "recording, modes on\n" : "recording\n");

  std::FILE* log = std::fopen(argv[1], "wb");
  if (log == nullptr) return 2;
  const std::string termPath = std::string(argv[1]) + ".term";
  std::FILE* term = std::fopen(termPath.c_str(), "w");
  if (term == nullptr) return 2;
  const char* name = std::getenv("TERM");
  // The erase character the terminal set, which reads as Backspace.
  std::fprintf(term, "%s\t%02x\n", name != nullptr ? name : "",
               static_cast<unsigned>(saved.c_cc[VERASE]));
  std::fclose(term);

  unsigned char buffer[256];
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) break;
    std::fwrite(buffer, 1, static_cast<std::size_t>(got), log);
    std::fflush(log);
  }
  std::fclose(log);
  if (modes) writeString(STDOUT_FILENO, kModesOff);
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return 0;
}
