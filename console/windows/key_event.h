// A Windows console key event turned into the codes a PC keyboard gives for
// that key. Pure: it knows the event's fields and the virtual-key numbers,
// not the Windows headers, so that the same code is tested anywhere.
#pragma once

#include <cstdint>

// The fields of a console key event that decide its codes.
struct KeyEvent {
  bool keyDown;
  std::uint16_t repeatCount;
  std::uint16_t virtualKey;
  // The UTF-16 unit the keyboard layout made of the key, or 0.
  std::uint16_t character;
  std::uint32_t controlKeyState;
};

// The bits of a key event's control-key state.
namespace keyState {
inline constexpr std::uint32_t kRightAlt = 0x0001;
inline constexpr std::uint32_t kLeftAlt = 0x0002;
inline constexpr std::uint32_t kRightCtrl = 0x0004;
inline constexpr std::uint32_t kLeftCtrl = 0x0008;
inline constexpr std::uint32_t kShift = 0x0010;
inline constexpr std::uint32_t kNumLock = 0x0020;
// A grey key: the cursor block, keypad Enter and keypad slash.
inline constexpr std::uint32_t kEnhanced = 0x0100;
}  // namespace keyState

// Virtual-key numbers of the keys that the mapping tells apart.
namespace virtualKey {
inline constexpr std::uint16_t kBackspace = 0x08;
inline constexpr std::uint16_t kTab = 0x09;
// Keypad 5 with Num Lock off.
inline constexpr std::uint16_t kClear = 0x0C;
inline constexpr std::uint16_t kReturn = 0x0D;
inline constexpr std::uint16_t kMenu = 0x12;  // Alt
inline constexpr std::uint16_t kEscape = 0x1B;
inline constexpr std::uint16_t kSpace = 0x20;
inline constexpr std::uint16_t kPageUp = 0x21;
inline constexpr std::uint16_t kPageDown = 0x22;
inline constexpr std::uint16_t kEnd = 0x23;
inline constexpr std::uint16_t kHome = 0x24;
inline constexpr std::uint16_t kLeft = 0x25;
inline constexpr std::uint16_t kUp = 0x26;
inline constexpr std::uint16_t kRight = 0x27;
inline constexpr std::uint16_t kDown = 0x28;
inline constexpr std::uint16_t kInsert = 0x2D;
inline constexpr std::uint16_t kDelete = 0x2E;
inline constexpr std::uint16_t k0 = 0x30;     // '0'..'9'
inline constexpr std::uint16_t kA = 0x41;     // 'A'..'Z'
inline constexpr std::uint16_t kPad0 = 0x60;  // keypad 0..9 with Num Lock on
inline constexpr std::uint16_t kPadStar = 0x6A;
inline constexpr std::uint16_t kPadPlus = 0x6B;
inline constexpr std::uint16_t kPadMinus = 0x6D;
inline constexpr std::uint16_t kPadDot = 0x6E;
inline constexpr std::uint16_t kPadSlash = 0x6F;
inline constexpr std::uint16_t kF1 = 0x70;  // F1..F12
// The punctuation keys of a US layout.
inline constexpr std::uint16_t kSemicolon = 0xBA;
inline constexpr std::uint16_t kEquals = 0xBB;
inline constexpr std::uint16_t kComma = 0xBC;
inline constexpr std::uint16_t kMinus = 0xBD;
inline constexpr std::uint16_t kPeriod = 0xBE;
inline constexpr std::uint16_t kSlash = 0xBF;
inline constexpr std::uint16_t kBackquote = 0xC0;
inline constexpr std::uint16_t kLeftBracket = 0xDB;
inline constexpr std::uint16_t kBackslash = 0xDC;
inline constexpr std::uint16_t kRightBracket = 0xDD;
inline constexpr std::uint16_t kQuote = 0xDE;
}  // namespace virtualKey

// What one press of a key gives: nothing, one character, or 0 and a scan code.
struct KeyCodes {
  std::uint8_t count;
  std::uint8_t bytes[2];
};

// The codes of one press, repeat count aside. A key-up event gives nothing.
KeyCodes keyCodes(const KeyEvent& event);

// The codes of the events read so far that the program has not taken yet:
// an event's codes as many times as its repeat count says, and the character
// that Alt and keypad digits typed, which comes with Alt's release.
class PendingKeys {
 public:
  // True while a code is waiting; then `take` may be called.
  bool waiting() const { return repeats_ > 0; }
  std::uint8_t take();
  // Call only when nothing is waiting.
  void add(const KeyEvent& event);

 private:
  KeyCodes codes_{};
  int next_ = 0;
  int repeats_ = 0;
  // Keypad digits went down while Alt was held. Only then does Alt's
  // release bring a character: some consoles (wine's) leave the last
  // character typed in every key-up event.
  bool altKeypadEntry_ = false;
};
