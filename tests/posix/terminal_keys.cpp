/*
 * Loads the table of recorded terminal keys and works out which PC codes each row should read as.
 * recordedKeys cuts the file into rows; pcCodesFor then picks a key name from the row or its note,
 * and codesOfKey turns that name into codes. Nothing is cached, so each call to recordedKeys reads
 * the file again.
 */
#include "terminal_keys.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "console/code_page_437.h"
#include "console/pc_keyboard.h"
#include "key_name_parser.h"

namespace {

// The keys that Num Lock turns into cursor keys, as Shift does for a moment.
bool numLockKey(PcKey key) {
  return (key >= PcKey::kPad0 && key <= PcKey::kPad9) || key == PcKey::kPadDot;
}

// Empty fields between separators are kept, so columns stay in place, but getline yields none
// after a final separator: "a\t\tb\t" gives "a", "", "b".
std::vector<std::string> split(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, separator)) fields.push_back(field);
  return fields;
}

// "1b 4f 70" becomes three bytes; "-" becomes none, which pcCodesFor takes as a key the terminal
// kept.
std::string unhex(const std::string& text) {
  if (text == "-") return "";
  std::string bytes;
  std::istringstream in(text);
  std::string pair;
  while (in >> pair) bytes.push_back(static_cast<char>(std::strtol(pair.c_str(), nullptr, 16)));
  return bytes;
}

// A character of the table typed as itself, in UTF-8: its code page byte.
std::optional<int> characterCode(const std::string& name) {
  const auto* p = reinterpret_cast<const unsigned char*>(name.c_str());
  if (p[0] < 0xC0) return std::nullopt;
  // The lead byte gives the length, and 0x7F shifted by it masks off the length bits. For C3 A9
  // the length is 2: C3 & 1F is 3, and 3 << 6 | 29 is E9.
  const int length = p[0] >= 0xF0 ? 4 : p[0] >= 0xE0 ? 3 : 2;
  std::uint32_t codePoint = p[0] & (0x7Fu >> length);
  for (int i = 1; i < length; ++i) codePoint = (codePoint << 6) | (p[i] & 0x3Fu);
  return codePageByte(codePoint);
}

std::vector<int> codesOfKey(const std::string& name, bool numLock) {
  const ModifiedName parts = splitModifiers(name);
  std::uint8_t modifiers = parts.modifiers;
  const std::string rest(parts.key);
  if (const auto code = characterCode(rest)) return {*code};
  const KeyName* named = keyNamed(rest);
  if (named == nullptr) return {};
  const PcKey key = named->key;
  // pcCode is given no Num Lock state, so with the lock off Shift is flipped: a plain keypad key
  // counts as shifted, a shifted one as plain.
  if (!numLock && numLockKey(key)) modifiers ^= modifier::kShift;
  const PcCode code = pcCode(key, modifiers);
  if (code.extended()) return {0, code.scan};
  return {code.character};
}

}  // namespace

std::string RecordedKey::describe() const {
  std::string hex;
  for (const char c : bytes) {
    char pair[4];
    // Without the cast a negative char would widen to eight hex digits and overrun the three
    // characters that fit.
    std::snprintf(pair, sizeof pair, " %02x", static_cast<unsigned char>(c));
    hex += pair;
  }
  return "line " + std::to_string(line) + ": " + terminal + " (TERM=" + term + ", " + state +
         ", Num Lock " + (numLock ? "on" : "off") + "), " + key + ":" +
         (hex.empty() ? " nothing" : hex) + (note.empty() ? "" : " [" + note + "]");
}

std::vector<RecordedKey> recordedKeys() {
  std::ifstream in(TERMINAL_KEYS_PATH);
  std::vector<RecordedKey> rows;
  std::string line;
  // Comments and blank lines are counted too, so the number matches the file's own line.
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> fields = split(line, '\t');
    RecordedKey row;
    row.line = number;
    // A short line keeps no key name, which no key has.
    if (fields.size() < 7) {
      rows.push_back(row);
      continue;
    }
    row.terminal = fields[0];
    row.term = fields[1];
    row.erase = static_cast<std::uint8_t>(std::strtol(fields[2].c_str(), nullptr, 16));
    row.state = fields[3];
    row.modes = row.state != "default";
    // "asked 64;0": the modes the programs ask of a terminal that answered so.
    if (row.state.rfind("asked ", 0) == 0) {
      const std::string answer = row.state.substr(6);
      // atoi stops at the semicolon: "64;0" gives kind 64, then version 0. Without a semicolon the
      // version stays -1.
      row.answerKind = std::atoi(answer.c_str());
      const auto semicolon = answer.find(';');
      if (semicolon != std::string::npos)
        row.answerVersion = std::atoi(answer.c_str() + semicolon + 1);
    }
    row.numLock = fields[4] == "on";
    row.key = fields[5];
    row.bytes = unhex(fields[6]);
    if (fields.size() > 7) row.note = fields[7];
    rows.push_back(row);
  }
  return rows;
}

std::optional<std::vector<int>> pcCodesFor(const RecordedKey& row) {
  if (row.bytes.empty() || row.note.rfind("skip:", 0) == 0) return std::nullopt;
  // The named key is looked up under this row's own Num Lock state.
  if (row.note.rfind("= ", 0) == 0) return codesOfKey(row.note.substr(2), row.numLock);
  return codesOfKey(row.key, row.numLock);
}
