#include "console/posix/terminal_modes.h"

#include <gtest/gtest.h>

#include <string>

#include "console/posix/key_sequences.h"

namespace {

std::string on(std::uint8_t modes, bool again = false) {
  char bytes[kModeBytesSize];
  return std::string(bytes, static_cast<std::size_t>(modesOn(modes, again, bytes)));
}
std::string off(std::uint8_t modes) {
  char bytes[kModeBytesSize];
  return std::string(bytes, static_cast<std::size_t>(modesOff(modes, bytes)));
}

constexpr std::uint8_t kAll = mode::kPaste | mode::kKeypad | mode::kOtherKeys | mode::kKitty;

// The secondary device attributes as each terminal answered them, typed
// into under Xvfb, and the modes it is asked for: each one left out either
// marks that terminal's screen or makes its keys read worse.
TEST(TerminalModes, ByWhatTheTerminalAnswered) {
  struct Row {
    const char* terminal;
    int kind;
    int version;
    std::string modesOn;
  };
  const Row rows[] = {
      {"xterm 379", 41, 379, "\x1b[?2004h\x1b=\x1b[>4;2m"},
      {"kitty 0.26.5", 1, 4000, "\x1b[?2004h\x1b=\x1b[>1u"},
      {"konsole 22.12", 1, 115, "\x1b[?2004h\x1b="},
      {"qterminal 1.2", 0, 115, "\x1b[?2004h\x1b="},
      {"alacritty 0.11", 0, 1700, "\x1b[?2004h\x1b="},
      {"mlterm 3.9", 24, 279, "\x1b[?2004h\x1b=\x1b[>4;2m\x1b[>1u"},
      {"terminology 1.13", 61, 337, "\x1b[?2004h\x1b="},
      {"zutty 0.14", 64, 0, "\x1b[?2004h\x1b="},
      {"VTE 0.70 (lxterminal)", 65, 7006, "\x1b[?2004h\x1b="},
      {"GNU screen 4.9", 83, 40900, "\x1b[?2004h\x1b="},
      {"tmux 3.3a", 84, 0, "\x1b[?2004h\x1b=\x1b[>4;2m"},
      {"rxvt-unicode 9.30", 85, 95, "\x1b[?2004h\x1b="},
      {"a terminal of another kind", 77, 1, ""},
      {"zutty's kind with another version", 64, 1, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.terminal);
    EXPECT_EQ(on(modesOfTerminal(row.kind, row.version)), row.modesOn);
  }
}

// zutty claims xterm's TERM but sends rxvt's keypad; every other terminal's
// TERM tells the decoder enough.
TEST(TerminalModes, KeysByWhatTheTerminalAnswered) {
  EXPECT_EQ(keysOfTerminal(64, 0), terminal::kRxvt);
  EXPECT_EQ(keysOfTerminal(41, 379), 0);
  EXPECT_EQ(keysOfTerminal(77, 1), 0);
}

TEST(TerminalModes, ByTermWhereNothingIsAnswered) {
  EXPECT_EQ(modesOfSilentTerminal("st-256color"), mode::kPaste | mode::kKeypad);
  EXPECT_EQ(modesOfSilentTerminal("st"), mode::kPaste | mode::kKeypad);
  for (const char* term : {"stterm", "xterm", "Eterm", "", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(term == nullptr ? "unset" : term);
    EXPECT_EQ(modesOfSilentTerminal(term), 0);
  }
  for (const char* term : {"dumb", "linux", "", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(term == nullptr ? "unset" : term);
    EXPECT_TRUE(asksNothing(term));
  }
  for (const char* term : {"xterm", "dumbo", "linux-16color", "screen", "Eterm"}) {
    SCOPED_TRACE(term);
    EXPECT_FALSE(asksNothing(term));
  }
}

// Each mode switched on, on again after an uncaught stop (kitty's flags set,
// not pushed a second time), and off.
TEST(TerminalModes, TheBytesOfEachMode) {
  EXPECT_EQ(on(kAll), "\x1b[?2004h\x1b=\x1b[>4;2m\x1b[>1u");
  EXPECT_EQ(on(kAll, true), "\x1b[?2004h\x1b=\x1b[>4;2m\x1b[=1;1u");
  EXPECT_EQ(off(kAll), "\x1b[?2004l\x1b>\x1b[>4m\x1b[<u");
  EXPECT_EQ(on(0), "");
  EXPECT_EQ(off(0), "");
  EXPECT_EQ(off(mode::kPaste), "\x1b[?2004l");
  EXPECT_EQ(std::string(kAttributeQueries), "\x1b[>c\x1b[c");
}

}  // namespace
