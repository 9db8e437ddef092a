// The typed-key cases against a real keyboard: each key name of a case
// becomes what DOS hands a program for that key, by the words DOSBox's BIOS
// gave when the key was really typed (tests/pc_bios_keys.txt), and the
// program, given those codes through a pipe, writes what the case expects.
// So the table's expected outputs hold for the keys as a PC gives them, not
// only as each platform's runner spells them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bios_reference.h"
#include "process.h"
#include "typed_cases.h"

namespace {

struct RecordedAs {
  const char* name;
  const char* key;
  const char* modifier;
  bool numLock;
};

// Key names of the table that are not one character, Ctrl or Alt with a
// letter. The characters a PC typed with Alt and the keypad are recorded so.
const RecordedAs kNamedKeys[] = {
    {"Enter", "Return", "-", false},
    {"Backspace", "BackSpace", "-", false},
    {"Tab", "Tab", "-", false},
    {"Escape", "Escape", "-", false},
    {"Delete", "Delete", "-", false},
    {"Up", "Up", "-", false},
    {"KP_Up", "KP_Up", "-", false},
    {"F1", "F1", "-", false},
    {"F12", "F12", "-", false},
    {"Ctrl+@", "2", "ctrl", false},
    {"\u00e9", "KP_End,KP_Next,KP_Insert", "alt", true},
    {"\u03b1", "KP_Down,KP_Down,KP_Left", "alt", true},
};

// The X names of the punctuation keys, and what they type plain and with
// Shift on a US layout.
const char* const kPunctuationNames[] = {"minus",     "equal",      "bracketleft", "bracketright",
                                         "semicolon", "apostrophe", "grave",       "backslash",
                                         "comma",     "period",     "slash",       "space"};
constexpr char kPlain[] = "-=[];'`\\,./ ";
constexpr char kShifted[] = "_+{}:\"~|<>? ";
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

// The recorded key that a character of a case's keys stands for.
const BiosKey* keyOfCharacter(char c) {
  if (c >= 'a' && c <= 'z') return findBiosKey(std::string(1, c), "-", false);
  if (c >= 'A' && c <= 'Z')
    return findBiosKey(std::string(1, static_cast<char>(c - 'A' + 'a')), "shift", false);
  if (c >= '0' && c <= '9') return findBiosKey(std::string(1, c), "-", false);
  for (int i = 0; kPlain[i] != '\0'; ++i) {
    if (c == kPlain[i]) return findBiosKey(kPunctuationNames[i], "-", false);
    if (c == kShifted[i]) return findBiosKey(kPunctuationNames[i], "shift", false);
  }
  for (int i = 0; kShiftedDigits[i] != '\0'; ++i) {
    if (c == kShiftedDigits[i])
      return findBiosKey(std::string(1, static_cast<char>('0' + i)), "shift", false);
  }
  return nullptr;
}

const BiosKey* recordedKey(const std::string& name) {
  for (const RecordedAs& named : kNamedKeys) {
    if (name == named.name) return findBiosKey(named.key, named.modifier, named.numLock);
  }
  for (const char* modifier : {"Ctrl+", "Alt+"}) {
    const std::string prefix = modifier;
    if (name.size() == prefix.size() + 1 && name.starts_with(prefix)) {
      const char letter = name.back();
      if (letter < 'A' || letter > 'Z') return nullptr;
      return findBiosKey(std::string(1, static_cast<char>(letter - 'A' + 'a')),
                         prefix == "Ctrl+" ? "ctrl" : "alt", false);
    }
  }
  return name.size() == 1 ? keyOfCharacter(name[0]) : nullptr;
}

TEST(TypedKeys, AsTheBiosGivesTheirKeys) {
  for (const TypedCase& typed : typedCases()) {
    SCOPED_TRACE(typed.name);
    std::string codes;
    for (const std::string& name : typed.keys) {
      const BiosKey* key = recordedKey(name);
      ASSERT_NE(key, nullptr) << "no recorded key for " << name;
      ASSERT_FALSE(key->words.empty()) << "the BIOS gave no code for " << name;
      for (int code : dosCodes(*key)) codes += static_cast<char>(code);
    }
    const char* program = typed.program == Program::kEncoder ? TESKARO_PATH : UNTESKARO_PATH;
    EXPECT_EQ(runPiped(program, codes).out, typed.expected);
  }
}

}  // namespace
