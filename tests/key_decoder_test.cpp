/*
 * Checks KeyDecoder by feeding it terminal bytes and comparing the numbers it gives: one for a
 * plain character, a 0 and then a second number for an extended key. Tables of rows go through
 * check() to decode(), which builds a fresh decoder for each row, pushes byte by byte and drains
 * the keys after every step. A wait is an item in the row, so timeouts need no clock.
 * SplitAcrossReads also works a decoder by hand, to look at it between two pushes.
 */
#include "console/posix/key_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Stands for "nothing more arrived within the wait" in an input row.
constexpr int kWait = -1;
// DEL, the erase character the decoder is given unless a test names another; it then reads as 8.
constexpr int kErase = 127;

// Feeds the row the way the reader does: every key is taken before the next
// byte is pushed, so each push is also a separate read.
std::vector<int> decode(const std::vector<int>& input, std::uint8_t erase = kErase) {
  KeyDecoder decoder(erase);
  std::vector<int> keys;
  // Loops because one step can give several numbers: ESC [ A ends with 0 and 72 together, and a
  // letter that breaks off a character gives 254 and then the letter.
  auto take = [&] {
    while (decoder.hasKey()) keys.push_back(decoder.takeKey());
  };
  for (int item : input) {
    if (item == kWait) {
      decoder.timeOut();
    } else {
      decoder.push(static_cast<std::uint8_t>(item));
    }
    take();
  }
  // A row that stops inside a sequence would otherwise pass if its earlier keys matched; such a
  // row has to end in kWait.
  EXPECT_FALSE(decoder.waiting()) << "the row leaves a key unfinished";
  return keys;
}

// Stops at the first NUL, so a row with a zero byte in it is written as a list of numbers instead.
std::vector<int> bytes(const char* text) {
  std::vector<int> out;
  // The cast keeps bytes from 80h up positive. With a signed char, FFh would come out as -1, which
  // decode() takes for kWait.
  for (const char* p = text; *p != '\0'; ++p) out.push_back(static_cast<unsigned char>(*p));
  return out;
}

struct Row {
  const char* name;
  std::vector<int> input;
  std::vector<int> keys;
};

void check(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(decode(row.input), row.keys);
  }
}

TEST(KeyDecoder, CursorAndEditingKeys) {
  check({
      {"Up, CSI", bytes("\x1b[A"), {0, 72}},       {"Down, CSI", bytes("\x1b[B"), {0, 80}},
      {"Right, CSI", bytes("\x1b[C"), {0, 77}},    {"Left, CSI", bytes("\x1b[D"), {0, 75}},
      {"Home, CSI", bytes("\x1b[H"), {0, 71}},     {"End, CSI", bytes("\x1b[F"), {0, 79}},
      {"Up, SS3", bytes("\x1bOA"), {0, 72}},       {"Left, SS3", bytes("\x1bOD"), {0, 75}},
      {"Home, SS3", bytes("\x1bOH"), {0, 71}},     {"End, SS3", bytes("\x1bOF"), {0, 79}},
      {"Ctrl+Up", bytes("\x1b[1;5A"), {0, 72}},    {"Shift+End", bytes("\x1b[1;2F"), {0, 79}},
      {"Home ~1", bytes("\x1b[1~"), {0, 71}},      {"Insert ~2", bytes("\x1b[2~"), {0, 82}},
      {"Delete ~3", bytes("\x1b[3~"), {0, 83}},    {"Ctrl+Delete", bytes("\x1b[3;5~"), {0, 83}},
      {"End ~4", bytes("\x1b[4~"), {0, 79}},       {"Page Up ~5", bytes("\x1b[5~"), {0, 73}},
      {"Page Down ~6", bytes("\x1b[6~"), {0, 81}}, {"Home ~7", bytes("\x1b[7~"), {0, 71}},
      {"End ~8", bytes("\x1b[8~"), {0, 79}},       {"Shift+Tab", bytes("\x1b[Z"), {0, 15}},
  });
}

// The numbers before ~ have gaps, 15 for F5 but 17 for F6, and the PC codes jump too, from 68 for
// F10 to 133 for F11, so rows sit on both sides of each gap.
TEST(KeyDecoder, FunctionKeys) {
  check({
      {"F1, SS3", bytes("\x1bOP"), {0, 59}},
      {"F4, SS3", bytes("\x1bOS"), {0, 62}},
      {"Shift+F1", bytes("\x1b[1;2P"), {0, 59}},
      {"F1 ~11", bytes("\x1b[11~"), {0, 59}},
      {"F5 ~15", bytes("\x1b[15~"), {0, 63}},
      {"F6 ~17", bytes("\x1b[17~"), {0, 64}},
      {"F10 ~21", bytes("\x1b[21~"), {0, 68}},
      {"F11 ~23", bytes("\x1b[23~"), {0, 133}},
      {"F12 ~24", bytes("\x1b[24~"), {0, 134}},
      {"Ctrl+F12", bytes("\x1b[24;5~"), {0, 134}},
      {"Linux console F1", bytes("\x1b[[A"), {0, 59}},
      {"Linux console F5", bytes("\x1b[[E"), {0, 63}},
  });
}

TEST(KeyDecoder, EscapeAloneAndUnknownSequences) {
  check({
      {"Escape, then nothing", {0x1b, kWait}, {27}},
      {"Escape, wait, then [A typed", {0x1b, kWait, '[', 'A'}, {27, '[', 'A'}},
      {"two Escapes", {0x1b, 0x1b, kWait}, {27, 27}},
      {"Escape, then an arrow", bytes("\x1b\x1b[A"), {27, 0, 72}},
      {"Escape, then Enter", bytes("\x1b\r"), {27, 13}},
      {"Alt+x", bytes("\x1bx"), {0, 255}},
      {"unknown ~ number", bytes("\x1b[99~"), {0, 255}},
      {"bracketed paste start", bytes("\x1b[200~"), {0, 255}},
      {"private mode, read to its final", bytes("\x1b[?1049h"), {0, 255}},
      {"mouse report", bytes("\x1b[<0;12;5M"), {0, 255}},
      {"unknown Linux console key", bytes("\x1b[[Z"), {0, 255}},
      {"unfinished CSI", {0x1b, '[', '1', kWait}, {0, 255}},
      {"unfinished SS3", {0x1b, 'O', kWait}, {0, 255}},
      {"CSI broken off by Enter", bytes("\x1b[1\r"), {0, 255, 13}},
      {"NUL is Ctrl+@, an extended key", {0}, {0, 3}},
      {"CSI broken off by NUL: two extended keys", {0x1b, '[', 0}, {0, 255, 0, 3}},
      {"SS3 broken off by NUL", {0x1b, 'O', 0}, {0, 255, 0, 3}},
      {"a long parameter stays one key", bytes("\x1b[123456789012345678~"), {0, 255}},
  });
}

TEST(KeyDecoder, SplitAcrossReads) {
  // Each byte is its own push; the sequence still makes one key.
  check({
      {"Up in three reads", {0x1b, '[', 'A'}, {0, 72}},
      {"F5 in five reads", {0x1b, '[', '1', '5', '~'}, {0, 63}},
      {"e acute in two reads", {0xC3, 0xA9}, {130}},
  });
  // And nothing is given before the sequence is whole.
  KeyDecoder decoder(kErase);
  decoder.push(0x1b);
  decoder.push('[');
  EXPECT_FALSE(decoder.hasKey());
  EXPECT_TRUE(decoder.waiting());
  decoder.push('B');
  ASSERT_TRUE(decoder.hasKey());
  // An extended key takes two calls, the 0 first.
  EXPECT_EQ(decoder.takeKey(), 0);
  EXPECT_EQ(decoder.takeKey(), 80);
  EXPECT_FALSE(decoder.hasKey());
}

TEST(KeyDecoder, PlainBytesAndBackspace) {
  std::vector<int> all;
  std::vector<int> expected;
  for (int value = 0; value < 128; ++value) {
    // Escape would start a sequence with the byte after it, and 0 gives two numbers, so neither
    // fits the pattern of one byte in, one number out.
    if (value == 0x1b || value == 0) continue;
    all.push_back(value);
    expected.push_back(value == kErase ? 8 : value);
  }
  EXPECT_EQ(decode(all), expected);
  // Only the terminal's own erase character reads as Backspace.
  EXPECT_EQ(decode({127, 8}, 8), (std::vector<int>{127, 8}));
  EXPECT_EQ(decode({127}, 0), std::vector<int>{127});
}

// The expected numbers are those of code page 437. 254 is both its black square and what stands in
// for a character the page lacks or for malformed UTF-8.
TEST(KeyDecoder, Utf8CharactersAreOneKey) {
  check({
      {"e acute", bytes("\xC3\xA9"), {130}},
      {"u umlaut", bytes("\xC3\xBC"), {129}},
      {"C cedilla", bytes("\xC3\x87"), {128}},
      {"sharp s", bytes("\xC3\x9F"), {225}},
      {"no-break space", bytes("\xC2\xA0"), {255}},
      {"light shade", bytes("\xE2\x96\x91"), {176}},
      {"black square", bytes("\xE2\x96\xA0"), {254}},
      {"euro sign, not in the code page", bytes("\xE2\x82\xAC"), {254}},
      {"emoji, four bytes", bytes("\xF0\x9F\x98\x80"), {254}},
      {"unfinished character", {0xC3, kWait}, {254}},
      {"character broken off by a letter",
       bytes("\xC3"
             "a"),
       {254, 'a'}},
      {"stray continuation byte", {0x80}, {254}},
      {"overlong encoding", bytes("\xE0\x80\x80"), {254}},
      {"surrogate", bytes("\xED\xA0\x80"), {254}},
      {"byte that starts nothing", {0xFF}, {254}},
  });
}

}  // namespace
