#include "bios_reference.h"

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>

#include "key_names.h"
#include "process.h"

namespace {

std::string fixturePath(const char* name) {
  return std::string(TESKARO_FIXTURES) + "/" + name;
}

// The lines of a fixture that are not comments.
std::vector<std::string> dataLines(const char* name) {
  std::istringstream in(readFile(fixturePath(name)));
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  if (lines.empty()) ADD_FAILURE() << "no rows in " << fixturePath(name);
  return lines;
}

std::vector<BiosKey> readBiosKeys() {
  std::vector<BiosKey> keys;
  for (const std::string& line : dataLines("pc_bios_keys.txt")) {
    std::istringstream fields(line);
    BiosKey key;
    std::string numLock;
    std::string word;
    fields >> key.key >> key.modifier >> numLock;
    key.numLock = numLock == "on";
    while (fields >> word) {
      if (word == "none") continue;
      key.words.push_back(static_cast<std::uint16_t>(std::stoul(word, nullptr, 16)));
    }
    keys.push_back(key);
  }
  return keys;
}

std::vector<std::uint16_t> readCp437() {
  std::vector<std::uint16_t> glyphs;
  for (const std::string& line : dataLines("cp437_upper.txt")) {
    std::istringstream fields(line);
    std::string byte;
    std::string codePoint;
    fields >> byte >> codePoint;
    if (std::stoul(byte, nullptr, 16) != 0x80 + glyphs.size()) {
      ADD_FAILURE() << "cp437_upper.txt is out of order at " << byte;
      return {};
    }
    glyphs.push_back(static_cast<std::uint16_t>(std::stoul(codePoint, nullptr, 16)));
  }
  return glyphs;
}

// Codes of the PC/AT enhanced keyboard that DOSBox's BIOS lacks, from IBM's
// tables of int 16h function 10h.
struct MissingCode {
  const char* key;
  const char* modifier;
  std::vector<int> codes;
};

const MissingCode kMissingInDosBox[] = {
    {"Tab", "alt", {0, 0xA5}},
    {"Return", "alt", {0, 0x1C}},
};

// The PC's glyphs below 80h: 00h blank, the control codes' own, ASCII, and
// the house at 7Fh.
const char* const kLowerGlyphs[32] = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",
};

std::string utf8(std::uint16_t codePoint) {
  std::string out;
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
  return out;
}

}  // namespace

std::string BiosKey::name() const {
  return key + " " + modifier + (numLock ? " (Num Lock on)" : " (Num Lock off)");
}

const std::vector<BiosKey>& biosKeys() {
  static const std::vector<BiosKey> keys = readBiosKeys();
  return keys;
}

const BiosKey* findBiosKey(const std::string& key, const std::string& modifier, bool numLock) {
  for (const BiosKey& bios : biosKeys()) {
    if (bios.key == key && bios.modifier == modifier && bios.numLock == numLock) return &bios;
  }
  return nullptr;
}

std::vector<int> dosCodes(std::uint16_t word) {
  const int character = word & 0xFF;
  const int scan = word >> 8;
  if (scan != 0 && (character == 0 || character == 0xE0)) return {0, scan};
  return {character};
}

std::vector<int> dosCodes(const BiosKey& key) {
  std::vector<int> codes;
  for (std::uint16_t word : key.words) {
    for (int code : dosCodes(word)) codes.push_back(code);
  }
  return codes;
}

int keypadDigitNamed(const std::string& name) {
  const KeyName* named = keyOfKeysym(name);
  // Only they have cursor keys of their own.
  if (named == nullptr || named->cursorKey == 0) return -1;
  return static_cast<int>(named->key) - static_cast<int>(PcKey::kPad0);
}

bool departsFromThePc(const BiosKey& key, std::vector<int>& codes) {
  for (const MissingCode& missing : kMissingInDosBox) {
    if (key.key == missing.key && key.modifier == missing.modifier) {
      EXPECT_TRUE(key.words.empty()) << "DOSBox's BIOS has a code for it now";
      codes = missing.codes;
      return true;
    }
  }
  // DOSBox's BIOS gives the digit for Shift and a keypad key with Num Lock
  // on. A PC takes Shift as Num Lock off for the moment and gives the cursor
  // key, as Windows and X do with these keys themselves: what DOSBox gives
  // for the key with Num Lock off.
  if (!key.numLock || key.modifier != "shift" || keypadDigitNamed(key.key) < 0) return false;
  const BiosKey* digit = findBiosKey(key.key, "-", true);
  const BiosKey* cursor = findBiosKey(key.key, "-", false);
  if (digit == nullptr || cursor == nullptr) {
    ADD_FAILURE() << "no plain " << key.key << " with Num Lock on and off";
    return false;
  }
  EXPECT_EQ(key.words, digit->words) << "DOSBox's BIOS lets Shift undo Num Lock now";
  codes = dosCodes(*cursor);
  return true;
}

const std::vector<std::uint16_t>& cp437UpperHalf() {
  static const std::vector<std::uint16_t> glyphs = readCp437();
  return glyphs;
}

std::string pcGlyph(std::uint8_t byte) {
  if (byte < 0x20) return kLowerGlyphs[byte];
  if (byte < 0x7F) return std::string(1, static_cast<char>(byte));
  if (byte == 0x7F) return "⌂";
  const std::vector<std::uint16_t>& upper = cp437UpperHalf();
  const std::size_t index = byte - 0x80u;
  return index < upper.size() ? utf8(upper[index]) : "?";
}
