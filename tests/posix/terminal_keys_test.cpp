// Every key recorded at a real terminal emulator, replayed into the decoder:
// each must read as the PC keyboard gives that key, unless the table notes
// that the terminal sends for it what it sends for another key.
#include "terminal_keys.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "console/posix/key_decoder.h"
#include "console/posix/terminals.h"

namespace {

// What each terminal answered when it was asked: the same as it starts,
// where the programs ask it too.
std::map<std::string, std::pair<int, int>> answers(const std::vector<RecordedKey>& rows) {
  std::map<std::string, std::pair<int, int>> answered;
  for (const RecordedKey& row : rows) {
    if (row.answerKind >= 0) answered[row.terminal] = {row.answerKind, row.answerVersion};
  }
  return answered;
}

// The key typed alone, with a pause after it, at a terminal that answered
// `answer` (kind -1: none).
std::vector<int> decode(const RecordedKey& row, std::pair<int, int> answer) {
  KeyDecoder decoder(row.erase);
  // As the console does with the row that TERM names, and with the one of
  // the answer once the terminal has said what it is.
  const Terminal* named = terminalOfTerm(row.term.c_str(), false);
  decoder.setTraits(named != nullptr ? named->keys : std::uint8_t{0});
  const bool asked = named == nullptr || named->askedAnyway();
  const Terminal* answered = terminalOfAnswer(answer.first, answer.second);
  if (asked && answered != nullptr) decoder.setTraits(answered->keys);
  std::vector<int> keys;
  for (const char c : row.bytes) {
    decoder.push(static_cast<std::uint8_t>(c));
    while (decoder.hasKey()) keys.push_back(decoder.takeKey());
  }
  decoder.timeOut();
  while (decoder.hasKey()) keys.push_back(decoder.takeKey());
  return keys;
}

TEST(TerminalKeys, EveryRecordedKeyReadsAsThePcGivesIt) {
  const std::vector<RecordedKey> rows = recordedKeys();
  ASSERT_FALSE(rows.empty());
  const auto answered = answers(rows);
  for (const RecordedKey& row : rows) {
    SCOPED_TRACE(row.describe());
    const auto expected = pcCodesFor(row);
    if (!expected) continue;
    EXPECT_FALSE(expected->empty()) << "no such key";
    const auto found = answered.find(row.terminal);
    EXPECT_EQ(decode(row, found != answered.end() ? found->second : std::pair{-1, -1}), *expected);
  }
}

// A note that names another key must name one the same terminal sends those
// very bytes for, so that the note says what the terminal does, not what we
// would like it to. A note may also name the character sent instead.
TEST(TerminalKeys, NotesNameAKeyWithTheSameBytes) {
  const std::vector<RecordedKey> rows = recordedKeys();
  for (const RecordedKey& row : rows) {
    if (row.note.rfind("= ", 0) != 0) continue;
    SCOPED_TRACE(row.describe());
    const std::string other = row.note.substr(2);
    // A character the terminal sends in place of the key is a key of no row.
    if (static_cast<unsigned char>(other[0]) >= 0x80) continue;
    bool found = false;
    for (const RecordedKey& same : rows) {
      found = found || (same.terminal == row.terminal && same.state == row.state &&
                        same.key == other && same.bytes == row.bytes);
    }
    EXPECT_TRUE(found) << other << " is not recorded with these bytes";
  }
}

}  // namespace
