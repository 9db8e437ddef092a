/*
 * Checks how Windows console key events become PC keyboard codes, at two levels. The table tests
 * hand keyCodes one key-down event at a time and compare its whole result with a row. The later
 * tests feed sequences of events to a PendingKeys and drain it, because repeat counts and
 * characters typed with Alt and the keypad need a queue or a memory of earlier events. Each of
 * those tests makes its own PendingKeys, so nothing carries over from one test to another.
 */
#include <gtest/gtest.h>

#include <vector>

#include "console/windows/key_event.h"

namespace {

// Ctrl and Alt here are the left-hand keys; rows that need the right Alt name its flag themselves,
// since AltGr and plain Alt must give different results.
constexpr std::uint32_t kShift = keyState::kShift;
constexpr std::uint32_t kCtrl = keyState::kLeftCtrl;
constexpr std::uint32_t kAlt = keyState::kLeftAlt;
constexpr std::uint32_t kNumLock = keyState::kNumLock;
constexpr std::uint32_t kGrey = keyState::kEnhanced;

// The fields after the name follow the order of KeyEvent's last three. A key without a character
// code expects two values, 0 and then a scan code; an empty list means that the key gives nothing.
struct Row {
  const char* name;
  std::uint16_t virtualKey;
  std::uint16_t character;
  std::uint32_t state;
  std::vector<int> codes;
};

// Copies only the first count bytes, so a wrong count fails the comparison just as a wrong byte
// does.
std::vector<int> codesOf(const KeyEvent& event) {
  const KeyCodes codes = keyCodes(event);
  return std::vector<int>(codes.bytes, codes.bytes + codes.count);
}

// A failed row doesn't stop the loop, and the trace puts its name in the message, so one run
// reports every bad row.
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
  // The expected values are code page 437 bytes: U+00E9 gives 130. A character beyond 65536
  // arrives as two events, and only the first half gives 0xFE, so one character typed yields one
  // substitute.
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
      {"AltGr+Q on a German layout", 'Q', '@', kCtrl | keyState::kRightAlt, {'@'}},
      {"keypad 8 with Num Lock on", 0x68, '8', kNumLock, {'8'}},
      {"keypad . with Num Lock on", 0x6E, '.', kNumLock, {'.'}},
  });
}

TEST(WindowsKeyEvent, OtherKeysAsThePcKeyboardHasThem) {
  // The grey flag tells the separate arrow keys from the keypad, which share virtual keys: 0x26
  // with Shift is '8' only without that flag. With Alt the character is ignored, so 'a' and 'A'
  // both give 0, 0x1E.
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
      {"a dead key, waiting for the next", 0xDD, 0, 0, {}},
      {"Alt+keypad 1, part of a character code", 0x61, '1', kAlt | kNumLock, {}},
      {"Alt+keypad End, part of a character code", 0x23, 0, kAlt, {}},
  });
}

TEST(WindowsKeyEvent, KeyUpGivesNothing) {
  EXPECT_EQ(codesOf({false, 1, 'A', 'a', 0}), std::vector<int>{});
  EXPECT_EQ(codesOf({false, 1, 0x70, 0, 0}), std::vector<int>{});
}

// Empties the caller's queue, so a later drain in the same test sees only codes added since. The
// waiting check comes before every take.
std::vector<int> drain(PendingKeys& pending) {
  std::vector<int> codes;
  while (pending.waiting()) codes.push_back(pending.take());
  return codes;
}

TEST(WindowsKeyEvent, RepeatCountGivesTheCodesThatOften) {
  PendingKeys pending;
  EXPECT_FALSE(pending.waiting());
  pending.add({true, 3, 'X', 'x', 0});
  EXPECT_EQ(drain(pending), (std::vector<int>{'x', 'x', 'x'}));
  // The pair repeats as a unit: two presses of F1 give 0, 0x3B, 0, 0x3B, never two zeros together.
  pending.add({true, 2, 0x70, 0, 0});
  EXPECT_EQ(drain(pending), (std::vector<int>{0, 0x3B, 0, 0x3B}));
  // A repeat count of 0 still counts as one press.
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
  // Without Num Lock the digit comes as a navigation key with no character, yet it must count as
  // part of the sequence and queue no codes of its own.
  pending.add({true, 1, 0x22, 0, kAlt});  // keypad 3, Num Lock off
  pending.add({true, 1, 0x60, '0', kAlt | kNumLock});
  EXPECT_FALSE(pending.waiting());
  pending.add({false, 1, 0x12, 0x00E9, 0});
  EXPECT_EQ(drain(pending), std::vector<int>{130});
}

// Wine's console leaves the last character in the key-up events after it,
// Alt's own among them: after Alt+A, that is not a character typed.
TEST(WindowsKeyEvent, AltReleaseAfterAltLetterGivesNothing) {
  PendingKeys pending;
  pending.add({true, 1, 0x12, 0, kAlt});
  pending.add({true, 1, 'A', 'a', kAlt});
  EXPECT_EQ(drain(pending), (std::vector<int>{0, 0x1E}));
  // The same kind of event as the release that types e acute above; only the keys pressed while
  // Alt was down differ, a letter here instead of keypad digits.
  pending.add({false, 1, 0x12, 'a', 0});
  pending.add({false, 1, 'A', 0, 0});
  EXPECT_EQ(drain(pending), std::vector<int>{});
}

}  // namespace
