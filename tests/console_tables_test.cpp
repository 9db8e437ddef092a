// The two tables every platform shares. They are the fixtures themselves, so
// they are checked against codes and glyphs known from elsewhere, not
// rebuilt from the code: a real BIOS's words for real keys, and Python's
// cp437 codec.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bios_reference.h"
#include "console/code_page_437.h"
#include "console/pc_keyboard.h"
#include "key_names.h"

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

std::uint8_t modifiersNamed(const std::string& name) {
  if (name == "shift") return modifier::kShift;
  if (name == "ctrl") return modifier::kCtrl;
  if (name == "alt") return modifier::kAlt;
  return 0;
}

struct TableEntry {
  PcKey key;
  std::uint8_t modifiers;
};

// Where the table keeps what the BIOS gave for a recorded key. The keypad
// with Num Lock off is the Shift column of the keypad's digits (Shift turns
// Num Lock off for a moment), and Shift then gives the digit back; its 5 is
// also the key of its own that a terminal sends.
std::vector<TableEntry> tableEntries(const BiosKey& bios) {
  const std::uint8_t modifiers = modifiersNamed(bios.modifier);
  const KeyName* named = keyOfKeysym(bios.key);
  if (named == nullptr) return {};
  const PcKey key = named->key;
  // The keys that stand for one key of the table whatever Num Lock says.
  if (keypadDigitNamed(bios.key) < 0) return {{key, modifiers}};
  if (bios.numLock) return {{key, modifiers}};
  std::vector<TableEntry> entries;
  if (modifiers == 0) {
    entries.push_back({key, modifier::kShift});
  } else if (modifiers == modifier::kShift) {
    entries.push_back({key, 0});
  } else {
    entries.push_back({key, modifiers});
  }
  if (key == PcKey::kPad5) entries.push_back({PcKey::kPadCenter, modifiers});
  return entries;
}

std::vector<int> codesOf(PcCode code) {
  if (code.extended()) return {0, code.scan};
  return {code.character};
}

// A word as the table keeps it: a grey key without its E0h, and the keypad's
// / and Enter with the scan codes of the main block's keys, as int 16h
// function 00h gives them to a program that does not know of grey keys.
int asTableKeepsIt(std::uint16_t word) {
  if ((word & 0xFF) == 0xE0) return word & 0xFF00;
  if ((word >> 8) == 0xE0) return ((word & 0xFF) == '/' ? 0x3500 : 0x1C00) | (word & 0xFF);
  return word;
}

int wordOf(PcCode code) {
  return code.scan << 8 | code.character;
}

// Alt with keypad digits builds a character code, which the BIOS gives at
// Alt's release with no scan code: no code of the key itself.
bool givesNoKeyCode(const BiosKey& bios) {
  for (std::uint16_t word : bios.words) {
    if ((word >> 8) != 0) return false;
  }
  return true;
}

// Every key and modifier recorded, against the table: where the BIOS gave a
// code, the table has the same; where it gave none, the table has none of
// its own and gives the plain key's code. Where DOSBox departs from the PC,
// the table keeps the PC's code, and the test tells when DOSBox no longer
// departs.
TEST(PcKeyboard, EveryRecordedKeyAsTheBiosGaveIt) {
  bool checked[kPcKeyCount][8] = {};
  for (const BiosKey& bios : biosKeys()) {
    SCOPED_TRACE(bios.name());
    if (bios.key == "Num_Lock" || bios.key.find(',') != std::string::npos) continue;
    const std::vector<TableEntry> entries = tableEntries(bios);
    ASSERT_FALSE(entries.empty()) << "no key of the table for " << bios.key;
    std::vector<int> pc;
    const bool departs = departsFromThePc(bios, pc);
    for (const TableEntry& entry : entries) {
      const std::vector<int> got = codesOf(pcCode(entry.key, entry.modifiers));
      if (departs) {
        EXPECT_EQ(got, pc) << "the PC's code";
      } else if (givesNoKeyCode(bios)) {
        EXPECT_EQ(got, codesOf(pcCode(entry.key, 0)));
      } else {
        EXPECT_EQ(got, dosCodes(bios));
        EXPECT_EQ(wordOf(pcCode(entry.key, entry.modifiers)), asTableKeepsIt(bios.words[0]))
            << "the scan code";
      }
      checked[static_cast<int>(entry.key)][entry.modifiers] = true;
    }
  }
  // The recording reaches every entry of the table.
  for (int key = 0; key < kPcKeyCount; ++key) {
    for (const std::uint8_t modifiers : {0, 1, 2, 4}) {
      EXPECT_TRUE(checked[key][modifiers]) << "key " << key << ", modifiers " << int{modifiers};
    }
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

std::string utf8Of(std::uint32_t codePoint) {
  char out[kUtf8Longest];
  return std::string(out, static_cast<std::size_t>(utf8Encode(codePoint, out)));
}

std::string utf8(std::uint8_t byte) {
  return utf8Of(kCodePage437[byte]);
}

// Each length at both its ends, as RFC 3629 gives them.
TEST(Utf8, EachLengthAtItsBounds) {
  const struct {
    std::uint32_t codePoint;
    const char* bytes;
  } rows[] = {
      {0x01, "\x01"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.codePoint);
    EXPECT_EQ(utf8Of(row.codePoint), row.bytes);
  }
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

TEST(CodePage437, EveryGlyphAsTheReferenceHasIt) {
  ASSERT_EQ(cp437UpperHalf().size(), 128u);
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    EXPECT_EQ(utf8(static_cast<std::uint8_t>(byte)), pcGlyph(static_cast<std::uint8_t>(byte)));
  }
}

// The keyboard reads a typed character back as the byte the screen draws it
// for.
TEST(CodePage437, EveryUpperCharacterReadsBackAsItsByte) {
  const std::vector<std::uint16_t>& upper = cp437UpperHalf();
  for (std::size_t i = 0; i < upper.size(); ++i) {
    SCOPED_TRACE(upper[i]);
    EXPECT_EQ(codePageByte(upper[i]), 0x80 + i);
  }
  EXPECT_EQ(codePageByte(0x20AC), kNoCodePageCharacter);  // the euro sign
}

}  // namespace
