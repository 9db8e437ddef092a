// The escape sequences terminals send for keys, as rows: how a sequence
// begins and ends and the number in it, and the PC key it stands for with
// the modifiers it means by itself. The key decoder reads only this table.
#pragma once

#include <cstdint>

#include "console/pc_keyboard.h"
#include "console/posix/sequence_reader.h"

// Where terminals send the same bytes for different keys, the terminal's row
// (console/posix/terminals.cpp) says which it means: bits, so that one
// terminal can have several.
namespace keys {
// ESC O p..y and ESC O n are the keypad's cursor keys (Num Lock off), not
// its digits.
inline constexpr std::uint8_t kCursorPad = 1;
// ESC [ P is Delete, not F1.
inline constexpr std::uint8_t kDeleteIsP = 2;
// ESC O A..D are Ctrl with the arrows, beside ESC [ A..D for the arrows.
inline constexpr std::uint8_t kCtrlArrowsSs3 = 4;
}  // namespace keys

// Where a row holds: at every terminal (no trait), or only at those that
// have the trait (`with`), or only at those that lack it.
struct Where {
  std::uint8_t trait;
  bool with;
  bool holds(std::uint8_t traits) const { return trait == 0 || ((traits & trait) != 0) == with; }
};

struct KeySequence {
  Introducer introducer;
  std::uint8_t final;    // the byte that ends it
  std::uint16_t number;  // its first parameter, 0 when it has none; CSI u: the key's code
  PcKey key;
  std::uint8_t implied;  // modifiers the sequence means without a modifier parameter
  Where where;
};

// A key found for a sequence: the PC key and the modifiers the sequence
// means by itself.
struct FoundKey {
  bool found;
  PcKey key;
  std::uint8_t implied;
};

// The key of a sequence, if a terminal of these traits sends it. rxvt's
// `ESC [ n ~` forms ending in ^, $ or @ (Ctrl, Shift, both) are found by
// their `~` row.
FoundKey findKey(Introducer introducer, std::uint8_t final, int number, std::uint8_t traits);
