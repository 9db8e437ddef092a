// References that no one here wrote, recorded once and committed beside the
// tests: the words DOSBox's BIOS gave for keys typed into its window
// (tests/pc_bios_keys.txt, from tests/dos/record_bios_keys.sh), and code page
// 437 as Python's codec decodes it (tests/cp437_upper.txt, from
// tools/cp437_reference.py).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BiosKey {
  // The key as X names it; keypad keys joined by ',' were typed with Alt
  // held, a character code.
  std::string key;
  // "-", "shift", "ctrl" or "alt".
  std::string modifier;
  bool numLock;
  // As int 16h function 10h gave them; none when the BIOS gave no code.
  std::vector<std::uint16_t> words;
  std::string name() const;
};

// Every recorded key, in the order typed; empty, with a test failure, when
// the fixture cannot be read.
const std::vector<BiosKey>& biosKeys();

// The recorded key, or nullptr.
const BiosKey* findBiosKey(const std::string& key, const std::string& modifier, bool numLock);

// What DOS hands a program for a BIOS word, as int 21h function 07h reads
// it: the character, or 0 and the scan code when the character is 0 or the
// E0h of a grey key.
std::vector<int> dosCodes(std::uint16_t word);

// The codes of every word of a key.
std::vector<int> dosCodes(const BiosKey& key);

// The keypad keys that Num Lock turns into digits, by their X names in the
// order of the digits and then the point; -1 for any other name.
int keypadDigitNamed(const std::string& name);

// Where DOSBox's BIOS departs from the PC/AT enhanced keyboard's, the PC's
// codes into `codes`, with a test failure if DOSBox no longer departs there.
// False for every other key.
bool departsFromThePc(const BiosKey& key, std::vector<int>& codes);

// The code point of each byte 80h..FFh, by Python's cp437 codec.
const std::vector<std::uint16_t>& cp437UpperHalf();

// The glyph a PC screen draws for a byte, as UTF-8: the literal list below
// 80h, Python's codec from there on.
std::string pcGlyph(std::uint8_t byte);
