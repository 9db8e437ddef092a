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
#include "key_name_parser.h"
#include "process.h"
#include "typed_cases.h"

namespace {

struct RecordedAs {
  const char* name;
  const char* key;
  const char* modifier;
  bool numLock;
};

// Key names of the typed cases that no key of its own has: Ctrl+@ is
// Ctrl+2 on a US layout, and the characters a PC typed with Alt and the
// keypad are recorded so.
const RecordedAs kOtherKeys[] = {
    {"Ctrl+@", "2", "ctrl", false},
    {"\u00e9", "KP_End,KP_Next,KP_Insert", "alt", true},
    {"\u03b1", "KP_Down,KP_Down,KP_Left", "alt", true},
};

const BiosKey* recordedKey(const std::string& name) {
  for (const RecordedAs& other : kOtherKeys) {
    if (name == other.name) return findBiosKey(other.key, other.modifier, other.numLock);
  }
  const ModifiedName split = splitModifiers(name);
  bool shifted = false;
  const KeyName* key = keyOfName(split.key, shifted);
  if (key == nullptr) return nullptr;
  // The recording holds each key plainly and with one modifier.
  const char* modifier = shifted ? "shift" : "-";
  if (split.modifiers == modifier::kCtrl) {
    modifier = "ctrl";
  } else if (split.modifiers == modifier::kAlt) {
    modifier = "alt";
  } else if (split.modifiers != 0) {
    return nullptr;
  }
  return findBiosKey(key->keysym, modifier, false);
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
