// The two tables every platform shares. They are the fixtures themselves, so
// they are checked against codes and glyphs known from elsewhere, not
// rebuilt from the code.
#include <gtest/gtest.h>

#include <string>

#include "console/code_page_437.h"
#include "console/pc_keyboard.h"

namespace {

struct KeyRow {
  const char* name;
  PcKey key;
  std::uint8_t modifiers;
  int character;
  int scan;
};

TEST(PcKeyboard, WellKnownBiosCodes) {
  using namespace modifier;
  // From the IBM PC/AT technical reference's keyboard tables.
  const KeyRow rows[] = {
      {"a", PcKey::kA, 0, 'a', 0x1E},
      {"Shift+A", PcKey::kA, kShift, 'A', 0x1E},
      {"Ctrl+C", PcKey::kC, kCtrl, 3, 0x2E},
      {"Alt+A", PcKey::kA, kAlt, 0, 0x1E},
      {"Alt+Z", PcKey::kZ, kAlt, 0, 0x2C},
      {"Alt+Q", PcKey::kQ, kAlt, 0, 0x10},
      {"Alt+M", PcKey::kM, kAlt, 0, 0x32},
      {"Alt+1", PcKey::k1, kAlt, 0, 0x78},
      {"Ctrl+@", PcKey::k2, kCtrl, 0, 0x03},
      {"Ctrl+6", PcKey::k6, kCtrl, 0x1E, 0x07},
      {"Ctrl+1: none, plain 1", PcKey::k1, kCtrl, '1', 0x02},
      {"F1", PcKey::kF1, 0, 0, 0x3B},
      {"F10", PcKey::kF10, 0, 0, 0x44},
      {"Shift+F1", PcKey::kF1, kShift, 0, 0x54},
      {"Ctrl+F1", PcKey::kF1, kCtrl, 0, 0x5E},
      {"Alt+F1", PcKey::kF1, kAlt, 0, 0x68},
      {"Alt+F10", PcKey::kF10, kAlt, 0, 0x71},
      {"F11", PcKey::kF11, 0, 0, 0x85},
      {"F12", PcKey::kF12, 0, 0, 0x86},
      {"Shift+F11", PcKey::kF11, kShift, 0, 0x87},
      {"Alt+F12", PcKey::kF12, kAlt, 0, 0x8C},
      {"Up", PcKey::kUp, 0, 0, 0x48},
      {"Ctrl+Left", PcKey::kLeft, kCtrl, 0, 0x73},
      {"Ctrl+Right", PcKey::kRight, kCtrl, 0, 0x74},
      {"Ctrl+End", PcKey::kEnd, kCtrl, 0, 0x75},
      {"Ctrl+Page Down", PcKey::kPageDown, kCtrl, 0, 0x76},
      {"Ctrl+Home", PcKey::kHome, kCtrl, 0, 0x77},
      {"Ctrl+Page Up", PcKey::kPageUp, kCtrl, 0, 0x84},
      {"Delete", PcKey::kDelete, 0, 0, 0x53},
      {"Shift+Tab", PcKey::kTab, kShift, 0, 0x0F},
      {"Enter", PcKey::kEnter, 0, 13, 0x1C},
      {"Ctrl+Enter", PcKey::kEnter, kCtrl, 10, 0x1C},
      {"Ctrl+Backspace", PcKey::kBackspace, kCtrl, 0x7F, 0x0E},
      {"Escape", PcKey::kEscape, 0, 27, 0x01},
      {"Alt+Ctrl+A: Alt counts first", PcKey::kA, kAlt | kCtrl, 0, 0x1E},
      {"keypad 7", PcKey::kPad7, 0, '7', 0x47},
      {"keypad Enter", PcKey::kPadEnter, 0, 13, 0x1C},
      {"Alt+keypad 7 builds a character: plain", PcKey::kPad7, kAlt, '7', 0x47},
  };
  for (const KeyRow& row : rows) {
    SCOPED_TRACE(row.name);
    const PcCode code = pcCode(row.key, row.modifiers);
    EXPECT_EQ(code.character, row.character);
    EXPECT_EQ(code.scan, row.scan);
  }
}

TEST(PcKeyboard, EveryPrintableCharacterHasItsKey) {
  for (int c = 0x20; c <= 0x7E; ++c) {
    SCOPED_TRACE(c);
    PcKey key = PcKey::kEscape;
    bool shifted = false;
    ASSERT_TRUE(keyOfCharacter(static_cast<std::uint8_t>(c), key, shifted));
    EXPECT_EQ(pcCode(key, shifted ? modifier::kShift : 0).character, c);
  }
  PcKey key = PcKey::kEscape;
  bool shifted = false;
  EXPECT_FALSE(keyOfCharacter(0x7F, key, shifted));
  EXPECT_FALSE(keyOfCharacter(0x1F, key, shifted));
}

std::string utf8(std::uint8_t byte) {
  char out[3];
  return std::string(out, static_cast<std::size_t>(utf8Encode(kCodePage437[byte], out)));
}

TEST(CodePage437, WellKnownGlyphs) {
  const struct {
    int byte;
    const char* glyph;
  } rows[] = {
      {0x00, " "}, {0x01, "☺"}, {0x03, "♥"}, {0x0B, "♂"}, {0x10, "►"},
      {0x13, "‼"}, {0x1A, "→"}, {0x1B, "←"}, {0x1F, "▼"}, {0x41, "A"},
      {0x7F, "⌂"}, {0x80, "Ç"}, {0x82, "é"}, {0xB0, "░"}, {0xC9, "╔"},
      {0xDB, "█"}, {0xE0, "α"}, {0xE1, "ß"}, {0xFE, "■"}, {0xFF, "\u00A0"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.byte);
    EXPECT_EQ(utf8(static_cast<std::uint8_t>(row.byte)), row.glyph);
  }
}

// The keyboard reads a typed glyph back as the byte the screen draws it for.
TEST(CodePage437, EveryUpperGlyphReadsBackAsItsByte) {
  for (int byte = 128; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    EXPECT_EQ(codePageByte(kCodePage437[byte]), byte);
  }
  EXPECT_EQ(codePageByte(0x20AC), kNoCodePageCharacter);  // the euro sign
}

}  // namespace
