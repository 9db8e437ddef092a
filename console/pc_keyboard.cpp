#include "console/pc_keyboard.h"

namespace {

// Each code as the BIOS keeps it: the scan code in the high byte, the
// character in the low byte (0 for an extended key). 0 means "no code".
struct Codes {
  std::uint16_t plain;
  std::uint16_t shift;
  std::uint16_t ctrl;
  std::uint16_t alt;
};

// A row names its key, so that the table can be checked against the order
// of PcKey when it is compiled.
struct Row {
  PcKey key;
  Codes codes;
};

// The codes of the PC/AT enhanced keyboard's BIOS, in the order of PcKey, as
// DOSBox's BIOS gave them for real keys (tests/pc_bios_keys.txt) but for
// three things where it departs from the PC: it has no code for Alt+Tab and
// Alt+Enter, and it lets Num Lock win over Shift on the keypad. Grey keys
// come without their E0h prefix, as DOS gives them.
constexpr Row kTable[kPcKeyCount] = {
    {PcKey::kA, {0x1E61, 0x1E41, 0x1E01, 0x1E00}},             // A
    {PcKey::kB, {0x3062, 0x3042, 0x3002, 0x3000}},             // B
    {PcKey::kC, {0x2E63, 0x2E43, 0x2E03, 0x2E00}},             // C
    {PcKey::kD, {0x2064, 0x2044, 0x2004, 0x2000}},             // D
    {PcKey::kE, {0x1265, 0x1245, 0x1205, 0x1200}},             // E
    {PcKey::kF, {0x2166, 0x2146, 0x2106, 0x2100}},             // F
    {PcKey::kG, {0x2267, 0x2247, 0x2207, 0x2200}},             // G
    {PcKey::kH, {0x2368, 0x2348, 0x2308, 0x2300}},             // H
    {PcKey::kI, {0x1769, 0x1749, 0x1709, 0x1700}},             // I
    {PcKey::kJ, {0x246A, 0x244A, 0x240A, 0x2400}},             // J
    {PcKey::kK, {0x256B, 0x254B, 0x250B, 0x2500}},             // K
    {PcKey::kL, {0x266C, 0x264C, 0x260C, 0x2600}},             // L
    {PcKey::kM, {0x326D, 0x324D, 0x320D, 0x3200}},             // M
    {PcKey::kN, {0x316E, 0x314E, 0x310E, 0x3100}},             // N
    {PcKey::kO, {0x186F, 0x184F, 0x180F, 0x1800}},             // O
    {PcKey::kP, {0x1970, 0x1950, 0x1910, 0x1900}},             // P
    {PcKey::kQ, {0x1071, 0x1051, 0x1011, 0x1000}},             // Q
    {PcKey::kR, {0x1372, 0x1352, 0x1312, 0x1300}},             // R
    {PcKey::kS, {0x1F73, 0x1F53, 0x1F13, 0x1F00}},             // S
    {PcKey::kT, {0x1474, 0x1454, 0x1414, 0x1400}},             // T
    {PcKey::kU, {0x1675, 0x1655, 0x1615, 0x1600}},             // U
    {PcKey::kV, {0x2F76, 0x2F56, 0x2F16, 0x2F00}},             // V
    {PcKey::kW, {0x1177, 0x1157, 0x1117, 0x1100}},             // W
    {PcKey::kX, {0x2D78, 0x2D58, 0x2D18, 0x2D00}},             // X
    {PcKey::kY, {0x1579, 0x1559, 0x1519, 0x1500}},             // Y
    {PcKey::kZ, {0x2C7A, 0x2C5A, 0x2C1A, 0x2C00}},             // Z
    {PcKey::k0, {0x0B30, 0x0B29, 0, 0x8100}},                  // 0
    {PcKey::k1, {0x0231, 0x0221, 0, 0x7800}},                  // 1
    {PcKey::k2, {0x0332, 0x0340, 0x0300, 0x7900}},             // 2: Ctrl+@ is an extended key
    {PcKey::k3, {0x0433, 0x0423, 0, 0x7A00}},                  // 3
    {PcKey::k4, {0x0534, 0x0524, 0, 0x7B00}},                  // 4
    {PcKey::k5, {0x0635, 0x0625, 0, 0x7C00}},                  // 5
    {PcKey::k6, {0x0736, 0x075E, 0x071E, 0x7D00}},             // 6
    {PcKey::k7, {0x0837, 0x0826, 0, 0x7E00}},                  // 7
    {PcKey::k8, {0x0938, 0x092A, 0, 0x7F00}},                  // 8
    {PcKey::k9, {0x0A39, 0x0A28, 0, 0x8000}},                  // 9
    {PcKey::kMinus, {0x0C2D, 0x0C5F, 0x0C1F, 0x8200}},         // -
    {PcKey::kEquals, {0x0D3D, 0x0D2B, 0, 0x8300}},             // =
    {PcKey::kLeftBracket, {0x1A5B, 0x1A7B, 0x1A1B, 0x1A00}},   // [
    {PcKey::kRightBracket, {0x1B5D, 0x1B7D, 0x1B1D, 0x1B00}},  // ]
    {PcKey::kSemicolon, {0x273B, 0x273A, 0, 0x2700}},          // ;
    {PcKey::kQuote, {0x2827, 0x2822, 0, 0x2800}},              // '
    {PcKey::kBackquote, {0x2960, 0x297E, 0, 0x2900}},          // `
    {PcKey::kBackslash, {0x2B5C, 0x2B7C, 0x2B1C, 0x2B00}},     // backslash
    {PcKey::kComma, {0x332C, 0x333C, 0, 0x3300}},              // ,
    {PcKey::kPeriod, {0x342E, 0x343E, 0, 0x3400}},             // .
    {PcKey::kSlash, {0x352F, 0x353F, 0, 0x3500}},              // /
    {PcKey::kSpace, {0x3920, 0x3920, 0x3920, 0x3920}},         // Space
    {PcKey::kTab, {0x0F09, 0x0F00, 0x9400, 0xA500}},           // Tab
    {PcKey::kEnter, {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00}},         // Enter
    {PcKey::kBackspace, {0x0E08, 0x0E08, 0x0E7F, 0x0E00}},     // Backspace
    {PcKey::kEscape, {0x011B, 0x011B, 0x011B, 0x0100}},        // Escape
    {PcKey::kF1, {0x3B00, 0x5400, 0x5E00, 0x6800}},            // F1
    {PcKey::kF2, {0x3C00, 0x5500, 0x5F00, 0x6900}},            // F2
    {PcKey::kF3, {0x3D00, 0x5600, 0x6000, 0x6A00}},            // F3
    {PcKey::kF4, {0x3E00, 0x5700, 0x6100, 0x6B00}},            // F4
    {PcKey::kF5, {0x3F00, 0x5800, 0x6200, 0x6C00}},            // F5
    {PcKey::kF6, {0x4000, 0x5900, 0x6300, 0x6D00}},            // F6
    {PcKey::kF7, {0x4100, 0x5A00, 0x6400, 0x6E00}},            // F7
    {PcKey::kF8, {0x4200, 0x5B00, 0x6500, 0x6F00}},            // F8
    {PcKey::kF9, {0x4300, 0x5C00, 0x6600, 0x7000}},            // F9
    {PcKey::kF10, {0x4400, 0x5D00, 0x6700, 0x7100}},           // F10
    {PcKey::kF11, {0x8500, 0x8700, 0x8900, 0x8B00}},           // F11
    {PcKey::kF12, {0x8600, 0x8800, 0x8A00, 0x8C00}},           // F12
    {PcKey::kHome, {0x4700, 0x4700, 0x7700, 0x9700}},          // Home
    {PcKey::kUp, {0x4800, 0x4800, 0x8D00, 0x9800}},            // Up
    {PcKey::kPageUp, {0x4900, 0x4900, 0x8400, 0x9900}},        // Page Up
    {PcKey::kLeft, {0x4B00, 0x4B00, 0x7300, 0x9B00}},          // Left
    {PcKey::kRight, {0x4D00, 0x4D00, 0x7400, 0x9D00}},         // Right
    {PcKey::kEnd, {0x4F00, 0x4F00, 0x7500, 0x9F00}},           // End
    {PcKey::kDown, {0x5000, 0x5000, 0x9100, 0xA000}},          // Down
    {PcKey::kPageDown, {0x5100, 0x5100, 0x7600, 0xA100}},      // Page Down
    {PcKey::kInsert, {0x5200, 0x5200, 0x9200, 0xA200}},        // Insert
    {PcKey::kDelete, {0x5300, 0x5300, 0x9300, 0xA300}},        // Delete
    // Shift turns Num Lock off for a moment: the keypad's cursor keys. Alt
    // with a keypad digit builds a character code instead of giving a key.
    {PcKey::kPad0, {0x5230, 0x5200, 0x9200, 0}},           // keypad 0
    {PcKey::kPad1, {0x4F31, 0x4F00, 0x7500, 0}},           // keypad 1
    {PcKey::kPad2, {0x5032, 0x5000, 0x9100, 0}},           // keypad 2
    {PcKey::kPad3, {0x5133, 0x5100, 0x7600, 0}},           // keypad 3
    {PcKey::kPad4, {0x4B34, 0x4B00, 0x7300, 0}},           // keypad 4
    {PcKey::kPad5, {0x4C35, 0x4C00, 0x8F00, 0}},           // keypad 5
    {PcKey::kPad6, {0x4D36, 0x4D00, 0x7400, 0}},           // keypad 6
    {PcKey::kPad7, {0x4737, 0x4700, 0x7700, 0}},           // keypad 7
    {PcKey::kPad8, {0x4838, 0x4800, 0x8D00, 0}},           // keypad 8
    {PcKey::kPad9, {0x4939, 0x4900, 0x8400, 0}},           // keypad 9
    {PcKey::kPadDot, {0x532E, 0x5300, 0x9300, 0}},         // keypad .
    {PcKey::kPadStar, {0x372A, 0x372A, 0x9600, 0x3700}},   // keypad *
    {PcKey::kPadPlus, {0x4E2B, 0x4E2B, 0x9000, 0x4E00}},   // keypad +
    {PcKey::kPadMinus, {0x4A2D, 0x4A2D, 0x8E00, 0x4A00}},  // keypad -
    {PcKey::kPadSlash, {0x352F, 0x352F, 0x9500, 0xA400}},  // keypad /
    {PcKey::kPadEnter, {0x1C0D, 0x1C0D, 0x1C0A, 0xA600}},  // keypad Enter
    {PcKey::kPadCenter, {0x4C00, 0x4C35, 0x8F00, 0}},      // keypad 5, Num Lock off: Shift gives 5
};

constexpr bool inEnumOrder() {
  for (int i = 0; i < kPcKeyCount; ++i) {
    if (kTable[i].key != static_cast<PcKey>(i)) return false;
  }
  return true;
}
static_assert(inEnumOrder(), "kTable must list the keys in the order of PcKey");

// The printable ASCII characters by the key that types them, unshifted and
// shifted, in the order of PcKey from k0 to kSpace.
constexpr char kPlainCharacters[] = "0123456789-=[];'`\\,./ ";
constexpr char kShiftedCharacters[] = ")!@#$%^&*(_+{}:\"~|<>? ";

}  // namespace

PcCode pcCode(PcKey key, std::uint8_t modifiers) {
  const Codes& codes = kTable[static_cast<int>(key)].codes;
  std::uint16_t word = codes.plain;
  if ((modifiers & modifier::kAlt) != 0) {
    word = codes.alt;
  } else if ((modifiers & modifier::kCtrl) != 0) {
    word = codes.ctrl;
  } else if ((modifiers & modifier::kShift) != 0) {
    word = codes.shift;
  }
  if (word == 0) word = codes.plain;
  return {static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8)};
}

bool keyOfCharacter(std::uint8_t character, PcKey& key, bool& shifted) {
  if (character >= 'a' && character <= 'z') {
    key = static_cast<PcKey>(character - 'a');
    shifted = false;
    return true;
  }
  if (character >= 'A' && character <= 'Z') {
    key = static_cast<PcKey>(character - 'A');
    shifted = true;
    return true;
  }
  for (int i = 0; kPlainCharacters[i] != '\0'; ++i) {
    const int index = static_cast<int>(PcKey::k0) + i;
    if (static_cast<unsigned char>(kPlainCharacters[i]) == character) {
      key = static_cast<PcKey>(index);
      shifted = false;
      return true;
    }
    if (static_cast<unsigned char>(kShiftedCharacters[i]) == character) {
      key = static_cast<PcKey>(index);
      shifted = true;
      return true;
    }
  }
  return false;
}
