// The first-level encoding of NetBIOS names (RFC 1001, section 14.1; RFC 1002):
// every byte of the 16-byte name becomes two letters, 'A' plus its high
// half-byte, then 'A' plus its low half-byte. Pure: no input, no output.
#pragma once

#include <cstdint>

inline constexpr int kNameLength = 16;
inline constexpr int kMangleLength = 32;

// The half-byte arithmetic lives here alone; everything else calls these.
constexpr std::uint8_t highHalf(std::uint8_t byte) {
  return static_cast<std::uint8_t>(byte >> 4);
}
constexpr std::uint8_t lowHalf(std::uint8_t byte) {
  return static_cast<std::uint8_t>(byte & 0x0F);
}

// Decoding keeps the old arithmetic on 8-bit values with wrap-around: a letter
// outside A..P is not rejected, and the low part is added whole, not cut to
// four bits.
constexpr std::uint8_t highPart(std::uint8_t letter) {
  return static_cast<std::uint8_t>((letter - 65) * 16);
}
constexpr std::uint8_t lowPart(std::uint8_t letter) {
  return static_cast<std::uint8_t>(letter - 65);
}
constexpr std::uint8_t combineParts(std::uint8_t high, std::uint8_t low) {
  return static_cast<std::uint8_t>(high + low);
}

// Only a..z change; no locale or code page is consulted, so 128..255 pass
// through as they are.
constexpr std::uint8_t upcaseAscii(std::uint8_t byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<std::uint8_t>(byte - ('a' - 'A')) : byte;
}

void mangleName(const std::uint8_t (&name)[kNameLength], std::uint8_t (&mangle)[kMangleLength]);
void unmangleName(const std::uint8_t (&mangle)[kMangleLength], std::uint8_t (&name)[kNameLength]);
