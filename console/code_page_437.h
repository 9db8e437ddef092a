// Code page 437, the character set of the PC screen and keyboard: which
// character each byte stands for. A terminal that speaks UTF-8 is given the
// same glyphs the PC drew, and a character typed there reads as the byte a PC
// keyboard gives for it.
#pragma once

#include <cstdint>

// The glyph of every byte, as a Unicode code point. 00h is drawn blank; the
// control codes below 20h have glyphs too, which a PC screen drew for all but
// the few it acts on.
extern const std::uint16_t kCodePage437[256];

// A character that code page 437 lacks: its "black square", the glyph DOS
// shows for a character it cannot draw.
inline constexpr std::uint8_t kNoCodePageCharacter = 0xFE;

// The bytes a PC screen acted on rather than drew: bell, backspace, tab,
// line feed and carriage return. Every platform's screen draws the rest.
constexpr bool screenActsOn(std::uint8_t code) {
  return code == 0x07 || code == 0x08 || code == 0x09 || code == 0x0A || code == 0x0D;
}

// The byte 128..255 whose glyph is `codePoint`, or kNoCodePageCharacter. Only
// the upper half: below it, a typed character is already its own byte.
std::uint8_t codePageByte(std::uint32_t codePoint);

// The UTF-8 form of a code point, into `out`; gives its length.
inline constexpr int kUtf8Longest = 4;
int utf8Encode(std::uint32_t codePoint, char (&out)[kUtf8Longest]);
