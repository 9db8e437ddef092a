/*
 * Feeds KeyDecoder byte rows as terminals send them and compares the keys that come out with the
 * codes a PC gives: a plain code alone, or 0 followed by a scan code. Most tests are tables passed
 * to check(), which runs each row through decode() with a fresh decoder set up for a TERM name.
 * Where the same bytes mean different keys on different terminals, a table is run again under
 * other names. Tests of the decoder's state between bytes, such as a half-read sequence or a kept
 * answer, push bytes into a decoder directly.
 */
#include "console/posix/key_decoder.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/posix/terminals.h"

namespace {

// Stands for "nothing more arrived within the wait" in an input row.
constexpr int kWait = -1;
// The erase character most rows decode with: a pushed 127 then comes out as 8, Backspace.
// PlainBytesAndBackspace passes 8 and 0 instead to show that 127 is nothing special in itself.
constexpr int kErase = 127;

// Feeds the row the way the reader does: every key is taken before the next
// byte is pushed, so each push is also a separate read.
std::vector<int> decode(const std::vector<int>& input, std::uint8_t erase = kErase,
                        const char* term = "xterm") {
  // A new decoder for each call, so a sequence left half read by one row can't change the next.
  // What must not carry over from key to key is tested inside single rows instead.
  KeyDecoder decoder(erase);
  // As the console does with the row that TERM names.
  const Terminal* named = terminalOfTerm(term, false);
  // The traits must be in place before the first byte, since they decide what some sequences mean:
  // ESC [ P is Delete with st's and F1 with xterm's. A name without a row gets 0, no traits at
  // all.
  decoder.setTraits(named != nullptr ? named->keys : std::uint8_t{0});
  std::vector<int> keys;
  // Empties the decoder, as one push can leave several values: an extended key is two, 0 and its
  // scan code, and a byte that breaks a sequence off adds its own key after the unknown one, as in
  // 0, FFh, 13.
  auto take = [&] {
    while (decoder.hasKey()) keys.push_back(decoder.takeKey());
  };
  for (int item : input) {
    // kWait has to be caught before the cast below, which would turn -1 into the byte FFh and push
    // it.
    if (item == kWait) {
      // Makes the decoder settle what it holds: a lone ESC becomes 27, ESC O becomes Alt+O, and an
      // unfinished CSI sequence becomes the unknown key.
      decoder.timeOut();
    } else {
      decoder.push(static_cast<std::uint8_t>(item));
    }
    take();
  }
  // A row that stops inside a sequence must therefore end in kWait. Without this check a forgotten
  // wait would show only as missing keys. The failure isn't fatal, so the keys are still returned
  // and compared.
  EXPECT_FALSE(decoder.waiting()) << "the row leaves a key unfinished";
  return keys;
}

// Turns a string into the ints of a row, up to its first NUL, so a row with a NUL byte has to be
// written as a list of numbers.
std::vector<int> bytes(const char* text) {
  std::vector<int> out;
  // The cast keeps bytes from 80h up positive where char is signed. Without it FFh would become
  // -1, which is kWait, and C3h would become -61 instead of 195.
  for (const char* p = text; *p != '\0'; ++p) out.push_back(static_cast<unsigned char>(*p));
  return out;
}

// One case: what the terminal sends and what the program should read for it.
struct Row {
  const char* name;
  // Byte values 0 to 255, with kWait wherever the line falls silent long enough for the decoder to
  // give up waiting.
  std::vector<int> input;
  // The values in the order takeKey() gives them. {0, 0x48} is one extended key, while {27, 13} is
  // two plain ones. An empty list means the input is swallowed without any key.
  std::vector<int> keys;
};

// Runs every row even after one fails, since EXPECT_EQ doesn't stop the test, and the trace names
// the failing row. The term applies to the whole table, so rows that need another terminal need a
// call of their own.
void check(const std::vector<Row>& rows, const char* term = "xterm") {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(decode(row.input, kErase, term), row.keys);
  }
}

// The number after the semicolon is 1 plus the modifier bits: Shift 1, Alt 2, Ctrl 4. So ESC [1;5A
// is 5 - 1 = 4, Ctrl, and gives 8Dh for Ctrl+Up. Shift+End has no PC code of its own and gives
// plain End, 4Fh.
TEST(KeyDecoder, CursorAndEditingKeys) {
  check({
      {"Up, CSI", bytes("\x1b[A"), {0, 0x48}},       {"Down, CSI", bytes("\x1b[B"), {0, 0x50}},
      {"Right, CSI", bytes("\x1b[C"), {0, 0x4D}},    {"Left, CSI", bytes("\x1b[D"), {0, 0x4B}},
      {"Home, CSI", bytes("\x1b[H"), {0, 0x47}},     {"End, CSI", bytes("\x1b[F"), {0, 0x4F}},
      {"Up, SS3", bytes("\x1bOA"), {0, 0x48}},       {"Left, SS3", bytes("\x1bOD"), {0, 0x4B}},
      {"Home, SS3", bytes("\x1bOH"), {0, 0x47}},     {"End, SS3", bytes("\x1bOF"), {0, 0x4F}},
      {"Ctrl+Up", bytes("\x1b[1;5A"), {0, 0x8D}},    {"Shift+End", bytes("\x1b[1;2F"), {0, 0x4F}},
      {"Home ~1", bytes("\x1b[1~"), {0, 0x47}},      {"Insert ~2", bytes("\x1b[2~"), {0, 0x52}},
      {"Delete ~3", bytes("\x1b[3~"), {0, 0x53}},    {"Ctrl+Delete", bytes("\x1b[3;5~"), {0, 0x93}},
      {"End ~4", bytes("\x1b[4~"), {0, 0x4F}},       {"Page Up ~5", bytes("\x1b[5~"), {0, 0x49}},
      {"Page Down ~6", bytes("\x1b[6~"), {0, 0x51}}, {"Home ~7", bytes("\x1b[7~"), {0, 0x47}},
      {"End ~8", bytes("\x1b[8~"), {0, 0x4F}},       {"Shift+Tab", bytes("\x1b[Z"), {0, 0x0F}},
  });
}

// The ~ numbers have gaps, and the rows stand on both sides of them: F5 is 15 but F6 is 17, F10 is
// 21 but F11 is 23. The scan codes jump as well, from 44h for F10 to 85h for F11, so neither can
// be worked out by one addition over all twelve keys.
TEST(KeyDecoder, FunctionKeys) {
  check({
      {"F1, SS3", bytes("\x1bOP"), {0, 0x3B}},
      {"F4, SS3", bytes("\x1bOS"), {0, 0x3E}},
      {"Shift+F1", bytes("\x1b[1;2P"), {0, 0x54}},
      {"F1 ~11", bytes("\x1b[11~"), {0, 0x3B}},
      {"F5 ~15", bytes("\x1b[15~"), {0, 0x3F}},
      {"F6 ~17", bytes("\x1b[17~"), {0, 0x40}},
      {"F10 ~21", bytes("\x1b[21~"), {0, 0x44}},
      {"F11 ~23", bytes("\x1b[23~"), {0, 0x85}},
      {"F12 ~24", bytes("\x1b[24~"), {0, 0x86}},
      {"Ctrl+F12", bytes("\x1b[24;5~"), {0, 0x8A}},
      {"Linux console F1", bytes("\x1b[[A"), {0, 0x3B}},
      {"Linux console F5", bytes("\x1b[[E"), {0, 0x3F}},
  });
}

// As xterm, tmux, GNU screen and the Linux console send them, and what a PC
// BIOS gives for the same keys (IBM's enhanced-keyboard scan-code table).
TEST(KeyDecoder, ModifiedKeysGiveThePcCodes) {
  // Some strings are split after \x1b because a hex escape takes in every hex digit that follows:
  // "\x1ba" would be one escape, 1BAh, and not ESC and then a. A letter such as x, or a sign such
  // as -, needs no split. When several modifiers are held, Alt wins over Ctrl: in ESC [1;7D, 7 - 1
  // = 6 is Alt and Ctrl, and the key is Alt+Left, 9Bh.
  check({
      {"Alt+A, ESC prefix",
       bytes("\x1b"
             "a"),
       {0, 0x1E}},
      {"Alt+Shift+A",
       bytes("\x1b"
             "A"),
       {0, 0x1E}},
      {"Alt+1",
       bytes("\x1b"
             "1"),
       {0, 0x78}},
      {"Alt+0",
       bytes("\x1b"
             "0"),
       {0, 0x81}},
      {"Alt+-", bytes("\x1b-"), {0, 0x82}},
      {"Alt+Space is a space", bytes("\x1b "), {' '}},
      {"Ctrl+Left, xterm", bytes("\x1b[1;5D"), {0, 0x73}},
      {"Ctrl+Right, xterm", bytes("\x1b[1;5C"), {0, 0x74}},
      {"Ctrl+Home", bytes("\x1b[1;5H"), {0, 0x77}},
      {"Ctrl+End", bytes("\x1b[1;5F"), {0, 0x75}},
      {"Ctrl+Page Up", bytes("\x1b[5;5~"), {0, 0x84}},
      {"Ctrl+Page Down", bytes("\x1b[6;5~"), {0, 0x76}},
      {"Alt+Up", bytes("\x1b[1;3A"), {0, 0x98}},
      {"Meta+Up counts as Alt", bytes("\x1b[1;9A"), {0, 0x98}},
      {"Shift+Up: the PC has none, plain Up", bytes("\x1b[1;2A"), {0, 0x48}},
      {"Ctrl+Alt+Left: Alt counts first", bytes("\x1b[1;7D"), {0, 0x9B}},
      {"Ctrl+F1", bytes("\x1b[1;5P"), {0, 0x5E}},
      {"Alt+F1", bytes("\x1b[1;3P"), {0, 0x68}},
      {"Shift+F5", bytes("\x1b[15;2~"), {0, 0x58}},
      {"Alt+F10", bytes("\x1b[21;3~"), {0, 0x71}},
      {"Shift+F11", bytes("\x1b[23;2~"), {0, 0x87}},
      {"Alt+F12", bytes("\x1b[24;3~"), {0, 0x8C}},
      {"Ctrl+F1, old xterm SS3 form", bytes("\x1bO5P"), {0, 0x5E}},
      {"Alt+a, CSI u", bytes("\x1b[97;3u"), {0, 0x1E}},
      {"a modifier with a sub-parameter", bytes("\x1b[1;5:1D"), {0, 0x73}},
      {"Ctrl+Up, then Shift+F1, in one read", bytes("\x1b[1;5A\x1b[1;2P"), {0, 0x8D, 0, 0x54}},
      {"Alt+A, then a letter",
       bytes("\x1b"
             "ab"),
       {0, 0x1E, 'b'}},
  });
}

// Alt with a key that sends a control code, or with a key that sends a
// sequence: ESC before what the key sends, as one read. The PC gives each
// its own code.
TEST(KeyDecoder, AltWithControlKeysAndSequences) {
  // The second ESC is ambiguous until more arrives. Followed by a key's sequence it makes that key
  // Alt's, followed by silence or by a third ESC the pair is Alt+Escape, and followed by a letter
  // the first ESC was Escape and the second belongs to Alt+letter. Paste marks are no keys, so
  // before them the first ESC stays a plain 27.
  check({
      {"Alt+Backspace", bytes("\x1b\x7f"), {0, 0x0E}},
      {"Alt+Backspace, erase ^H", bytes("\x1b\b"), {0, 0x0E}},
      {"Alt+Enter", bytes("\x1b\r"), {0, 0x1C}},
      {"Alt+Tab", bytes("\x1b\t"), {0, 0xA5}},
      {"Alt+Escape", {0x1b, 0x1b, kWait}, {0, 0x01}},
      {"Alt+Escape, then Escape", {0x1b, 0x1b, 0x1b, kWait}, {0, 0x01, 27}},
      {"Alt+Escape, then Alt+Up", bytes("\x1b\x1b\x1b\x1b[A"), {0, 0x01, 0, 0x98}},
      {"Alt+F1, rxvt", bytes("\x1b\x1b[11~"), {0, 0x68}},
      {"Alt+Page Up, rxvt", bytes("\x1b\x1b[5~"), {0, 0x99}},
      {"Alt+Up, rxvt", bytes("\x1b\x1b[A"), {0, 0x98}},
      {"Alt+Ctrl+Up, rxvt", bytes("\x1b\x1bOa"), {0, 0x98}},
      {"Alt+F1, SS3", bytes("\x1b\x1bOP"), {0, 0x68}},
      {"Alt+F1, Linux console", bytes("\x1b\x1b[[A"), {0, 0x68}},
      {"Escape, then Alt+a",
       bytes("\x1b\x1b"
             "a"),
       {27, 0, 0x1E}},
      {"Escape, then Alt+[", {0x1b, 0x1b, '[', kWait}, {27, 0, 0x1A}},
      {"Escape, then Alt+O", {0x1b, 0x1b, 'O', kWait}, {27, 0, 0x18}},
      {"Escape, then a paste", bytes("\x1b\x1b[200~x\x1b[201~"), {27, 'x'}},
      {"ESC ESC before an unknown sequence: one unknown key", bytes("\x1b\x1b[99~"), {0, 0xFF}},
  });
}

// rxvt-unicode's own forms, from its manual's key table.
TEST(KeyDecoder, RxvtForms) {
  // The final byte carries the modifier here: ~ for none, $ for Shift, ^ for Ctrl and @ for both.
  // Numbers from 25 on are F13 and up, which stand for Shift with F3 and up, so 25^ is
  // Ctrl+Shift+F3 and gives Ctrl+F3, 5Eh + 2 = 60h. Lower-case arrow letters are Shift after ESC [
  // but Ctrl after ESC O. In the last row, ending the sequence at $ would let the y through as a
  // typed letter.
  check(
      {
          {"Ctrl+F1", bytes("\x1b[11^"), {0, 0x5E}},
          {"Ctrl+F10", bytes("\x1b[21^"), {0, 0x67}},
          {"Ctrl+F12", bytes("\x1b[24^"), {0, 0x8A}},
          {"Ctrl+Page Up", bytes("\x1b[5^"), {0, 0x84}},
          {"Ctrl+Home", bytes("\x1b[7^"), {0, 0x77}},
          {"Ctrl+End", bytes("\x1b[8^"), {0, 0x75}},
          {"Ctrl+Delete", bytes("\x1b[3^"), {0, 0x93}},
          {"Shift+F11", bytes("\x1b[23$"), {0, 0x87}},
          {"Shift+F12", bytes("\x1b[24$"), {0, 0x88}},
          {"Shift+Home", bytes("\x1b[7$"), {0, 0x47}},
          {"Shift+Delete", bytes("\x1b[3$"), {0, 0x53}},
          {"Ctrl+Shift+Insert: Ctrl counts", bytes("\x1b[2@"), {0, 0x92}},
          {"Ctrl+Shift+F3 (Ctrl+F13)", bytes("\x1b[25^"), {0, 0x60}},
          {"Shift+F3", bytes("\x1b[25~"), {0, 0x56}},
          {"Shift+F4", bytes("\x1b[26~"), {0, 0x57}},
          {"Shift+F5", bytes("\x1b[28~"), {0, 0x58}},
          {"Shift+F6", bytes("\x1b[29~"), {0, 0x59}},
          {"Shift+F7", bytes("\x1b[31~"), {0, 0x5A}},
          {"Shift+F10", bytes("\x1b[34~"), {0, 0x5D}},
          {"Shift+Up", bytes("\x1b[a"), {0, 0x48}},
          {"Shift+Left", bytes("\x1b[d"), {0, 0x4B}},
          {"Ctrl+Up", bytes("\x1bOa"), {0, 0x8D}},
          {"Ctrl+Down", bytes("\x1bOb"), {0, 0x91}},
          {"Ctrl+Right", bytes("\x1bOc"), {0, 0x74}},
          {"Ctrl+Left", bytes("\x1bOd"), {0, 0x73}},
          {"a $ after a private mark is no final", bytes("\x1b[?1$y"), {0, 0xFF}},
      },
      "rxvt-unicode-256color");
}

// rxvt, st and mlterm send the application keypad's codes for the keypad
// with Num Lock off, and its digits with Num Lock on: those codes are the
// keypad's cursor keys there, and its digits elsewhere.
TEST(KeyDecoder, ApplicationKeypadByTerm) {
  // The letters p to y stand for the digits 0 to 9, so q is 1 and gives End, and x is 8 and gives
  // Up. KeypadInApplicationMode has the same bytes as digits under xterm. Enter and * have no
  // cursor key to turn into and stay as they are.
  const std::vector<Row> cursorKeys = {
      {"keypad Insert", bytes("\x1bOp"), {0, 0x52}}, {"keypad End", bytes("\x1bOq"), {0, 0x4F}},
      {"keypad Up", bytes("\x1bOx"), {0, 0x48}},     {"keypad Page Up", bytes("\x1bOy"), {0, 0x49}},
      {"keypad 5", bytes("\x1bOu"), {0, 0x4C}},      {"keypad Delete", bytes("\x1bOn"), {0, 0x53}},
      {"keypad Enter", bytes("\x1bOM"), {13}},       {"keypad *", bytes("\x1bOj"), {'*'}},
  };
  check(cursorKeys, "rxvt-unicode-256color");
  check(cursorKeys, "rxvt");
  check(cursorKeys, "st-256color");
  check(cursorKeys, "mlterm");
  // The modifier comes second, after a 0: 5 - 1 = 4 is Ctrl, so the key is Ctrl+End, 75h, and not
  // plain End, 4Fh.
  check({{"Ctrl+keypad End, mlterm", bytes("\x1bO0;5q"), {0, 0x75}}}, "mlterm");
  // Elsewhere they are the keypad's digits: KeypadInApplicationMode.
  // Eterm sends rxvt's keypad, its application keypad or not.
  check(cursorKeys, "Eterm");
  check(cursorKeys, "Eterm-color");
  // These run under xterm's name, so the forms have to work without any terminal's own traits. ESC
  // [ O needs one more byte than it seems: left alone it is an unknown key, whereas ESC O left
  // alone is Alt+O.
  check({
      {"keypad 5, the Linux console", bytes("\x1b[G"), {0, 0x4C}},
      {"keypad 5, qterminal: SS3 after ESC [", bytes("\x1b[OE"), {0, 0x4C}},
      {"Alt+F1, terminology: SS3 after ESC [", bytes("\x1b[O3P"), {0, 0x68}},
      {"Alt+F4, terminology", bytes("\x1b[O3S"), {0, 0x6B}},
      {"ESC [ O alone: unfinished", {0x1b, '[', 'O', kWait}, {0, 0xFF}},
  });
}

// A terminal's answers to the device attributes questions come among the
// keys; they are no keys, and what they say is kept for the console.
TEST(KeyDecoder, TerminalAnswersAreNoKeys) {
  // It is the final c together with the private mark that makes an answer; the last row has the
  // mark but ends in y and is still reported as a key. An answer must not swallow an Escape typed
  // just before it either, so that row gives 27.
  check({
      {"secondary attributes, xterm", bytes("\x1b[>41;379;0c"), {}},
      {"primary attributes", bytes("\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"), {}},
      {"between two keys", bytes("a\x1b[>1;4000;26c\x1b[?62;cb"), {'a', 'b'}},
      {"right after Escape, which stays Escape", bytes("\x1b\x1b[?6c"), {27}},
      {"a private reply of another kind is still an unknown key", bytes("\x1b[?1;2$y"), {0, 0xFF}},
  });
  KeyDecoder decoder(kErase);
  // Everything but the final byte, so that the next check sees an answer still on its way.
  for (int byte : bytes("\x1b[>1;4000;26")) decoder.push(static_cast<std::uint8_t>(byte));
  EXPECT_EQ(decoder.answer(), nullptr);
  decoder.push('c');
  // Its fields are read before anything more is pushed, because later bytes change what answer()
  // returns.
  const Sequence* secondary = decoder.answer();
  ASSERT_NE(secondary, nullptr);
  EXPECT_EQ(secondary->marker, '>');
  EXPECT_EQ(secondary->parameters[0], 1);
  EXPECT_EQ(secondary->parameters[1], 4000);
  // The empty parameter before the final c must not stop this from being taken as an answer. It
  // replaces the one before, and the marker tells the two kinds apart: ? for primary, > for
  // secondary.
  for (int byte : bytes("\x1b[?62;c")) decoder.push(static_cast<std::uint8_t>(byte));
  ASSERT_NE(decoder.answer(), nullptr);
  EXPECT_EQ(decoder.answer()->marker, '?');
  decoder.push('x');
  // An ordinary key ends the answer's life, so a caller has to look at answer() before pushing the
  // next byte.
  EXPECT_EQ(decoder.answer(), nullptr);
  EXPECT_FALSE(decoder.hasKey() && decoder.takeKey() != 'x');
}

// st's editing keys outside the application keypad. ESC [ P is Delete
// there and F1 elsewhere; the rest mean one key everywhere.
TEST(KeyDecoder, StFormsByTerm) {
  // Only the bare ESC [ P depends on the terminal: with parameters, as in ESC [1;2P, it is
  // Shift+F1 even here. A parameter can also change the key for the same final byte: ESC [K is
  // Shift+End but ESC [2K is Shift+Delete.
  const std::vector<Row> st = {
      {"Delete", bytes("\x1b[P"), {0, 0x53}},
      {"Shift+F1 stays F1", bytes("\x1b[1;2P"), {0, 0x54}},
      {"Insert", bytes("\x1b[4h"), {0, 0x52}},
      {"Shift+Insert", bytes("\x1b[4l"), {0, 0x52}},
      {"Ctrl+Insert", bytes("\x1b[L"), {0, 0x92}},
      {"Shift+Home", bytes("\x1b[2J"), {0, 0x47}},
      {"Shift+End", bytes("\x1b[K"), {0, 0x4F}},
      {"Ctrl+End", bytes("\x1b[J"), {0, 0x75}},
      {"Shift+Delete", bytes("\x1b[2K"), {0, 0x53}},
      {"Ctrl+Delete", bytes("\x1b[M"), {0, 0x93}},
  };
  check(st, "st-256color");
  check(st, "st");
  check({{"ESC [ P elsewhere: F1", bytes("\x1b[P"), {0, 0x3B}}}, "xterm");
  check({{"ESC [ P, no TERM: F1", bytes("\x1b[P"), {0, 0x3B}}}, nullptr);
  // The name begins with st but is not st followed by a dash as in st-256color, so matching by the
  // first letters alone would wrongly make this Delete.
  check({{"stterm is not st's TERM", bytes("\x1b[P"), {0, 0x3B}}}, "stterm");
  check({{"Ctrl+Insert anywhere", bytes("\x1b[L"), {0, 0x92}}}, "xterm");
}

// PuTTY sends Ctrl with the arrows as SS3, beside CSI for the arrows
// alone; elsewhere SS3 is the arrows in the application cursor mode.
TEST(KeyDecoder, PuttyCtrlArrowsByTerm) {
  // Only the SS3 arrows gain Ctrl; the CSI rows at the end make sure that plain arrows don't. With
  // an ESC in front Alt is added and wins, so Alt+Ctrl+Up gives Alt+Up's 98h.
  check(
      {
          {"Ctrl+Up", bytes("\x1bOA"), {0, 0x8D}},
          {"Ctrl+Down", bytes("\x1bOB"), {0, 0x91}},
          {"Ctrl+Right", bytes("\x1bOC"), {0, 0x74}},
          {"Ctrl+Left", bytes("\x1bOD"), {0, 0x73}},
          {"Alt+Ctrl+Up", bytes("\x1b\x1bOA"), {0, 0x98}},
          {"Up", bytes("\x1b[A"), {0, 0x48}},
          {"Left", bytes("\x1b[D"), {0, 0x4B}},
      },
      "putty-256color");
  check({{"SS3 Up elsewhere: Up", bytes("\x1bOA"), {0, 0x48}}}, "xterm");
}

// Keys a terminal reports only when asked: kitty's keyboard protocol (CSI u,
// with its lock bits and its own numbers for the keypad) and xterm's
// modifyOtherKeys. What the PC gives for the same keys.
TEST(KeyDecoder, ReportedKeys) {
  // The lock bits, 64 for Caps Lock and 128 for Num Lock, have to be dropped before the modifiers
  // are looked at: 133 - 1 = 132 is 128 + 4, plain Ctrl. Keypad digits count up from 57399, so
  // 57402 is 3. They lie in the private-use range, E000h to F8FFh, whose other numbers give the
  // unknown key, while an ordinary character outside the code page gives 254. xterm's form puts
  // the modifier before the code: 27;5;13 is Ctrl with 13, Enter, and gives 10.
  check({
      {"Escape, kitty", bytes("\x1b[27u"), {27}},
      {"Alt+Escape, kitty", bytes("\x1b[27;3u"), {0, 0x01}},
      {"Ctrl+C, kitty", bytes("\x1b[99;5u"), {3}},
      {"Ctrl+A with Num Lock", bytes("\x1b[97;133u"), {1}},
      {"Ctrl+A with Caps Lock", bytes("\x1b[97;69u"), {1}},
      {"Alt+a with both locks", bytes("\x1b[97;195u"), {0, 0x1E}},
      {"kitty's Meta+F counts as Alt", bytes("\x1b[70;33u"), {0, 0x21}},
      {"Ctrl+Shift+A", bytes("\x1b[97;6u"), {1}},
      {"alternate key and event type ignored", bytes("\x1b[97:65;6:1u"), {1}},
      {"text after the modifiers ignored", bytes("\x1b[97;3;97u"), {0, 0x1E}},
      {"Ctrl+Enter", bytes("\x1b[13;5u"), {10}},
      {"Shift+Enter", bytes("\x1b[13;2u"), {13}},
      {"Alt+Enter", bytes("\x1b[13;3u"), {0, 0x1C}},
      {"Ctrl+Tab", bytes("\x1b[9;5u"), {0, 0x94}},
      {"Alt+Tab", bytes("\x1b[9;3u"), {0, 0xA5}},
      {"Ctrl+Backspace", bytes("\x1b[127;5u"), {0x7F}},
      {"Alt+Backspace", bytes("\x1b[127;3u"), {0, 0x0E}},
      {"Ctrl+Space", bytes("\x1b[32;5u"), {' '}},
      {"Ctrl+2 is Ctrl+@", bytes("\x1b[50;5u"), {0, 0x03}},
      {"keypad 0", bytes("\x1b[57399u"), {'0'}},
      {"keypad 3", bytes("\x1b[57402u"), {'3'}},
      {"keypad 5", bytes("\x1b[57404u"), {'5'}},
      {"keypad 9 with Num Lock", bytes("\x1b[57408;129u"), {'9'}},
      {"keypad .", bytes("\x1b[57409u"), {'.'}},
      {"keypad /", bytes("\x1b[57410u"), {'/'}},
      {"keypad *", bytes("\x1b[57411u"), {'*'}},
      {"keypad -", bytes("\x1b[57412u"), {'-'}},
      {"keypad +", bytes("\x1b[57413u"), {'+'}},
      {"keypad Enter", bytes("\x1b[57414u"), {13}},
      {"Ctrl+keypad Enter", bytes("\x1b[57414;5u"), {10}},
      {"Alt+keypad Enter", bytes("\x1b[57414;3u"), {0, 0xA6}},
      {"Ctrl+keypad 1", bytes("\x1b[57400;5u"), {0, 0x75}},
      {"keypad =", bytes("\x1b[57415u"), {'='}},
      {"keypad Left, Num Lock off", bytes("\x1b[57417u"), {0, 0x4B}},
      {"keypad Delete, Num Lock off", bytes("\x1b[57426u"), {0, 0x53}},
      {"keypad 5, Num Lock off", bytes("\x1b[57427u"), {0, 0x4C}},
      {"Left Shift alone: no PC key", bytes("\x1b[57441u"), {0, 0xFF}},
      {"Alt+e acute", bytes("\x1b[233;3u"), {130}},
      {"Ctrl+euro sign", bytes("\x1b[8364;5u"), {254}},
      {"! without the Shift bit", bytes("\x1b[33u"), {'!'}},
      {"U+00A0, the first code point that maps", bytes("\x1b[160u"), {255}},
      {"U+D7FF, the last before the surrogates", bytes("\x1b[55295u"), {254}},
      {"U+F8FF, a private-use key", bytes("\x1b[63743u"), {0, 0xFF}},
      {"U+F900, the first after private use", bytes("\x1b[63744u"), {254}},
      {"a surrogate is no key", bytes("\x1b[55296u"), {0, 0xFF}},
      {"code 0 is no key", bytes("\x1b[u"), {0, 0xFF}},
      {"xterm Ctrl+Enter", bytes("\x1b[27;5;13~"), {10}},
      {"xterm Shift+Enter", bytes("\x1b[27;2;13~"), {13}},
      {"xterm Ctrl+Tab", bytes("\x1b[27;5;9~"), {0, 0x94}},
      {"xterm Ctrl+Backspace", bytes("\x1b[27;5;127~"), {0x7F}},
      {"xterm Alt+a", bytes("\x1b[27;3;97~"), {0, 0x1E}},
      {"xterm Ctrl+Shift+A", bytes("\x1b[27;6;65~"), {1}},
      {"xterm Ctrl+Alt+1", bytes("\x1b[27;7;49~"), {0, 0x78}},
      {"xterm Escape with Alt", bytes("\x1b[27;3;27~"), {0, 0x01}},
      {"27 ~ without a code: unknown", bytes("\x1b[27~"), {0, 0xFF}},
  });
}

// Run under xterm's name, where the keypad codes are the characters on the keys. A digit between O
// and the final byte is a modifier: in ESC O5M, 5 - 1 = 4 is Ctrl, so Enter gives 10 and not 13.
TEST(KeyDecoder, KeypadInApplicationMode) {
  check({
      {"keypad Enter", bytes("\x1bOM"), {13}},
      {"keypad 0", bytes("\x1bOp"), {'0'}},
      {"keypad 9", bytes("\x1bOy"), {'9'}},
      {"keypad *", bytes("\x1bOj"), {'*'}},
      {"keypad +", bytes("\x1bOk"), {'+'}},
      {"keypad ,", bytes("\x1bOl"), {','}},
      {"keypad -", bytes("\x1bOm"), {'-'}},
      {"keypad .", bytes("\x1bOn"), {'.'}},
      {"keypad /", bytes("\x1bOo"), {'/'}},
      {"keypad =", bytes("\x1bOX"), {'='}},
      {"keypad 5 without Num Lock", bytes("\x1b[E"), {0, 0x4C}},
      {"keypad 5 without Num Lock, SS3", bytes("\x1bOE"), {0, 0x4C}},
      {"Ctrl+keypad Enter", bytes("\x1bO5M"), {10}},
      {"keypad Enter, then keypad 1", bytes("\x1bOM\x1bOq"), {13, '1'}},
  });
}

TEST(KeyDecoder, EscapeAloneAndUnknownSequences) {
  // A byte that can't continue a sequence ends it as the unknown key and is then read afresh, so
  // ESC [1 and Enter give 0, FFh, 13. Two rows guard the digit test at its edges: taking / as a
  // digit would make 3/ into 3 * 10 - 1 = 29, which is Shift+F6, and taking : as one would make it
  // 10, a modifier. The 18-digit parameter is too large for a 32-bit int and must still end as a
  // single unknown key.
  check({
      {"Escape, then nothing", {0x1b, kWait}, {27}},
      {"Escape, wait, then [A typed", {0x1b, kWait, '[', 'A'}, {27, '[', 'A'}},
      {"two Escapes, each after a wait", {0x1b, kWait, 0x1b, kWait}, {27, 27}},
      {"Escape, wait, then an arrow", {0x1b, kWait, 0x1b, '[', 'A'}, {27, 0, 0x48}},
      {"Escape, wait, then Enter", {0x1b, kWait, '\r'}, {27, 13}},
      {"Escape, then Ctrl+C", bytes("\x1b\x03"), {27, 3}},
      {"Alt+x", bytes("\x1bx"), {0, 0x2D}},
      {"unknown ~ number", bytes("\x1b[99~"), {0, 0xFF}},
      {"bracketed paste marks are no keys", bytes("\x1b[200~ab\x1b[201~"), {'a', 'b'}},
      {"private mode, read to its final", bytes("\x1b[?1049h"), {0, 0xFF}},
      {"mouse report", bytes("\x1b[<0;12;5M"), {0, 0xFF}},
      {"unknown Linux console key", bytes("\x1b[[Z"), {0, 0xFF}},
      {"unfinished CSI", {0x1b, '[', '1', kWait}, {0, 0xFF}},
      {"ESC O alone is Alt+O", {0x1b, 'O', kWait}, {0, 0x18}},
      {"ESC O 0, unfinished", {0x1b, 'O', '0', kWait}, {0, 0xFF}},
      {"SS3 with two numbers", bytes("\x1bO1;5P"), {0, 0x5E}},
      {"SS3 Shift+Meta+F1, a modifier of two digits", bytes("\x1bO10P"), {0, 0x68}},
      {"SS3 Up with all four modifiers: Alt counts", bytes("\x1bO16A"), {0, 0x98}},
      {"SS3 Meta+F1, the digit 9", bytes("\x1bO9P"), {0, 0x68}},
      {"CSI broken off by 1Fh, a key of its own", bytes("\x1b[1\x1f"), {0, 0xFF, 0x1F}},
      {"/ is an intermediate byte, no Shift+F6", bytes("\x1b[3/~"), {0, 0xFF}},
      {"a space is an intermediate byte too", bytes("\x1b[ ~"), {0, 0xFF}},
      {"DEL is no final byte: it breaks the sequence off", bytes("\x1b[\x7f"), {0, 0xFF, 8}},
      {"after ESC O, : is no digit", bytes("\x1bO:P"), {0, 0xFF, ':', 'P'}},
      {"Linux console key broken off by no final", bytes("\x1b[[1"), {0, 0xFF, '1'}},
      {"nothing of a CSI key carries into Alt+O",
       {0x1b, '[', 'A', 0x1b, 'O', kWait},
       {0, 0x48, 0, 0x18}},
      {"nor its modifier into an SS3 key", bytes("\x1b[1;5A\x1bOP"), {0, 0x8D, 0, 0x3B}},
      {"CSI broken off by Enter", bytes("\x1b[1\r"), {0, 0xFF, 13}},
      {"NUL is Ctrl+@, an extended key", {0}, {0, 0x03}},
      {"CSI broken off by NUL: two extended keys", {0x1b, '[', 0}, {0, 0xFF, 0, 0x03}},
      {"SS3 broken off by NUL", {0x1b, 'O', 0}, {0, 0xFF, 0, 0x03}},
      {"a long parameter stays one key", bytes("\x1b[123456789012345678~"), {0, 0xFF}},
  });
}

TEST(KeyDecoder, SplitAcrossReads) {
  // Each byte is its own push; the sequence still makes one key.
  check({
      {"Up in three reads", {0x1b, '[', 'A'}, {0, 0x48}},
      {"F5 in five reads", {0x1b, '[', '1', '5', '~'}, {0, 0x3F}},
      {"e acute in two reads", {0xC3, 0xA9}, {130}},
  });
  // And nothing is given before the sequence is whole.
  KeyDecoder decoder(kErase);
  decoder.push(0x1b);
  decoder.push('[');
  // ESC [ could still become many keys, so nothing may be given yet, and waiting() tells the
  // reader that a timeout is worth running.
  EXPECT_FALSE(decoder.hasKey());
  EXPECT_TRUE(decoder.waiting());
  decoder.push('B');
  // Fatal on purpose: the two takeKey() calls below need a key to be there.
  ASSERT_TRUE(decoder.hasKey());
  EXPECT_EQ(decoder.takeKey(), 0);
  EXPECT_EQ(decoder.takeKey(), 0x50);
  EXPECT_FALSE(decoder.hasKey());
}

TEST(KeyDecoder, PlainBytesAndBackspace) {
  std::vector<int> all;
  std::vector<int> expected;
  for (int value = 0; value < 128; ++value) {
    // These two don't map to one value each: 1Bh would join with the byte after it into an Alt
    // key, and NUL gives two values, 0 and 03h. Both have rows in EscapeAloneAndUnknownSequences.
    if (value == 0x1b || value == 0) continue;
    all.push_back(value);
    expected.push_back(value == kErase ? 8 : value);
  }
  EXPECT_EQ(decode(all), expected);
  // Only the terminal's own erase character reads as Backspace.
  EXPECT_EQ(decode({127, 8}, 8), (std::vector<int>{127, 8}));
  // With erase 0, 127 stays 127, so Backspace is not assumed when the terminal names some other
  // character.
  EXPECT_EQ(decode({127}, 0), std::vector<int>{127});
}

// A whole character becomes its code page 437 value, and one with no place there becomes 254. C3h
// A9h is 3 * 64 + 29h = E9h, e acute, 130. The overlong E0h 83h A9h adds up to the same E9h, so
// giving 254 for it shows that the length is checked and not just the sum. A byte that breaks a
// character off is read again on its own, which is why C3h C0h gives 254 twice.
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
      {"89h alone, Tab with the eighth bit: Alt+Tab", {0x89}, {0, 0xA5}},
      {"89h in a character is its continuation", bytes("\xC3\x89"), {144}},
      {"overlong encoding", bytes("\xE0\x80\x80"), {254}},
      {"overlong e acute", bytes("\xE0\x83\xA9"), {254}},
      {"C0h is no continuation byte", {0xC3, 0xC0}, {254, 254}},
      {"surrogate", bytes("\xED\xA0\x80"), {254}},
      {"byte that starts nothing", {0xFF}, {254}},
      {"C1h starts nothing: only an overlong form could follow", {0xC1}, {254}},
      {"F4h starts the last code points", bytes("\xF4\x8F\xBF\xBF"), {254}},
      {"inverted ! in an overlong four-byte form", bytes("\xF0\x80\x82\xA1"), {254}},
      {"light shade in an overlong four-byte form", bytes("\xF0\x82\x96\x91"), {254}},
  });
}

}  // namespace
