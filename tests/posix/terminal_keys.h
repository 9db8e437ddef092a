// The table of what real terminal emulators send for each key
// (terminal_keys.txt, recorded by tests/posix/record_terminal_keys.sh), and what a
// PC keyboard gives for the same keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RecordedKey {
  int line = 0;
  std::string terminal;
  std::string term;  // the TERM it set
  std::uint8_t erase = 0;
  std::string state;   // "default" or "asked KIND;VERSION"
  bool modes = false;  // recorded with the modes the programs ask
  // What the terminal answered to the secondary device attributes, for the
  // rows recorded with the modes the programs ask; -1 when it did not.
  int answerKind = -1;
  int answerVersion = -1;
  bool numLock = false;
  std::string key;    // [Shift+][Ctrl+][Alt+]KEY
  std::string bytes;  // what the terminal sent; empty when it kept the key
  std::string note;   // "= KEY" or "skip: why", or empty

  // Names the row in a failure.
  std::string describe() const;
};

// Every row of the table; none when it cannot be read.
std::vector<RecordedKey> recordedKeys();

// The codes a PC gives for the key that the row's bytes stand for: its own,
// or that of the key its note names; none for a name no key has. Nothing
// when the note skips the row or the terminal kept the key.
std::optional<std::vector<int>> pcCodesFor(const RecordedKey& row);
