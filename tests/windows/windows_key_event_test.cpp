#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bios_reference.h"
#include "console/windows/key_event.h"
#include "key_names.h"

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
      {"keypad 0 with no character: the PC's digit", 0x60, 0, kNumLock, {'0'}},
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

// What Ctrl makes of the keys of a US layout's main block, where it makes
// anything; the letters are a run of their own.
struct ControlCharacter {
  PcKey key;
  char control;
};

constexpr ControlCharacter kControlCharacters[] = {
    {PcKey::kLeftBracket, 27}, {PcKey::kRightBracket, 29}, {PcKey::kBackslash, 28},
    {PcKey::kSpace, ' '},      {PcKey::kEnter, 10},        {PcKey::kBackspace, 127},
    {PcKey::kEscape, 27},
};

// The keys whose events carry a character of their own, and what they carry.
char plainCharacter(PcKey key) {
  switch (key) {
    case PcKey::kTab:
      return 9;
    case PcKey::kEnter:
    case PcKey::kPadEnter:
      return 13;
    case PcKey::kBackspace:
      return 8;
    case PcKey::kEscape:
      return 27;
    default:
      return keyName(key).plain;
  }
}

char controlCharacter(PcKey key) {
  if (key <= PcKey::kZ) return static_cast<char>(static_cast<int>(key) + 1);
  for (const ControlCharacter& row : kControlCharacters) {
    if (row.key == key) return row.control;
  }
  return 0;
}

// The grey keys, which Windows marks as enhanced; without the mark the same
// virtual keys are the keypad with Num Lock off.
bool isGrey(PcKey key) {
  return key >= PcKey::kHome && key <= PcKey::kDelete;
}

std::uint32_t stateOf(const BiosKey& bios) {
  std::uint32_t state = bios.numLock ? kNumLock : 0;
  if (bios.modifier == "shift") state |= kShift;
  if (bios.modifier == "ctrl") state |= kCtrl;
  if (bios.modifier == "alt") state |= kAlt;
  return state;
}

// The character a US layout makes of a key of the main block.
std::uint16_t layoutCharacter(PcKey key, const std::string& modifier) {
  const char plain = plainCharacter(key);
  const char shifted = keyName(key).shifted != 0 ? keyName(key).shifted : plain;
  if (modifier == "shift") return static_cast<unsigned char>(shifted);
  if (modifier == "ctrl") return static_cast<unsigned char>(controlCharacter(key));
  return static_cast<unsigned char>(plain);
}

bool mainBlockEvent(const KeyName& key, const BiosKey& bios, KeyEvent& event) {
  if (key.key >= PcKey::kPad0) return false;
  event.virtualKey = key.virtualKey;
  if (isGrey(key.key)) {
    event.controlKeyState |= kGrey;
  } else if (key.key < PcKey::kF1 || key.key > PcKey::kF12) {
    event.character = layoutCharacter(key.key, bios.modifier);
  }
  return true;
}

// Windows, like the PC, takes Shift with Num Lock on as Num Lock off for
// the moment: the console gives the cursor key, with Shift let go.
bool keypadEvent(const KeyName& key, const BiosKey& bios, KeyEvent& event) {
  if (key.cursorKey == 0) {
    event.virtualKey = key.virtualKey;
    const char character = plainCharacter(key.key);
    if (bios.modifier != "ctrl") event.character = static_cast<unsigned char>(character);
    if (bios.modifier == "ctrl" && character == 13) event.character = 10;
    if (key.key == PcKey::kPadSlash || key.key == PcKey::kPadEnter) event.controlKeyState |= kGrey;
  } else if (bios.numLock && bios.modifier == "shift") {
    event.virtualKey = key.cursorKey;
    event.controlKeyState &= ~kShift;
  } else if (bios.numLock) {
    event.virtualKey = key.virtualKey;
    if (bios.modifier != "ctrl") event.character = static_cast<unsigned char>(key.plain);
  } else {
    event.virtualKey = key.cursorKey;
  }
  return true;
}

// The key-down event a Windows console gives for a recorded key, as under a
// US layout.
bool eventOf(const BiosKey& bios, KeyEvent& event) {
  event = {true, 1, 0, 0, stateOf(bios)};
  const KeyName* key = keyOfKeysym(bios.key);
  if (key == nullptr) return false;
  return mainBlockEvent(*key, bios, event) || keypadEvent(*key, bios, event);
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
