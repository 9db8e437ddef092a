// Every key of the PC keyboard by each of its names, a row per key in the
// order of PcKey: the tests, the runners and the recorders name keys from
// here and nowhere else. tests/posix/record_terminal_keys.cpp prints the names and
// X keysyms for tests/posix/record_terminal_keys.sh.
#pragma once

#include <cstdint>
#include <iterator>
#include <string_view>

#include "console/pc_keyboard.h"

struct KeyName {
  PcKey key;
  // As the tests' tables name it, and tests/posix/terminal_keys.txt.
  const char* name;
  // As X names it: what xdotool types, and what tests/pc_bios_keys.txt
  // recorded. The keypad's digits and point by their names with Num Lock
  // off, which is how X names the keys themselves.
  const char* keysym;
  // Windows' virtual key; for the keypad's digits and point, with Num Lock on.
  std::uint16_t virtualKey;
  // The keypad's digits and point with Num Lock off: the cursor keys' own.
  std::uint16_t cursorKey;
  // What the key types on a US layout, plain and with Shift; 0 for neither.
  char plain;
  char shifted;
};

// kPadCenter is the keypad's 5 with Num Lock off, a key of no name of its own.
inline constexpr KeyName kKeyNames[] = {
    {PcKey::kA, "A", "a", 'A', 0, 'a', 'A'},
    {PcKey::kB, "B", "b", 'B', 0, 'b', 'B'},
    {PcKey::kC, "C", "c", 'C', 0, 'c', 'C'},
    {PcKey::kD, "D", "d", 'D', 0, 'd', 'D'},
    {PcKey::kE, "E", "e", 'E', 0, 'e', 'E'},
    {PcKey::kF, "F", "f", 'F', 0, 'f', 'F'},
    {PcKey::kG, "G", "g", 'G', 0, 'g', 'G'},
    {PcKey::kH, "H", "h", 'H', 0, 'h', 'H'},
    {PcKey::kI, "I", "i", 'I', 0, 'i', 'I'},
    {PcKey::kJ, "J", "j", 'J', 0, 'j', 'J'},
    {PcKey::kK, "K", "k", 'K', 0, 'k', 'K'},
    {PcKey::kL, "L", "l", 'L', 0, 'l', 'L'},
    {PcKey::kM, "M", "m", 'M', 0, 'm', 'M'},
    {PcKey::kN, "N", "n", 'N', 0, 'n', 'N'},
    {PcKey::kO, "O", "o", 'O', 0, 'o', 'O'},
    {PcKey::kP, "P", "p", 'P', 0, 'p', 'P'},
    {PcKey::kQ, "Q", "q", 'Q', 0, 'q', 'Q'},
    {PcKey::kR, "R", "r", 'R', 0, 'r', 'R'},
    {PcKey::kS, "S", "s", 'S', 0, 's', 'S'},
    {PcKey::kT, "T", "t", 'T', 0, 't', 'T'},
    {PcKey::kU, "U", "u", 'U', 0, 'u', 'U'},
    {PcKey::kV, "V", "v", 'V', 0, 'v', 'V'},
    {PcKey::kW, "W", "w", 'W', 0, 'w', 'W'},
    {PcKey::kX, "X", "x", 'X', 0, 'x', 'X'},
    {PcKey::kY, "Y", "y", 'Y', 0, 'y', 'Y'},
    {PcKey::kZ, "Z", "z", 'Z', 0, 'z', 'Z'},
    {PcKey::k0, "0", "0", '0', 0, '0', ')'},
    {PcKey::k1, "1", "1", '1', 0, '1', '!'},
    {PcKey::k2, "2", "2", '2', 0, '2', '@'},
    {PcKey::k3, "3", "3", '3', 0, '3', '#'},
    {PcKey::k4, "4", "4", '4', 0, '4', '$'},
    {PcKey::k5, "5", "5", '5', 0, '5', '%'},
    {PcKey::k6, "6", "6", '6', 0, '6', '^'},
    {PcKey::k7, "7", "7", '7', 0, '7', '&'},
    {PcKey::k8, "8", "8", '8', 0, '8', '*'},
    {PcKey::k9, "9", "9", '9', 0, '9', '('},
    {PcKey::kMinus, "-", "minus", 0xBD, 0, '-', '_'},
    {PcKey::kEquals, "=", "equal", 0xBB, 0, '=', '+'},
    {PcKey::kLeftBracket, "[", "bracketleft", 0xDB, 0, '[', '{'},
    {PcKey::kRightBracket, "]", "bracketright", 0xDD, 0, ']', '}'},
    {PcKey::kSemicolon, ";", "semicolon", 0xBA, 0, ';', ':'},
    {PcKey::kQuote, "'", "apostrophe", 0xDE, 0, '\'', '"'},
    {PcKey::kBackquote, "`", "grave", 0xC0, 0, '`', '~'},
    {PcKey::kBackslash, "\\", "backslash", 0xDC, 0, '\\', '|'},
    {PcKey::kComma, ",", "comma", 0xBC, 0, ',', '<'},
    {PcKey::kPeriod, ".", "period", 0xBE, 0, '.', '>'},
    {PcKey::kSlash, "/", "slash", 0xBF, 0, '/', '?'},
    {PcKey::kSpace, "Space", "space", 0x20, 0, ' ', ' '},
    {PcKey::kTab, "Tab", "Tab", 0x09, 0, 0, 0},
    {PcKey::kEnter, "Enter", "Return", 0x0D, 0, 0, 0},
    {PcKey::kBackspace, "Backspace", "BackSpace", 0x08, 0, 0, 0},
    {PcKey::kEscape, "Escape", "Escape", 0x1B, 0, 0, 0},
    {PcKey::kF1, "F1", "F1", 0x70, 0, 0, 0},
    {PcKey::kF2, "F2", "F2", 0x71, 0, 0, 0},
    {PcKey::kF3, "F3", "F3", 0x72, 0, 0, 0},
    {PcKey::kF4, "F4", "F4", 0x73, 0, 0, 0},
    {PcKey::kF5, "F5", "F5", 0x74, 0, 0, 0},
    {PcKey::kF6, "F6", "F6", 0x75, 0, 0, 0},
    {PcKey::kF7, "F7", "F7", 0x76, 0, 0, 0},
    {PcKey::kF8, "F8", "F8", 0x77, 0, 0, 0},
    {PcKey::kF9, "F9", "F9", 0x78, 0, 0, 0},
    {PcKey::kF10, "F10", "F10", 0x79, 0, 0, 0},
    {PcKey::kF11, "F11", "F11", 0x7A, 0, 0, 0},
    {PcKey::kF12, "F12", "F12", 0x7B, 0, 0, 0},
    {PcKey::kHome, "Home", "Home", 0x24, 0, 0, 0},
    {PcKey::kUp, "Up", "Up", 0x26, 0, 0, 0},
    {PcKey::kPageUp, "PageUp", "Prior", 0x21, 0, 0, 0},
    {PcKey::kLeft, "Left", "Left", 0x25, 0, 0, 0},
    {PcKey::kRight, "Right", "Right", 0x27, 0, 0, 0},
    {PcKey::kEnd, "End", "End", 0x23, 0, 0, 0},
    {PcKey::kDown, "Down", "Down", 0x28, 0, 0, 0},
    {PcKey::kPageDown, "PageDown", "Next", 0x22, 0, 0, 0},
    {PcKey::kInsert, "Insert", "Insert", 0x2D, 0, 0, 0},
    {PcKey::kDelete, "Delete", "Delete", 0x2E, 0, 0, 0},
    {PcKey::kPad0, "KP_0", "KP_Insert", 0x60, 0x2D, '0', 0},
    {PcKey::kPad1, "KP_1", "KP_End", 0x61, 0x23, '1', 0},
    {PcKey::kPad2, "KP_2", "KP_Down", 0x62, 0x28, '2', 0},
    {PcKey::kPad3, "KP_3", "KP_Next", 0x63, 0x22, '3', 0},
    {PcKey::kPad4, "KP_4", "KP_Left", 0x64, 0x25, '4', 0},
    {PcKey::kPad5, "KP_5", "KP_Begin", 0x65, 0x0C, '5', 0},
    {PcKey::kPad6, "KP_6", "KP_Right", 0x66, 0x27, '6', 0},
    {PcKey::kPad7, "KP_7", "KP_Home", 0x67, 0x24, '7', 0},
    {PcKey::kPad8, "KP_8", "KP_Up", 0x68, 0x26, '8', 0},
    {PcKey::kPad9, "KP_9", "KP_Prior", 0x69, 0x21, '9', 0},
    {PcKey::kPadDot, "KP_Dot", "KP_Delete", 0x6E, 0x2E, '.', 0},
    {PcKey::kPadStar, "KP_Star", "KP_Multiply", 0x6A, 0, '*', 0},
    {PcKey::kPadPlus, "KP_Plus", "KP_Add", 0x6B, 0, '+', 0},
    {PcKey::kPadMinus, "KP_Minus", "KP_Subtract", 0x6D, 0, '-', 0},
    {PcKey::kPadSlash, "KP_Slash", "KP_Divide", 0x6F, 0, '/', 0},
    {PcKey::kPadEnter, "KP_Enter", "KP_Enter", 0x0D, 0, 0, 0},
    {PcKey::kPadCenter, "", "", 0x0C, 0, 0, 0},
};

static_assert(std::size(kKeyNames) == kPcKeyCount);
static_assert(
    [] {
      for (int i = 0; i < kPcKeyCount; ++i) {
        if (static_cast<int>(kKeyNames[i].key) != i) return false;
      }
      return true;
    }(),
    "the rows in the order of PcKey");

inline const KeyName& keyName(PcKey key) {
  return kKeyNames[static_cast<int>(key)];
}

// The row of a name, or of an X keysym; nullptr for none.
inline const KeyName* keyNamed(std::string_view name) {
  for (const KeyName& row : kKeyNames) {
    if (*row.name != '\0' && name == row.name) return &row;
  }
  return nullptr;
}
inline const KeyName* keyOfKeysym(std::string_view keysym) {
  for (const KeyName& row : kKeyNames) {
    if (*row.keysym != '\0' && keysym == row.keysym) return &row;
  }
  return nullptr;
}
// The key that types a character plainly or with Shift.
inline const KeyName* keyTyping(char character, bool& shifted) {
  for (const KeyName& row : kKeyNames) {
    if (row.key >= PcKey::kPad0) break;
    if (character != 0 && (character == row.plain || character == row.shifted)) {
      shifted = character != row.plain;
      return &row;
    }
  }
  return nullptr;
}
