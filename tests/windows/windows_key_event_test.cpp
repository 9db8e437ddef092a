#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bios_reference.h"
#include "console/windows/key_event.h"

namespace {

constexpr std::uint32_t kShift = keyState::kShift;
constexpr std::uint32_t kCtrl = keyState::kLeftCtrl;
constexpr std::uint32_t kAlt = keyState::kLeftAlt;
constexpr std::uint32_t kNumLock = keyState::kNumLock;
constexpr std::uint32_t kGrey = keyState::kEnhanced;

struct Row {
  const char* name;
  std::uint16_t virtualKey;
  std::uint16_t character;
  std::uint32_t state;
  std::vector<int> codes;
};

std::vector<int> codesOf(const KeyEvent& event) {
  const KeyCodes codes = keyCodes(event);
  return std::vector<int>(codes.bytes, codes.bytes + codes.count);
}

std::vector<int> drain(PendingKeys& pending) {
  std::vector<int> codes;
  while (pending.waiting()) codes.push_back(pending.take());
  return codes;
}

void check(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(codesOf({true, 1, row.virtualKey, row.character, row.state}), row.codes);
  }
}

// Key-down events as wine's console window delivers them for keys typed
// under X (virtual key, character, control-key state), and the codes a PC
// BIOS gives for the same keys.
TEST(WindowsKeyEvent, CharactersAsTheCodePageHasThem) {
  check({
      {"a", 'A', 'a', 0, {'a'}},
      {"Shift+A", 'A', 'A', kShift, {'A'}},
      {"a with Num Lock on", 'A', 'a', kNumLock, {'a'}},
      {"Ctrl+C stays a key", 'C', 3, kCtrl, {3}},
      {"Ctrl+J", 'J', 10, kCtrl | kNumLock, {10}},
      {"Ctrl+S", 'S', 19, kCtrl, {19}},
      {"Ctrl+Z", 'Z', 26, kCtrl, {26}},
      {"e acute, one key", 0xDF, 0x00E9, kNumLock, {130}},
      {"alpha, one key and no prefix", 0xDF, 0x03B1, kNumLock, {224}},
      {"no-break space", 0xDF, 0x00A0, 0, {255}},
      {"a character code page 437 lacks", 0xDF, 0x20AC, 0, {0xFE}},
      {"first half of a character beyond 65536", 0xE7, 0xD83D, 0, {0xFE}},
      {"second half of it", 0xE7, 0xDE00, 0, {}},
      {"the lowest second half", 0xE7, 0xDC00, 0, {}},
      {"the highest second half", 0xE7, 0xDFFF, 0, {}},
      {"the highest first half", 0xE7, 0xDBFF, 0, {0xFE}},
      {"the character after the halves", 0xE7, 0xE000, 0, {0xFE}},
      {"DEL, the last of ASCII", 0xE7, 0x7F, 0, {0x7F}},
      {"U+0080, not in code page 437", 0xE7, 0x80, 0, {0xFE}},
      {"keypad . on a German layout types its comma", 0x6E, ',', kNumLock, {','}},
      {"AltGr+Q on a German layout", 'Q', '@', kCtrl | keyState::kRightAlt, {'@'}},
      {"a layout key that types a space with AltGr", '2', ' ', kCtrl | keyState::kRightAlt, {' '}},
      {"a layout key that types a space with Ctrl+Alt", 'E', ' ', kCtrl | kAlt, {' '}},
      {"keypad 8 with Num Lock on", 0x68, '8', kNumLock, {'8'}},
      {"keypad . with Num Lock on", 0x6E, '.', kNumLock, {'.'}},
  });
}

TEST(WindowsKeyEvent, OtherKeysAsThePcKeyboardHasThem) {
  check({
      {"Enter", 0x0D, 13, 0, {13}},
      {"keypad Enter", 0x0D, 13, kGrey, {13}},
      {"Ctrl+Enter", 0x0D, 10, kCtrl, {10}},
      {"Tab", 0x09, 9, 0, {9}},
      {"Shift+Tab, which the layout types as a tab", 0x09, 9, kShift, {0, 0x0F}},
      {"Backspace", 0x08, 8, 0, {8}},
      {"Escape", 0x1B, 27, 0, {27}},
      {"F1", 0x70, 0, 0, {0, 0x3B}},
      {"F10", 0x79, 0, kNumLock, {0, 0x44}},
      {"F12", 0x7B, 0, 0, {0, 0x86}},
      {"Shift+F1", 0x70, 0, kShift, {0, 0x54}},
      {"Alt+F1", 0x70, 0, kAlt, {0, 0x68}},
      {"grey Up", 0x26, 0, kGrey, {0, 0x48}},
      {"Ctrl+Left", 0x25, 0, kGrey | kCtrl, {0, 0x73}},
      {"grey Delete", 0x2E, 0, kGrey | kNumLock, {0, 0x53}},
      {"Alt+grey Delete", 0x2E, 0, kGrey | kAlt, {0, 0xA3}},
      {"keypad Up, Num Lock off", 0x26, 0, 0, {0, 0x48}},
      {"keypad Up, Shift with Num Lock on", 0x26, 0, kNumLock, {0, 0x48}},
      {"keypad Up, Shift with Num Lock off", 0x26, 0, kShift, {'8'}},
      {"Ctrl+keypad Up", 0x26, 0, kCtrl, {0, 0x8D}},
      {"keypad 5, Num Lock off", 0x0C, 0, 0, {0, 0x4C}},
      {"keypad Delete, Num Lock off", 0x2E, 0, 0, {0, 0x53}},
      {"Ctrl+keypad 8 with Num Lock on", 0x68, 0, kCtrl | kNumLock, {0, 0x8D}},
      {"keypad *", 0x6A, '*', 0, {'*'}},
      {"Ctrl+keypad *", 0x6A, 0, kCtrl, {0, 0x96}},
      {"keypad /", 0x6F, '/', kGrey, {'/'}},
      {"Alt+A", 'A', 'a', kAlt, {0, 0x1E}},
      {"Alt+Shift+A", 'A', 'A', kAlt | kShift, {0, 0x1E}},
      {"right Alt+B", 'B', 'b', keyState::kRightAlt, {0, 0x30}},
      {"Alt+1", '1', '1', kAlt, {0, 0x78}},
      {"Alt+-", 0xBD, '-', kAlt, {0, 0x82}},
      {"Ctrl+@, as Ctrl+Shift+2", '2', 0, kCtrl | kShift, {0, 3}},
      {"Ctrl+2", '2', 0, kCtrl, {0, 3}},
  });
}

TEST(WindowsKeyEvent, KeysThatGiveNothing) {
  check({
      {"Shift alone", 0x10, 0, kShift, {}},
      {"Ctrl alone", 0x11, 0, kCtrl, {}},
      {"Alt alone", 0x12, 0, kAlt, {}},
      {"Caps Lock", 0x14, 0, 0, {}},
      {"Num Lock", 0x90, 0, kNumLock | kGrey, {}},
      {"left Windows key", 0x5B, 0, kGrey, {}},
      {"Ctrl and the left Windows key", 0x5B, 0, kCtrl | kGrey, {}},
      {"F13, which the PC lacks", 0x7C, 0, 0, {}},
      {"a dead key, waiting for the next", 0xDD, 0, 0, {}},
      {"Alt+keypad 1, part of a character code", 0x61, '1', kAlt | kNumLock, {}},
      {"Alt+keypad End, part of a character code", 0x23, 0, kAlt, {}},
  });
}

// The keys of a US layout's main block by their X names, with the virtual
// key and the characters plain and with Shift; the letters and digits are
// runs of their own.
struct LayoutKey {
  const char* name;
  std::uint16_t virtualKey;
  char plain;
  char shifted;
  // What Ctrl makes of it, if anything.
  char control;
};

constexpr LayoutKey kLayoutKeys[] = {
    {"minus", 0xBD, '-', '_', 0},
    {"equal", 0xBB, '=', '+', 0},
    {"bracketleft", 0xDB, '[', '{', 27},
    {"bracketright", 0xDD, ']', '}', 29},
    {"semicolon", 0xBA, ';', ':', 0},
    {"apostrophe", 0xDE, '\'', '"', 0},
    {"grave", 0xC0, '`', '~', 0},
    {"backslash", 0xDC, '\\', '|', 28},
    {"comma", 0xBC, ',', '<', 0},
    {"period", 0xBE, '.', '>', 0},
    {"slash", 0xBF, '/', '?', 0},
    {"space", 0x20, ' ', ' ', ' '},
    {"Tab", 0x09, 9, 9, 0},
    {"Return", 0x0D, 13, 13, 10},
    {"BackSpace", 0x08, 8, 8, 127},
    {"Escape", 0x1B, 27, 27, 27},
};

constexpr char kShiftedDigits[] = ")!@#$%^&*(";

struct NamedVirtualKey {
  const char* name;
  std::uint16_t virtualKey;
};

// The grey keys, which Windows marks as enhanced; without the mark the same
// virtual keys are the keypad with Num Lock off.
constexpr NamedVirtualKey kGreyKeys[] = {
    {"Home", 0x24}, {"Up", 0x26},   {"Prior", 0x21}, {"Left", 0x25},   {"Right", 0x27},
    {"End", 0x23},  {"Down", 0x28}, {"Next", 0x22},  {"Insert", 0x2D}, {"Delete", 0x2E},
};

// The keypad's digits with Num Lock off, in the order of the digits and then
// the point.
constexpr std::uint16_t kKeypadCursorKeys[] = {0x2D, 0x23, 0x28, 0x22, 0x25, 0x0C,
                                               0x27, 0x24, 0x26, 0x21, 0x2E};

struct KeypadKey {
  const char* name;
  std::uint16_t virtualKey;
  char character;
  bool grey;
};

constexpr KeypadKey kKeypadKeys[] = {
    {"KP_Multiply", 0x6A, '*', false}, {"KP_Add", 0x6B, '+', false},
    {"KP_Subtract", 0x6D, '-', false}, {"KP_Divide", 0x6F, '/', true},
    {"KP_Enter", 0x0D, 13, true},
};

std::uint32_t stateOf(const BiosKey& bios) {
  std::uint32_t state = bios.numLock ? kNumLock : 0;
  if (bios.modifier == "shift") state |= kShift;
  if (bios.modifier == "ctrl") state |= kCtrl;
  if (bios.modifier == "alt") state |= kAlt;
  return state;
}

// The character a US layout makes of a key of the main block.
std::uint16_t layoutCharacter(char plain, char shifted, char control, const std::string& modifier) {
  if (modifier == "shift") return static_cast<unsigned char>(shifted);
  if (modifier == "ctrl") return static_cast<unsigned char>(control);
  return static_cast<unsigned char>(plain);
}

bool mainBlockEvent(const BiosKey& bios, KeyEvent& event) {
  const std::string& name = bios.key;
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
    event.virtualKey = static_cast<std::uint16_t>('A' + (name[0] - 'a'));
    const char control = static_cast<char>(name[0] - 'a' + 1);
    event.character =
        layoutCharacter(name[0], static_cast<char>(name[0] - 'a' + 'A'), control, bios.modifier);
    return true;
  }
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
    event.virtualKey = static_cast<std::uint16_t>(name[0]);
    event.character = layoutCharacter(name[0], kShiftedDigits[name[0] - '0'], 0, bios.modifier);
    return true;
  }
  for (const LayoutKey& key : kLayoutKeys) {
    if (name == key.name) {
      event.virtualKey = key.virtualKey;
      event.character = layoutCharacter(key.plain, key.shifted, key.control, bios.modifier);
      return true;
    }
  }
  if (name.size() > 1 && name[0] == 'F' && name[1] >= '1' && name[1] <= '9') {
    event.virtualKey = static_cast<std::uint16_t>(0x70 + std::stoi(name.substr(1)) - 1);
    return true;
  }
  for (const NamedVirtualKey& key : kGreyKeys) {
    if (name == key.name) {
      event.virtualKey = key.virtualKey;
      event.controlKeyState |= kGrey;
      return true;
    }
  }
  return false;
}

// Windows, like the PC, takes Shift with Num Lock on as Num Lock off for
// the moment: the console gives the cursor key, with Shift let go.
bool keypadEvent(const BiosKey& bios, KeyEvent& event) {
  for (const KeypadKey& key : kKeypadKeys) {
    if (bios.key == key.name) {
      event.virtualKey = key.virtualKey;
      if (bios.modifier != "ctrl") event.character = static_cast<unsigned char>(key.character);
      if (bios.modifier == "ctrl" && key.character == 13) event.character = 10;
      if (key.grey) event.controlKeyState |= kGrey;
      return true;
    }
  }
  const int digit = keypadDigitNamed(bios.key);
  if (digit < 0) return false;
  if (bios.numLock && bios.modifier == "shift") {
    event.virtualKey = kKeypadCursorKeys[digit];
    event.controlKeyState &= ~kShift;
  } else if (bios.numLock) {
    event.virtualKey = static_cast<std::uint16_t>(digit == 10 ? 0x6E : 0x60 + digit);
    if (bios.modifier != "ctrl") {
      event.character = static_cast<std::uint16_t>(digit == 10 ? '.' : '0' + digit);
    }
  } else {
    event.virtualKey = kKeypadCursorKeys[digit];
  }
  return true;
}

// The key-down event a Windows console gives for a recorded key, as under a
// US layout.
bool eventOf(const BiosKey& bios, KeyEvent& event) {
  event = {true, 1, 0, 0, stateOf(bios)};
  return mainBlockEvent(bios, event) || keypadEvent(bios, event);
}

// Alt with keypad digits builds a character: the key itself gives nothing.
bool buildsACharacter(const BiosKey& bios) {
  return bios.modifier == "alt" && keypadDigitNamed(bios.key) >= 0;
}

// Every recorded key, as its console key event, against what the BIOS gave;
// where it gave nothing, the mapping gives the plain key's code, as the PC
// keyboard table does.
TEST(WindowsKeyEvent, EveryRecordedKeyAsTheBiosGaveIt) {
  for (const BiosKey& bios : biosKeys()) {
    SCOPED_TRACE(bios.name());
    if (bios.key == "Num_Lock" || bios.key.find(',') != std::string::npos) continue;
    KeyEvent event{};
    ASSERT_TRUE(eventOf(bios, event)) << "no Windows key for " << bios.key;
    std::vector<int> expected = dosCodes(bios);
    if (buildsACharacter(bios)) {
      expected.clear();
    } else if (bios.words.empty()) {
      const BiosKey* plain = findBiosKey(bios.key, "-", bios.numLock);
      ASSERT_NE(plain, nullptr);
      expected = dosCodes(*plain);
    }
    departsFromThePc(bios, expected);
    EXPECT_EQ(codesOf(event), expected);
  }
}

// Alt, then keypad digits: the character comes with Alt's release, as the
// console's character, which is the byte's glyph in code page 437. The BIOS
// builds it with Num Lock on or off, and so does the mapping.
TEST(WindowsKeyEvent, AltAndKeypadDigitsAsTheBiosGaveThem) {
  int characters = 0;
  for (const BiosKey& bios : biosKeys()) {
    if (bios.key.find(',') == std::string::npos) continue;
    ++characters;
    ASSERT_EQ(bios.words.size(), 1u);
    const int byte = bios.words[0] & 0xFF;
    ASSERT_GE(byte, 0x80);
    const std::uint16_t character = cp437UpperHalf()[static_cast<std::size_t>(byte - 0x80)];
    for (const bool numLock : {true, false}) {
      SCOPED_TRACE(bios.name() + (numLock ? ", typed with Num Lock on" : ", typed with it off"));
      const std::uint32_t lock = numLock ? kNumLock : 0;
      PendingKeys pending;
      pending.add({true, 1, 0x12, 0, kAlt | lock});
      std::size_t at = 0;
      while (at <= bios.key.size()) {
        const std::size_t comma = std::min(bios.key.find(',', at), bios.key.size());
        const BiosKey digit = {bios.key.substr(at, comma - at), "alt", numLock, {}};
        at = comma + 1;
        KeyEvent event{};
        ASSERT_TRUE(eventOf(digit, event));
        pending.add(event);
        EXPECT_FALSE(pending.waiting());
        event.keyDown = false;
        pending.add(event);
        EXPECT_FALSE(pending.waiting());
      }
      pending.add({false, 1, 0x12, character, lock});
      EXPECT_EQ(drain(pending), dosCodes(bios));
    }
  }
  EXPECT_GT(characters, 0);
}

TEST(WindowsKeyEvent, KeyUpGivesNothing) {
  EXPECT_EQ(codesOf({false, 1, 'A', 'a', 0}), std::vector<int>{});
  EXPECT_EQ(codesOf({false, 1, 0x70, 0, 0}), std::vector<int>{});
}

TEST(WindowsKeyEvent, RepeatCountGivesTheCodesThatOften) {
  PendingKeys pending;
  EXPECT_FALSE(pending.waiting());
  pending.add({true, 3, 'X', 'x', 0});
  EXPECT_EQ(drain(pending), (std::vector<int>{'x', 'x', 'x'}));
  pending.add({true, 2, 0x70, 0, 0});
  EXPECT_EQ(drain(pending), (std::vector<int>{0, 0x3B, 0, 0x3B}));
  pending.add({true, 0, 'X', 'x', 0});
  EXPECT_EQ(drain(pending), std::vector<int>{'x'});
  pending.add({true, 5, 0x10, 0, kShift});
  EXPECT_EQ(drain(pending), std::vector<int>{});
  pending.add({false, 1, 'X', 'x', 0});
  EXPECT_EQ(drain(pending), std::vector<int>{});
}

// Alt, then 1, 3, 0 on the keypad: the character comes with Alt's release.
TEST(WindowsKeyEvent, AltAndKeypadDigitsTypeOneCharacter) {
  PendingKeys pending;
  pending.add({true, 1, 0x12, 0, kAlt});
  pending.add({true, 1, 0x61, '1', kAlt | kNumLock});
  pending.add({false, 1, 0x61, '1', kAlt | kNumLock});
  pending.add({true, 1, 0x22, 0, kAlt});  // keypad 3, Num Lock off
  pending.add({true, 1, 0x60, '0', kAlt | kNumLock});
  EXPECT_FALSE(pending.waiting());
  pending.add({false, 1, 0x12, 0x00E9, 0});
  EXPECT_EQ(drain(pending), std::vector<int>{130});
}

// Wine's console leaves the last character in the key-up events after it,
// Alt's own among them: after Alt+A or Alt with a grey key, that is not a
// character typed.
TEST(WindowsKeyEvent, AltReleaseAfterAnotherAltKeyGivesNothing) {
  const struct {
    const char* name;
    KeyEvent key;
    std::vector<int> codes;
  } rows[] = {
      {"Alt+A", {true, 1, 'A', 'a', kAlt}, {0, 0x1E}},
      {"Alt+grey End", {true, 1, 0x23, 'x', kAlt | kGrey}, {0, 0x9F}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    PendingKeys pending;
    pending.add({true, 1, 0x12, 0, kAlt});
    EXPECT_EQ(drain(pending), std::vector<int>{});
    pending.add(row.key);
    EXPECT_EQ(drain(pending), row.codes);
    KeyEvent up = row.key;
    up.keyDown = false;
    pending.add(up);
    EXPECT_EQ(drain(pending), std::vector<int>{});
    pending.add({false, 1, 0x12, row.key.character, 0});
    EXPECT_EQ(drain(pending), std::vector<int>{});
  }
}

}  // namespace
