/*
 * Turns a 16-byte name into 32 letters and back, each byte to two neighbouring letters: 46h gives
 * "EG", and E and G give 64 + 6, 46h again.
 */
#include "mangle/mangle.h"

namespace {
constexpr std::uint8_t kBaseLetter = 'A';
}

void mangleName(const std::uint8_t (&name)[kNameLength], std::uint8_t (&mangle)[kMangleLength]) {
  for (int i = 0; i < kNameLength; ++i) {
    mangle[2 * i] = static_cast<std::uint8_t>(kBaseLetter + highHalf(name[i]));
    mangle[2 * i + 1] = static_cast<std::uint8_t>(kBaseLetter + lowHalf(name[i]));
  }
}

void unmangleName(const std::uint8_t (&mangle)[kMangleLength], std::uint8_t (&name)[kNameLength]) {
  for (int i = 0; i < kNameLength; ++i) {
    name[i] = combineParts(highPart(mangle[2 * i]), lowPart(mangle[2 * i + 1]));
  }
}
