#include "console/posix/terminal_modes.h"

#include "console/posix/key_sequences.h"

namespace {

bool same(const char* a, const char* b) {
  for (; *a != '\0' && *a == *b; ++a, ++b) {
  }
  return *a == *b;
}

constexpr std::uint8_t kPaste = mode::kPaste;
constexpr std::uint8_t kKeypad = mode::kKeypad;
constexpr std::uint8_t kOtherKeys = mode::kOtherKeys;
constexpr std::uint8_t kKitty = mode::kKitty;
constexpr int kAnyVersion = -1;

// A terminal by the first two numbers of its secondary device attributes,
// and the modes whose effect on its keys was seen typing into it. Each mode
// left out here is one the terminal lacks, or one it takes for something
// else and marks its screen with (kitty's push and pop move the cursor in
// konsole and terminology, xterm's modifyOtherKeys underlines in Eterm).
// zutty claims xterm's TERM, but sends rxvt's keypad: with Num Lock off its
// application keypad gives the cursor keys as ESC O p..y, and without it the
// digits, as with Num Lock on.
struct KnownTerminal {
  int kind;
  int version;
  std::uint8_t modes;
  std::uint8_t keys = 0;
};
constexpr KnownTerminal kKnownTerminals[] = {
    {41, kAnyVersion, kPaste | kKeypad | kOtherKeys},           // xterm
    {1, 4000, kPaste | kKeypad | kKitty},                       // kitty
    {1, 115, kPaste | kKeypad},                                 // konsole
    {0, 115, kPaste | kKeypad},                                 // qterminal
    {0, kAnyVersion, kPaste | kKeypad},                         // alacritty
    {24, kAnyVersion, kPaste | kKeypad | kOtherKeys | kKitty},  // mlterm
    {61, kAnyVersion, kPaste | kKeypad},                        // terminology
    {64, 0, kPaste | kKeypad, terminal::kRxvt},                 // zutty
    {65, kAnyVersion, kPaste | kKeypad},                        // VTE
    {83, kAnyVersion, kPaste | kKeypad},                        // GNU screen
    {84, kAnyVersion, kPaste | kKeypad | kOtherKeys},           // tmux
    {85, kAnyVersion, kPaste | kKeypad},                        // rxvt-unicode
};

template <std::size_t N>
void append(const char (&text)[N], char (&out)[kModeBytesSize], int& used) {
  for (std::size_t i = 0; i + 1 < N; ++i) out[used++] = text[i];
}

const KnownTerminal* knownTerminal(int kind, int version) {
  for (const KnownTerminal& known : kKnownTerminals) {
    if (known.kind == kind && (known.version == kAnyVersion || known.version == version)) {
      return &known;
    }
  }
  return nullptr;
}

}  // namespace

bool asksNothing(const char* term) {
  if (term == nullptr || term[0] == '\0') return true;
  // The Linux console answers, but has none of the modes: its application
  // keypad sends F1..F4 for Num Lock and the operators.
  return same(term, "dumb") || same(term, "linux");
}

std::uint8_t modesOfTerminal(int kind, int version) {
  const KnownTerminal* known = knownTerminal(kind, version);
  return known != nullptr ? known->modes : std::uint8_t{0};
}

std::uint8_t keysOfTerminal(int kind, int version) {
  const KnownTerminal* known = knownTerminal(kind, version);
  return known != nullptr ? known->keys : std::uint8_t{0};
}

std::uint8_t modesOfSilentTerminal(const char* term) {
  // st answers only the primary attributes.
  if (term != nullptr && terminalOf(term) == terminal::kSt) return kPaste | kKeypad;
  return 0;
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
