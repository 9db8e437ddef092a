// Which of the modes the programs use a terminal has, from its TERM or from
// what it says of itself. No input or output of its own: the conversation
// with the terminal (console/posix/terminal_talk.h) asks and acts on it.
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

// True when TERM says the terminal takes no control sequence at all, or
// nothing is known of it: nothing but text is ever written to it.
bool asksNothing(const char* term);

// What TERM (and, for screen's names, whether tmux set TMUX) tells of a
// terminal without asking it: nothing (`known` false), or its modes and
// whether it answers the primary device attributes.
struct TermModes {
  bool known;
  bool answers;
  std::uint8_t modes;
};
TermModes modesOfTerm(const char* term, bool insideTmux);

// The modes of the terminal whose secondary attributes are `kind` and
// `version` (the first two numbers of its answer); bracketed paste alone for
// one that no row knows.
std::uint8_t modesOfTerminal(int kind, int version);

// The terminal bit (console/posix/key_sequences.h) that tells the key
// decoder how the terminal whose secondary attributes are `kind` and
// `version` sends its keys, where its TERM does not tell; 0 where it does.
std::uint8_t keysOfTerminal(int kind, int version);

// The bytes that switch `modes` on, or on again after a stop that could not
// be caught (kitty's flags then set, not pushed a second time), or off;
// written into `out`, which holds them all. Returns their number.
inline constexpr int kModeBytesSize = 40;
int modesOn(std::uint8_t modes, bool again, char (&out)[kModeBytesSize]);
int modesOff(std::uint8_t modes, char (&out)[kModeBytesSize]);
