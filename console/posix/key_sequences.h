// The escape sequences terminals send for keys, as rows: how a sequence
// begins and ends and the number in it, and the PC key it stands for with
// the modifiers it means by itself. The key decoder reads only this table.
#pragma once

#include <cstdint>

#include "console/pc_keyboard.h"

enum class Introducer : std::uint8_t {
  kEscape,  // ESC and one byte
  kCsi,     // ESC [
  kSs3,     // ESC O
  kLinux,   // ESC [ [ : the Linux console's F1..F5
};

// Terminals that send, for some keys, bytes that elsewhere are another key;
// TERM tells them. Bits, so that a row can hold at several.
namespace terminal {
inline constexpr std::uint8_t kOther = 1;
inline constexpr std::uint8_t kSt = 2;
inline constexpr std::uint8_t kRxvt = 4;
inline constexpr std::uint8_t kMlterm = 8;
inline constexpr std::uint8_t kAny = kOther | kSt | kRxvt | kMlterm;
}  // namespace terminal

// The terminal bit of a TERM value (nullptr: none set).
std::uint8_t terminalOf(const char* term);

struct KeySequence {
  Introducer introducer;
  std::uint8_t final;    // the byte that ends it
  std::uint16_t number;  // its first parameter, 0 when it has none; CSI u: the key's code
  PcKey key;
  std::uint8_t implied;    // modifiers the sequence means without a modifier parameter
  std::uint8_t terminals;  // where the row holds
};

// A key found for a sequence: the PC key and the modifiers the sequence
// means by itself.
struct FoundKey {
  bool found;
  PcKey key;
  std::uint8_t implied;
};

// The key of a sequence, if the terminal (a terminal bit) sends it. rxvt's
// `ESC [ n ~` forms ending in ^, $ or @ (Ctrl, Shift, both) are found by
// their `~` row.
FoundKey findKey(Introducer introducer, std::uint8_t final, int number, std::uint8_t at);
