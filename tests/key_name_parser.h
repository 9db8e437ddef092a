// Key names as the tables write them, with their modifiers: "Ctrl+C",
// "Alt+Shift+F1", "KP_Up", "é". Each runner and reader turns them into what
// its keyboard sends from here, so that a name reads the same in all of them.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/pc_keyboard.h"
#include "key_names.h"

struct ModifiedName {
  // modifier:: bits, for the "Shift+", "Ctrl+" and "Alt+" before the key.
  std::uint8_t modifiers = 0;
  // The rest of the name: the key's own.
  std::string_view key;
};

// The modifiers a name starts with, in any order, and the key after them.
inline ModifiedName splitModifiers(std::string_view name) {
  struct Prefix {
    std::string_view text;
    std::uint8_t bit;
  };
  constexpr Prefix kPrefixes[] = {
      {"Shift+", modifier::kShift}, {"Ctrl+", modifier::kCtrl}, {"Alt+", modifier::kAlt}};
  ModifiedName split{0, name};
  for (bool found = true; found;) {
    found = false;
    for (const Prefix& prefix : kPrefixes) {
      // A name that is only the prefix ("Shift+" alone) is no modifier.
      if (split.key.size() > prefix.text.size() && split.key.starts_with(prefix.text)) {
        split.modifiers |= prefix.bit;
        split.key.remove_prefix(prefix.text.size());
        found = true;
      }
    }
  }
  return split;
}

// The key of a typed case's name once its modifiers are split off: a key by
// its name or by its X keysym (the keypad with Num Lock off), or one
// character, the key that types it, `shifted` when with Shift. After Ctrl or
// Alt a capital names its letter's key: Ctrl+C is the C key with Ctrl.
inline const KeyName* keyOfName(std::string_view name, bool& shifted) {
  shifted = false;
  if (name.size() == 1) return keyTyping(name[0], shifted);
  const KeyName* named = keyNamed(name);
  return named != nullptr ? named : keyOfKeysym(name);
}
