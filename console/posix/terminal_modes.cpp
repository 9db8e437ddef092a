#include "console/posix/terminal_modes.h"

#include "console/posix/key_sequences.h"

namespace {

constexpr std::uint8_t kPaste = mode::kPaste;
constexpr std::uint8_t kKeypad = mode::kKeypad;
constexpr std::uint8_t kOtherKeys = mode::kOtherKeys;
constexpr std::uint8_t kKitty = mode::kKitty;
constexpr int kAnyVersion = -1;

// "name" itself or one of its variants ("name-256color").
bool isTerm(const char* term, const char* name) {
  for (; *name != '\0'; ++term, ++name) {
    if (*term != *name) return false;
  }
  return *term == '\0' || *term == '-';
}

// A terminal by the first two numbers of its secondary device attributes
// (the version within `version` to `last`), and the modes whose effect on
// its keys was seen typing into it. Each mode left out here is one the
// terminal lacks, or one it takes for something else and marks its screen
// with (kitty's push and pop move the cursor in konsole and terminology).
// zutty claims xterm's TERM, but sends rxvt's keypad: with Num Lock off its
// application keypad gives the cursor keys as ESC O p..y, and without it the
// digits, as with Num Lock on. foot writes its version as XXYYZZ; its
// application keypad changes none of the keys it sends, with kitty's keys or
// without.
struct KnownTerminal {
  int kind;
  int version;
  int last;
  std::uint8_t modes;
  std::uint8_t keys = 0;
};
constexpr KnownTerminal kKnownTerminals[] = {
    {41, kAnyVersion, 0, kPaste | kKeypad | kOtherKeys},           // xterm
    {1, 4000, 4000, kPaste | kKeypad | kKitty},                    // kitty
    {1, 115, 115, kPaste | kKeypad},                               // konsole
    {1, 10000, 999999, kPaste | kKitty},                           // foot
    {0, 115, 115, kPaste | kKeypad},                               // qterminal
    {0, kAnyVersion, 0, kPaste | kKeypad},                         // alacritty
    {24, kAnyVersion, 0, kPaste | kKeypad | kOtherKeys | kKitty},  // mlterm
    {61, kAnyVersion, 0, kPaste | kKeypad},                        // terminology
    {64, 0, 0, kPaste | kKeypad | kOtherKeys, terminal::kRxvt},    // zutty
    {65, kAnyVersion, 0, kPaste | kKeypad},                        // VTE
    {83, kAnyVersion, 0, kPaste | kKeypad},                        // GNU screen
    {84, kAnyVersion, 0, kPaste | kKeypad | kOtherKeys},           // tmux
    {85, kAnyVersion, 0, kPaste | kKeypad},                        // rxvt-unicode
};

// Terminals whose TERM is their own: what the row of their answer gives,
// known before any question. Eterm answers nothing; st only the primary
// attributes.
struct NamedTerminal {
  const char* term;
  bool answers;
  std::uint8_t modes;
};
constexpr NamedTerminal kNamedTerminals[] = {
    {"xterm-kitty", true, kPaste | kKeypad | kKitty},
    {"foot", true, kPaste | kKitty},
    {"alacritty", true, kPaste | kKeypad},
    {"mlterm", true, kPaste | kKeypad | kOtherKeys | kKitty},
    {"terminology", true, kPaste | kKeypad},
    {"rxvt-unicode", true, kPaste | kKeypad},
    {"tmux", true, kPaste | kKeypad | kOtherKeys},
    {"screen", true, kPaste | kKeypad},
    {"st", true, kPaste | kKeypad},
    {"Eterm", false, kPaste | kKeypad},
};

template <std::size_t N>
void append(const char (&text)[N], char (&out)[kModeBytesSize], int& used) {
  for (std::size_t i = 0; i + 1 < N; ++i) out[used++] = text[i];
}

const KnownTerminal* knownTerminal(int kind, int version) {
  for (const KnownTerminal& known : kKnownTerminals) {
    if (known.kind != kind) continue;
    if (known.version == kAnyVersion || (version >= known.version && version <= known.last)) {
      return &known;
    }
  }
  return nullptr;
}

}  // namespace

bool asksNothing(const char* term) {
  if (term == nullptr || term[0] == '\0') return true;
  // The Linux console answers, but has none of the modes: its application
  // keypad sends F1..F4 for Num Lock and the operators. Emacs's term
  // (eterm, eterm-color) has none of them either.
  return isTerm(term, "dumb") || isTerm(term, "linux") || isTerm(term, "eterm");
}

TermModes modesOfTerm(const char* term, bool insideTmux) {
  if (term == nullptr) return {false, false, 0};
  // tmux may call itself screen.
  if (insideTmux && isTerm(term, "screen")) term = "tmux";
  for (const NamedTerminal& named : kNamedTerminals) {
    if (isTerm(term, named.term)) return {true, named.answers, named.modes};
  }
  return {false, false, 0};
}

std::uint8_t modesOfTerminal(int kind, int version) {
  const KnownTerminal* known = knownTerminal(kind, version);
  return known != nullptr ? known->modes : kPaste;
}

std::uint8_t keysOfTerminal(int kind, int version) {
  const KnownTerminal* known = knownTerminal(kind, version);
  return known != nullptr ? known->keys : std::uint8_t{0};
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
