// The PC keyboard: what its BIOS gives for each key, plain and with Shift,
// Ctrl or Alt. A terminal or a Windows console names the key and its
// modifiers; this table turns them into the codes a program on a PC read.
#pragma once

#include <cstdint>

enum class PcKey : std::uint8_t {
  // Letters and digits of the main block, A..Z and 0..9 in order.
  kA,
  kB,
  kC,
  kD,
  kE,
  kF,
  kG,
  kH,
  kI,
  kJ,
  kK,
  kL,
  kM,
  kN,
  kO,
  kP,
  kQ,
  kR,
  kS,
  kT,
  kU,
  kV,
  kW,
  kX,
  kY,
  kZ,
  k0,
  k1,
  k2,
  k3,
  k4,
  k5,
  k6,
  k7,
  k8,
  k9,
  // The other character keys of a US layout.
  kMinus,
  kEquals,
  kLeftBracket,
  kRightBracket,
  kSemicolon,
  kQuote,
  kBackquote,
  kBackslash,
  kComma,
  kPeriod,
  kSlash,
  kSpace,
  kTab,
  kEnter,
  kBackspace,
  kEscape,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  // The grey cursor block.
  kHome,
  kUp,
  kPageUp,
  kLeft,
  kRight,
  kEnd,
  kDown,
  kPageDown,
  kInsert,
  kDelete,
  // The numeric keypad with Num Lock on; kPadCenter is its 5 with Num Lock off.
  kPad0,
  kPad1,
  kPad2,
  kPad3,
  kPad4,
  kPad5,
  kPad6,
  kPad7,
  kPad8,
  kPad9,
  kPadDot,
  kPadStar,
  kPadPlus,
  kPadMinus,
  kPadSlash,
  kPadEnter,
  kPadCenter,
};

inline constexpr int kPcKeyCount = static_cast<int>(PcKey::kPadCenter) + 1;

// Modifier bits, in the order of xterm's modifier parameter minus one.
namespace modifier {
inline constexpr std::uint8_t kShift = 1;
inline constexpr std::uint8_t kAlt = 2;
inline constexpr std::uint8_t kCtrl = 4;
}  // namespace modifier

// A key as a program reads it: a character, or, when `character` is 0, an
// extended key that arrives as 0 and then `scan`.
struct PcCode {
  std::uint8_t character;
  std::uint8_t scan;
  bool extended() const { return character == 0; }
};

// What the BIOS gives for `key` with `modifiers`. Alt counts before Ctrl and
// Ctrl before Shift, as in the BIOS; a combination the PC has no code for
// gives the plain key's code.
PcCode pcCode(PcKey key, std::uint8_t modifiers);

// The key that types a printable ASCII character (20h..7Eh) on a US layout,
// and whether Shift is part of it. False for any other byte.
bool keyOfCharacter(std::uint8_t character, PcKey& key, bool& shifted);
