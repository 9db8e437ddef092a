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

// Where a row holds: the same bytes mean another key at another terminal,
// and only TERM tells which.
enum class Where : std::uint8_t {
  kEverywhere,
  kSt,
  kNotSt,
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

// The key of a sequence, if a terminal sends it. `st` is true at st, whose
// editing keys send what elsewhere is another key. rxvt's `ESC [ n ~` forms
// ending in ^, $ or @ (Ctrl, Shift, both) are found by their `~` row.
FoundKey findKey(Introducer introducer, std::uint8_t final, int number, bool st);
