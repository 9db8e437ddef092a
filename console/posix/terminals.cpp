#include "console/posix/terminals.h"

#include "console/posix/key_sequences.h"

namespace {

constexpr std::uint8_t kPaste = mode::kPaste;
constexpr std::uint8_t kKeypad = mode::kKeypad;
constexpr std::uint8_t kOtherKeys = mode::kOtherKeys;
constexpr std::uint8_t kKitty = mode::kKitty;
constexpr std::uint8_t kCursorPad = keys::kCursorPad;
using takes::kAnswers;
using takes::kNothing;
using takes::kQuestions;

constexpr Answer kSilent = {kNoAnswer, 0, 0};
constexpr int kAnyVersion = 0x7FFFFFFF;
constexpr Answer any(int kind) {
  return {kind, 0, kAnyVersion};
}

// The rows. The modes are those whose effect on its keys was seen typing
// into each terminal (tests/posix/terminal_keys.txt); each mode left out is
// one the terminal lacks, or takes for something else and marks its screen
// with. A kind of answer with any version is that terminal's own; kinds that
// several terminals answer (0 and 1, after the VT100 and VT220) hold only
// the versions of the one typed into, and any other answer is given
// bracketed paste alone. The first row whose TERM matches is taken.
constexpr Terminal kTerminals[] = {
    // name, TERM, TERM inside tmux, how it takes what is written, answer, modes, keys
    {"dumb terminals", "dumb", "", kNothing, kSilent, 0, 0},
    // Its application keypad sends F1..F4 for Num Lock and the operators.
    {"the Linux console", "linux", "", kNothing, kSilent, 0, 0},
    {"Emacs's term", "eterm", "", kNothing, kSilent, 0, 0},
    // It has no kitty protocol.
    {"xterm", "", "", kAnswers, {41, 200, 999}, kPaste | kKeypad | kOtherKeys, 0},
    {"kitty", "xterm-kitty", "", kAnswers, {1, 4000, 4000}, kPaste | kKeypad | kKitty, 0},
    // Under kitty's protocol its application keypad changes no key. Its
    // version is written XXYYZZ.
    {"foot", "foot", "", kAnswers, {1, 10000, 999999}, kPaste | kKitty, 0},
    {"mlterm", "mlterm", "", kAnswers, any(24), kPaste | kKeypad | kOtherKeys | kKitty, kCursorPad},
    {"tmux", "tmux", "screen", kAnswers, any(84), kPaste | kKeypad | kOtherKeys, 0},
    // Both take kitty's push and pop for saving and restoring the cursor,
    // which moves the text that follows.
    {"konsole", "", "", kAnswers, {1, 115, 115}, kPaste | kKeypad, 0},
    {"terminology", "terminology", "", kAnswers, any(61), kPaste | kKeypad, 0},
    // Without the keypad mode it drops keypad 5; it prints the last byte of
    // kitty's pop.
    {"qterminal", "", "", kAnswers, {0, 115, 115}, kPaste | kKeypad, 0},
    // It claims xterm's TERM, but sends rxvt's keypad: with Num Lock off its
    // application keypad gives the cursor keys as ESC O p..y, and without it
    // the digits, as with Num Lock on. Without modifyOtherKeys,
    // Ctrl+Backspace is Backspace.
    {"zutty", "", "", kAnswers, {64, 0, 0}, kPaste | kKeypad | kOtherKeys, kCursorPad},
    {"rxvt-unicode", "rxvt-unicode", "", kAnswers, any(85), kPaste | kKeypad, kCursorPad},
    // The other rxvts: their keypad is rxvt's, their modes are asked.
    {"rxvt", "rxvt", "", kQuestions, kSilent, kPaste, kCursorPad},
    // It answers only the primary attributes.
    {"st", "st", "", kAnswers, kSilent, kPaste | kKeypad, kCursorPad | keys::kDeleteIsP},
    {"VTE terminals", "", "", kAnswers, any(65), kPaste | kKeypad, 0},
    {"alacritty", "alacritty", "", kAnswers, {0, 1000, 9999}, kPaste | kKeypad, 0},
    {"GNU screen", "screen", "", kAnswers, any(83), kPaste | kKeypad, 0},
    // It answers neither question, and takes modifyOtherKeys for
    // underlining.
    {"Eterm", "Eterm", "", 0, kSilent, kPaste | kKeypad, kCursorPad},
    // Its application keypad sends for Num Lock and the operators what F1 to
    // F4 send elsewhere; its cursor keys with Ctrl are SS3's.
    {"PuTTY", "putty", "", kAnswers, {0, 136, 136}, kPaste, keys::kCtrlArrowsSs3},
};

// "name" itself or one of its variants ("name-256color").
bool isTerm(const char* term, const char* name) {
  if (name[0] == '\0') return false;
  for (; *name != '\0'; ++term, ++name) {
    if (*term != *name) return false;
  }
  return *term == '\0' || *term == '-';
}

template <std::size_t N>
void append(const char (&text)[N], char (&out)[kModeBytesSize], int& used) {
  for (std::size_t i = 0; i + 1 < N; ++i) out[used++] = text[i];
}

}  // namespace

const Terminal* terminalOfTerm(const char* term, bool insideTmux) {
  if (term == nullptr) return nullptr;
  for (const Terminal& row : kTerminals) {
    if (isTerm(term, row.term) || (insideTmux && isTerm(term, row.termInTmux))) return &row;
  }
  return nullptr;
}

const Terminal* terminalOfAnswer(int kind, int version) {
  for (const Terminal& row : kTerminals) {
    const Answer& answer = row.answer;
    if (answer.kind == kind && version >= answer.first && version <= answer.last) return &row;
  }
  return nullptr;
}

TerminalRows terminalRows() {
  return {kTerminals, kTerminals + sizeof kTerminals / sizeof kTerminals[0]};
}

int modesOn(std::uint8_t modes, bool again, char (&out)[kModeBytesSize]) {
  int used = 0;
  if ((modes & kPaste) != 0) append("\x1b[?2004h", out, used);
  if ((modes & kKeypad) != 0) append("\x1b=", out, used);
  if ((modes & kOtherKeys) != 0) append("\x1b[>4;2m", out, used);
  if ((modes & kKitty) != 0) {
    if (again) {
      append("\x1b[=1;1u", out, used);
    } else {
      append("\x1b[>1u", out, used);
    }
  }
  return used;
}

int modesOff(std::uint8_t modes, char (&out)[kModeBytesSize]) {
  int used = 0;
  if ((modes & kPaste) != 0) append("\x1b[?2004l", out, used);
  if ((modes & kKeypad) != 0) append("\x1b>", out, used);
  if ((modes & kOtherKeys) != 0) append("\x1b[>4m", out, used);
  if ((modes & kKitty) != 0) append("\x1b[<u", out, used);
  return used;
}
