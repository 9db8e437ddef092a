#include "console/posix/key_sequences.h"

namespace {

using modifier::kCtrl;
using modifier::kShift;
constexpr std::uint8_t kNone = 0;
constexpr std::uint8_t kAlt = modifier::kAlt;
constexpr Introducer kEsc = Introducer::kEscape;
constexpr Introducer kCsi = Introducer::kCsi;
constexpr Introducer kSs3 = Introducer::kSs3;
constexpr Introducer kLinux = Introducer::kLinux;
constexpr Where kAll = {0, true};
constexpr Where kDeleteIsP = {keys::kDeleteIsP, true};
constexpr Where kF1IsP = {keys::kDeleteIsP, false};
// Some terminals send the application keypad's ESC O p..y for the keypad
// with Num Lock off, its cursor keys; Num Lock on gives the digits
// themselves. Elsewhere (xterm without its numLock resource, the VT220)
// those are the digits.
constexpr Where kCursorPad = {keys::kCursorPad, true};
constexpr Where kDigitPad = {keys::kCursorPad, false};
// Where ESC O A..D are Ctrl with the arrows, and where they are the arrows.
constexpr Where kCtrlArrows = {keys::kCtrlArrowsSs3, true};
constexpr Where kPlainArrows = {keys::kCtrlArrowsSs3, false};
// Shift turns the keypad's digits into its cursor keys, as Num Lock off does.
constexpr std::uint8_t kNumLockOff = modifier::kShift;

// Where the same final with another number, or at another terminal, is
// another key, the rows say so; the first row that holds is taken.
constexpr KeySequence kSequences[] = {
    // Alt with a control key: ESC before the key's own byte.
    {kEsc, 0x7F, 0, PcKey::kBackspace, kAlt, kAll},
    {kEsc, 0x08, 0, PcKey::kBackspace, kAlt, kAll},
    {kEsc, 0x0D, 0, PcKey::kEnter, kAlt, kAll},
    {kEsc, 0x09, 0, PcKey::kTab, kAlt, kAll},

    // Cursor keys, `ESC [ x` and `ESC O x`, with xterm's `ESC [ 1 ; m x`.
    {kCsi, 'A', 0, PcKey::kUp, kNone, kAll},
    {kCsi, 'B', 0, PcKey::kDown, kNone, kAll},
    {kCsi, 'C', 0, PcKey::kRight, kNone, kAll},
    {kCsi, 'D', 0, PcKey::kLeft, kNone, kAll},
    {kCsi, 'H', 0, PcKey::kHome, kNone, kAll},
    {kCsi, 'F', 0, PcKey::kEnd, kNone, kAll},
    {kCsi, 'E', 0, PcKey::kPadCenter, kNone, kAll},
    // The Linux console's keypad 5 with Num Lock off.
    {kCsi, 'G', 0, PcKey::kPadCenter, kNone, kAll},
    {kSs3, 'A', 0, PcKey::kUp, kNone, kPlainArrows},
    {kSs3, 'B', 0, PcKey::kDown, kNone, kPlainArrows},
    {kSs3, 'C', 0, PcKey::kRight, kNone, kPlainArrows},
    {kSs3, 'D', 0, PcKey::kLeft, kNone, kPlainArrows},
    {kSs3, 'A', 0, PcKey::kUp, kCtrl, kCtrlArrows},
    {kSs3, 'B', 0, PcKey::kDown, kCtrl, kCtrlArrows},
    {kSs3, 'C', 0, PcKey::kRight, kCtrl, kCtrlArrows},
    {kSs3, 'D', 0, PcKey::kLeft, kCtrl, kCtrlArrows},
    {kSs3, 'H', 0, PcKey::kHome, kNone, kAll},
    {kSs3, 'F', 0, PcKey::kEnd, kNone, kAll},
    {kSs3, 'E', 0, PcKey::kPadCenter, kNone, kAll},
    // rxvt: Shift with an arrow in lower case after `ESC [`, Ctrl after `ESC O`.
    {kCsi, 'a', 0, PcKey::kUp, kShift, kAll},
    {kCsi, 'b', 0, PcKey::kDown, kShift, kAll},
    {kCsi, 'c', 0, PcKey::kRight, kShift, kAll},
    {kCsi, 'd', 0, PcKey::kLeft, kShift, kAll},
    {kSs3, 'a', 0, PcKey::kUp, kCtrl, kAll},
    {kSs3, 'b', 0, PcKey::kDown, kCtrl, kAll},
    {kSs3, 'c', 0, PcKey::kRight, kCtrl, kAll},
    {kSs3, 'd', 0, PcKey::kLeft, kCtrl, kAll},
    {kCsi, 'Z', 0, PcKey::kTab, kShift, kAll},

    // F1..F4 as VT100 PF1..PF4; `ESC [ 1 ; m P` with modifiers.
    {kSs3, 'P', 0, PcKey::kF1, kNone, kAll},
    {kSs3, 'Q', 0, PcKey::kF2, kNone, kAll},
    {kSs3, 'R', 0, PcKey::kF3, kNone, kAll},
    {kSs3, 'S', 0, PcKey::kF4, kNone, kAll},
    {kCsi, 'P', 1, PcKey::kF1, kNone, kAll},
    {kCsi, 'P', 0, PcKey::kDelete, kNone, kDeleteIsP},
    {kCsi, 'P', 0, PcKey::kF1, kNone, kF1IsP},
    {kCsi, 'Q', 0, PcKey::kF2, kNone, kAll},
    {kCsi, 'R', 0, PcKey::kF3, kNone, kAll},
    {kCsi, 'S', 0, PcKey::kF4, kNone, kAll},
    {kLinux, 'A', 0, PcKey::kF1, kNone, kAll},
    {kLinux, 'B', 0, PcKey::kF2, kNone, kAll},
    {kLinux, 'C', 0, PcKey::kF3, kNone, kAll},
    {kLinux, 'D', 0, PcKey::kF4, kNone, kAll},
    {kLinux, 'E', 0, PcKey::kF5, kNone, kAll},

    // `ESC [ n ~`, as xterm, rxvt, the Linux console, tmux and screen send
    // them (rxvt also ends them with ^, $ or @ for Ctrl, Shift or both).
    {kCsi, '~', 1, PcKey::kHome, kNone, kAll},
    {kCsi, '~', 2, PcKey::kInsert, kNone, kAll},
    {kCsi, '~', 3, PcKey::kDelete, kNone, kAll},
    {kCsi, '~', 4, PcKey::kEnd, kNone, kAll},
    {kCsi, '~', 5, PcKey::kPageUp, kNone, kAll},
    {kCsi, '~', 6, PcKey::kPageDown, kNone, kAll},
    {kCsi, '~', 7, PcKey::kHome, kNone, kAll},
    {kCsi, '~', 8, PcKey::kEnd, kNone, kAll},
    {kCsi, '~', 11, PcKey::kF1, kNone, kAll},
    {kCsi, '~', 12, PcKey::kF2, kNone, kAll},
    {kCsi, '~', 13, PcKey::kF3, kNone, kAll},
    {kCsi, '~', 14, PcKey::kF4, kNone, kAll},
    {kCsi, '~', 15, PcKey::kF5, kNone, kAll},
    {kCsi, '~', 17, PcKey::kF6, kNone, kAll},
    {kCsi, '~', 18, PcKey::kF7, kNone, kAll},
    {kCsi, '~', 19, PcKey::kF8, kNone, kAll},
    {kCsi, '~', 20, PcKey::kF9, kNone, kAll},
    {kCsi, '~', 21, PcKey::kF10, kNone, kAll},
    // Shift+F1 and Shift+F2 send what F11 and F12 send; Shift+F3 and on are
    // F13 and on, as rxvt and the Linux console number them.
    {kCsi, '~', 23, PcKey::kF11, kNone, kAll},
    {kCsi, '~', 24, PcKey::kF12, kNone, kAll},
    {kCsi, '~', 25, PcKey::kF3, kShift, kAll},
    {kCsi, '~', 26, PcKey::kF4, kShift, kAll},
    {kCsi, '~', 28, PcKey::kF5, kShift, kAll},
    {kCsi, '~', 29, PcKey::kF6, kShift, kAll},
    {kCsi, '~', 31, PcKey::kF7, kShift, kAll},
    {kCsi, '~', 32, PcKey::kF8, kShift, kAll},
    {kCsi, '~', 33, PcKey::kF9, kShift, kAll},
    {kCsi, '~', 34, PcKey::kF10, kShift, kAll},

    // st's editing keys outside the application keypad: the terminal's own
    // editing commands.
    {kCsi, 'h', 4, PcKey::kInsert, kNone, kAll},
    {kCsi, 'l', 4, PcKey::kInsert, kShift, kAll},
    {kCsi, 'L', 0, PcKey::kInsert, kCtrl, kAll},
    {kCsi, 'M', 0, PcKey::kDelete, kCtrl, kAll},
    {kCsi, 'K', 2, PcKey::kDelete, kShift, kAll},
    {kCsi, 'J', 2, PcKey::kHome, kShift, kAll},
    {kCsi, 'K', 0, PcKey::kEnd, kShift, kAll},
    {kCsi, 'J', 0, PcKey::kEnd, kCtrl, kAll},

    // The keypad in application mode; its , and = are the main block's.
    {kSs3, 'p', 0, PcKey::kPad0, kNumLockOff, kCursorPad},
    {kSs3, 'q', 0, PcKey::kPad1, kNumLockOff, kCursorPad},
    {kSs3, 'r', 0, PcKey::kPad2, kNumLockOff, kCursorPad},
    {kSs3, 's', 0, PcKey::kPad3, kNumLockOff, kCursorPad},
    {kSs3, 't', 0, PcKey::kPad4, kNumLockOff, kCursorPad},
    {kSs3, 'u', 0, PcKey::kPad5, kNumLockOff, kCursorPad},
    {kSs3, 'v', 0, PcKey::kPad6, kNumLockOff, kCursorPad},
    {kSs3, 'w', 0, PcKey::kPad7, kNumLockOff, kCursorPad},
    {kSs3, 'x', 0, PcKey::kPad8, kNumLockOff, kCursorPad},
    {kSs3, 'y', 0, PcKey::kPad9, kNumLockOff, kCursorPad},
    {kSs3, 'n', 0, PcKey::kPadDot, kNumLockOff, kCursorPad},
    {kSs3, 'p', 0, PcKey::kPad0, kNone, kDigitPad},
    {kSs3, 'q', 0, PcKey::kPad1, kNone, kDigitPad},
    {kSs3, 'r', 0, PcKey::kPad2, kNone, kDigitPad},
    {kSs3, 's', 0, PcKey::kPad3, kNone, kDigitPad},
    {kSs3, 't', 0, PcKey::kPad4, kNone, kDigitPad},
    {kSs3, 'u', 0, PcKey::kPad5, kNone, kDigitPad},
    {kSs3, 'v', 0, PcKey::kPad6, kNone, kDigitPad},
    {kSs3, 'w', 0, PcKey::kPad7, kNone, kDigitPad},
    {kSs3, 'x', 0, PcKey::kPad8, kNone, kDigitPad},
    {kSs3, 'y', 0, PcKey::kPad9, kNone, kDigitPad},
    {kSs3, 'n', 0, PcKey::kPadDot, kNone, kDigitPad},
    {kSs3, 'o', 0, PcKey::kPadSlash, kNone, kAll},
    {kSs3, 'j', 0, PcKey::kPadStar, kNone, kAll},
    {kSs3, 'm', 0, PcKey::kPadMinus, kNone, kAll},
    {kSs3, 'k', 0, PcKey::kPadPlus, kNone, kAll},
    {kSs3, 'M', 0, PcKey::kPadEnter, kNone, kAll},
    {kSs3, 'l', 0, PcKey::kComma, kNone, kAll},
    {kSs3, 'X', 0, PcKey::kEquals, kNone, kAll},

    // CSI u (kitty's protocol, and xterm's `ESC [ 27 ; m ; code ~`): keys by
    // their code. Printable characters go by the PC's layout instead.
    {kCsi, 'u', 9, PcKey::kTab, kNone, kAll},
    {kCsi, 'u', 13, PcKey::kEnter, kNone, kAll},
    {kCsi, 'u', 27, PcKey::kEscape, kNone, kAll},
    {kCsi, 'u', 127, PcKey::kBackspace, kNone, kAll},
    {kCsi, 'u', 8, PcKey::kBackspace, kNone, kAll},
    // kitty's own codes, from 57344 on, for keys that have no character.
    {kCsi, 'u', 57399, PcKey::kPad0, kNone, kAll},
    {kCsi, 'u', 57400, PcKey::kPad1, kNone, kAll},
    {kCsi, 'u', 57401, PcKey::kPad2, kNone, kAll},
    {kCsi, 'u', 57402, PcKey::kPad3, kNone, kAll},
    {kCsi, 'u', 57403, PcKey::kPad4, kNone, kAll},
    {kCsi, 'u', 57404, PcKey::kPad5, kNone, kAll},
    {kCsi, 'u', 57405, PcKey::kPad6, kNone, kAll},
    {kCsi, 'u', 57406, PcKey::kPad7, kNone, kAll},
    {kCsi, 'u', 57407, PcKey::kPad8, kNone, kAll},
    {kCsi, 'u', 57408, PcKey::kPad9, kNone, kAll},
    {kCsi, 'u', 57409, PcKey::kPadDot, kNone, kAll},
    {kCsi, 'u', 57410, PcKey::kPadSlash, kNone, kAll},
    {kCsi, 'u', 57411, PcKey::kPadStar, kNone, kAll},
    {kCsi, 'u', 57412, PcKey::kPadMinus, kNone, kAll},
    {kCsi, 'u', 57413, PcKey::kPadPlus, kNone, kAll},
    {kCsi, 'u', 57414, PcKey::kPadEnter, kNone, kAll},
    {kCsi, 'u', 57415, PcKey::kEquals, kNone, kAll},
    {kCsi, 'u', 57416, PcKey::kComma, kNone, kAll},
    // The keypad with Num Lock off: its cursor keys.
    {kCsi, 'u', 57417, PcKey::kLeft, kNone, kAll},
    {kCsi, 'u', 57418, PcKey::kRight, kNone, kAll},
    {kCsi, 'u', 57419, PcKey::kUp, kNone, kAll},
    {kCsi, 'u', 57420, PcKey::kDown, kNone, kAll},
    {kCsi, 'u', 57421, PcKey::kPageUp, kNone, kAll},
    {kCsi, 'u', 57422, PcKey::kPageDown, kNone, kAll},
    {kCsi, 'u', 57423, PcKey::kHome, kNone, kAll},
    {kCsi, 'u', 57424, PcKey::kEnd, kNone, kAll},
    {kCsi, 'u', 57425, PcKey::kInsert, kNone, kAll},
    {kCsi, 'u', 57426, PcKey::kDelete, kNone, kAll},
    {kCsi, 'u', 57427, PcKey::kPadCenter, kNone, kAll},
};

// Two rows for the same bytes hold at different terminals only when they
// part on one trait; otherwise the second would never be read.
constexpr bool eachSequenceOnce() {
  for (const KeySequence& a : kSequences) {
    int rows = 0;
    for (const KeySequence& b : kSequences) {
      const bool parted =
          a.where.trait != 0 && a.where.trait == b.where.trait && a.where.with != b.where.with;
      if (a.introducer == b.introducer && a.final == b.final && a.number == b.number && !parted) {
        ++rows;
      }
    }
    if (rows != 1) return false;
  }
  return true;
}
static_assert(eachSequenceOnce());

const KeySequence* exactly(Introducer introducer, std::uint8_t final, int number,
                           std::uint8_t traits) {
  for (const KeySequence& row : kSequences) {
    if (row.introducer == introducer && row.final == final && row.number == number &&
        row.where.holds(traits)) {
      return &row;
    }
  }
  return nullptr;
}

// rxvt marks Ctrl and Shift by the final byte of its `ESC [ n ~` forms.
struct TildeFinal {
  std::uint8_t final;
  std::uint8_t modifiers;
};
constexpr TildeFinal kTildeFinals[] = {
    {'~', kNone},
    {'^', kCtrl},
    {'$', kShift},
    {'@', kCtrl | kShift},
};

const KeySequence* find(Introducer introducer, std::uint8_t final, int number,
                        std::uint8_t traits) {
  const KeySequence* row = exactly(introducer, final, number, traits);
  // xterm's `ESC [ 1 ; m x`: the 1 only makes room for the modifiers.
  if (row == nullptr && number == 1 && final != '~' && final != 'u') {
    row = exactly(introducer, final, 0, traits);
  }
  return row;
}

}  // namespace

FoundKey findKey(Introducer introducer, std::uint8_t final, int number, std::uint8_t traits) {
  std::uint8_t marked = kNone;
  if (introducer == kCsi) {
    for (const TildeFinal& tilde : kTildeFinals) {
      if (tilde.final == final) {
        final = '~';
        marked = tilde.modifiers;
      }
    }
  }
  const KeySequence* row = find(introducer, final, number, traits);
  if (row == nullptr) return {false, PcKey::kSpace, kNone};
  return {true, row->key, static_cast<std::uint8_t>(row->implied | marked)};
}
