// Everything the programs know of a terminal, one row each: what TERM calls
// it, what it answers when asked what it is, whether anything may be written
// to it, the modes it is given for the run and how its keys differ from
// other terminals'. No input or output of its own: the conversation with the
// terminal (console/posix/terminal_talk.h) asks and acts on it.
#pragma once

#include <cstdint>

namespace mode {
// Pasted text marked (bracketed paste).
inline constexpr std::uint8_t kPaste = 1;
// The keypad's own sequences (DECKPAM), where they tell its keys apart.
inline constexpr std::uint8_t kKeypad = 2;
// xterm's modifyOtherKeys, level 2: Ctrl and Alt with any key reported.
inline constexpr std::uint8_t kOtherKeys = 4;
// kitty's keyboard protocol, "disambiguate" pushed for the run.
inline constexpr std::uint8_t kKitty = 8;
// The modes in which keys come in forms of their own, which the shell would
// not read as the keys they are.
inline constexpr std::uint8_t kKeyForms = kKeypad | kOtherKeys | kKitty;
}  // namespace mode

// Asked at the start of a run at a terminal that may answer: the secondary
// device attributes, which name the terminal, then the primary ones, which
// every terminal that answers at all answers last. Both are ignored, and
// drawn as nothing, by every terminal that does not answer.
inline constexpr char kAttributeQueries[] = "\x1b[>c\x1b[c";
// Asked again behind the bytes that give the modes back: its answer comes
// after the last key the terminal sent in their forms.
inline constexpr char kPrimaryQuery[] = "\x1b[c";

// A row's secondary device attributes: the first number of the answer, and
// the range of the second (its version) that the row holds.
struct Answer {
  int kind;
  int first;
  int last;
};
inline constexpr int kNoAnswer = -1;

// How a terminal takes what is written to it: bits of a row.
namespace takes {
// Nothing but text is ever written to it: it takes no control sequence, or
// none of the modes and nothing of its answer would help.
inline constexpr std::uint8_t kNothing = 1;
// Named by TERM, it is still asked: TERM tells its keys, not its modes.
inline constexpr std::uint8_t kQuestions = 2;
// It answers the primary device attributes.
inline constexpr std::uint8_t kAnswers = 4;
}  // namespace takes

// The names are held in the row, not pointed to, so that no address in the
// table needs fixing when the program is loaded.
struct Terminal {
  char name[20];  // as people call it
  // The TERM that names it, and that TERM's variants ("name-256color");
  // empty where it claims another's.
  char term[16];
  // A TERM that names it only where TMUX is set: tmux may call itself screen.
  char termInTmux[8];
  std::uint8_t how;  // bits of `takes`
  Answer answer;
  std::uint8_t modes;
  std::uint8_t keys;  // its traits of console/posix/key_sequences.h

  bool mute() const { return (how & takes::kNothing) != 0; }
  bool askedAnyway() const { return (how & takes::kQuestions) != 0; }
  bool answers() const { return (how & takes::kAnswers) != 0; }
};

// The row that TERM (and, for tmux's names, whether TMUX is set) names, or
// nullptr.
const Terminal* terminalOfTerm(const char* term, bool insideTmux);
// The row of the terminal whose secondary attributes are `kind` and
// `version` (the first two numbers of its answer), or nullptr.
const Terminal* terminalOfAnswer(int kind, int version);

// Every row, for the tests and the texts.
struct TerminalRows {
  const Terminal* begin;
  const Terminal* end;
};
TerminalRows terminalRows();

// The bytes that switch `modes` on, or on again after a stop that could not
// be caught (kitty's flags then set, not pushed a second time), or off;
// written into `out`, which holds them all. Returns their number.
inline constexpr int kModeBytesSize = 40;
int modesOn(std::uint8_t modes, bool again, char (&out)[kModeBytesSize]);
int modesOff(std::uint8_t modes, char (&out)[kModeBytesSize]);
