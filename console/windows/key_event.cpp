#include "console/windows/key_event.h"

#include "console/code_page_437.h"
#include "console/pc_keyboard.h"

namespace {

constexpr KeyCodes kNothing = {0, {0, 0}};

KeyCodes oneCode(std::uint8_t code) {
  return {1, {code, 0}};
}

KeyCodes fromPc(PcCode code) {
  return code.extended() ? KeyCodes{2, {0, code.scan}} : oneCode(code.character);
}

PcKey keyAfter(PcKey first, int offset) {
  return static_cast<PcKey>(static_cast<int>(first) + offset);
}

std::uint8_t modifiersOf(std::uint32_t state) {
  std::uint8_t modifiers = 0;
  if ((state & keyState::kShift) != 0) modifiers |= modifier::kShift;
  if ((state & (keyState::kLeftCtrl | keyState::kRightCtrl)) != 0) modifiers |= modifier::kCtrl;
  if ((state & (keyState::kLeftAlt | keyState::kRightAlt)) != 0) modifiers |= modifier::kAlt;
  return modifiers;
}

// A typed character as the PC's code page has it, one key whatever its value.
KeyCodes characterCodes(std::uint16_t unit) {
  if (unit < 0x80) return oneCode(static_cast<std::uint8_t>(unit));
  // A character beyond the first 65536 comes in two halves; the first
  // already gave the black square that stands for it.
  if (unit >= 0xDC00 && unit <= 0xDFFF) return kNothing;
  return oneCode(codePageByte(unit));
}

// Keys whose codes the PC fixes whatever the layout, so the layout's
// character for them (Shift+Tab still types a tab) is not taken.
bool fixedKey(std::uint16_t vk, bool enhanced, PcKey& key) {
  if (vk >= virtualKey::kF1 && vk < virtualKey::kF1 + 12) {
    key = keyAfter(PcKey::kF1, vk - virtualKey::kF1);
    return true;
  }
  switch (vk) {
    case virtualKey::kTab:
      key = PcKey::kTab;
      return true;
    case virtualKey::kReturn:
      key = enhanced ? PcKey::kPadEnter : PcKey::kEnter;
      return true;
    case virtualKey::kBackspace:
      key = PcKey::kBackspace;
      return true;
    case virtualKey::kEscape:
      key = PcKey::kEscape;
      return true;
    case virtualKey::kPadStar:
      key = PcKey::kPadStar;
      return true;
    case virtualKey::kPadPlus:
      key = PcKey::kPadPlus;
      return true;
    case virtualKey::kPadMinus:
      key = PcKey::kPadMinus;
      return true;
    case virtualKey::kPadSlash:
      key = PcKey::kPadSlash;
      return true;
    default:
      break;
  }
  if (!enhanced) return false;
  switch (vk) {
    case virtualKey::kHome:
      key = PcKey::kHome;
      return true;
    case virtualKey::kUp:
      key = PcKey::kUp;
      return true;
    case virtualKey::kPageUp:
      key = PcKey::kPageUp;
      return true;
    case virtualKey::kLeft:
      key = PcKey::kLeft;
      return true;
    case virtualKey::kRight:
      key = PcKey::kRight;
      return true;
    case virtualKey::kEnd:
      key = PcKey::kEnd;
      return true;
    case virtualKey::kDown:
      key = PcKey::kDown;
      return true;
    case virtualKey::kPageDown:
      key = PcKey::kPageDown;
      return true;
    case virtualKey::kInsert:
      key = PcKey::kInsert;
      return true;
    case virtualKey::kDelete:
      key = PcKey::kDelete;
      return true;
    default:
      return false;
  }
}

// A keypad key that Windows names by its cursor function: Num Lock is off,
// or Shift turned it off for the moment.
bool keypadCursorKey(std::uint16_t vk, bool enhanced, PcKey& key) {
  if (enhanced) return false;
  switch (vk) {
    case virtualKey::kInsert:
      key = PcKey::kPad0;
      return true;
    case virtualKey::kEnd:
      key = PcKey::kPad1;
      return true;
    case virtualKey::kDown:
      key = PcKey::kPad2;
      return true;
    case virtualKey::kPageDown:
      key = PcKey::kPad3;
      return true;
    case virtualKey::kLeft:
      key = PcKey::kPad4;
      return true;
    case virtualKey::kClear:
      key = PcKey::kPad5;
      return true;
    case virtualKey::kRight:
      key = PcKey::kPad6;
      return true;
    case virtualKey::kHome:
      key = PcKey::kPad7;
      return true;
    case virtualKey::kUp:
      key = PcKey::kPad8;
      return true;
    case virtualKey::kPageUp:
      key = PcKey::kPad9;
      return true;
    case virtualKey::kDelete:
      key = PcKey::kPadDot;
      return true;
    default:
      return false;
  }
}

bool keypadDigitKey(std::uint16_t vk, PcKey& key) {
  if (vk >= virtualKey::kPad0 && vk < virtualKey::kPad0 + 10) {
    key = keyAfter(PcKey::kPad0, vk - virtualKey::kPad0);
    return true;
  }
  if (vk != virtualKey::kPadDot) return false;
  key = PcKey::kPadDot;
  return true;
}

// The key of the main block, as a US layout has it.
bool mainBlockKey(std::uint16_t vk, PcKey& key) {
  if (vk >= virtualKey::kA && vk < virtualKey::kA + 26) {
    key = keyAfter(PcKey::kA, vk - virtualKey::kA);
    return true;
  }
  if (vk >= virtualKey::k0 && vk < virtualKey::k0 + 10) {
    key = keyAfter(PcKey::k0, vk - virtualKey::k0);
    return true;
  }
  switch (vk) {
    case virtualKey::kMinus:
      key = PcKey::kMinus;
      return true;
    case virtualKey::kEquals:
      key = PcKey::kEquals;
      return true;
    case virtualKey::kLeftBracket:
      key = PcKey::kLeftBracket;
      return true;
    case virtualKey::kRightBracket:
      key = PcKey::kRightBracket;
      return true;
    case virtualKey::kSemicolon:
      key = PcKey::kSemicolon;
      return true;
    case virtualKey::kQuote:
      key = PcKey::kQuote;
      return true;
    case virtualKey::kBackquote:
      key = PcKey::kBackquote;
      return true;
    case virtualKey::kBackslash:
      key = PcKey::kBackslash;
      return true;
    case virtualKey::kComma:
      key = PcKey::kComma;
      return true;
    case virtualKey::kPeriod:
      key = PcKey::kPeriod;
      return true;
    case virtualKey::kSlash:
      key = PcKey::kSlash;
      return true;
    case virtualKey::kSpace:
      key = PcKey::kSpace;
      return true;
    default:
      return false;
  }
}

KeyCodes keypadCursorCodes(PcKey key, std::uint8_t modifiers, bool numLock) {
  // With Alt, the keypad digits build a character, given at Alt's release.
  if ((modifiers & modifier::kAlt) != 0) return kNothing;
  if ((modifiers & modifier::kCtrl) != 0) return fromPc(pcCode(key, modifier::kCtrl));
  // Shift with Num Lock off gives the digit back.
  if ((modifiers & modifier::kShift) != 0 && !numLock) return fromPc(pcCode(key, 0));
  // The table keeps the cursor codes as the Shift column: Shift turns Num
  // Lock off.
  return fromPc(pcCode(key, modifier::kShift));
}

// A keypad digit, by either of its names, typed with Alt held.
bool isAltKeypadDigit(const KeyEvent& event) {
  if ((modifiersOf(event.controlKeyState) & modifier::kAlt) == 0) return false;
  const bool enhanced = (event.controlKeyState & keyState::kEnhanced) != 0;
  PcKey key{};
  if (!keypadCursorKey(event.virtualKey, enhanced, key) && !keypadDigitKey(event.virtualKey, key)) {
    return false;
  }
  return key != PcKey::kPadDot;
}

KeyCodes keyDownCodes(const KeyEvent& event) {
  const bool enhanced = (event.controlKeyState & keyState::kEnhanced) != 0;
  const std::uint8_t modifiers = modifiersOf(event.controlKeyState);
  const bool alt = (modifiers & modifier::kAlt) != 0;
  const bool ctrl = (modifiers & modifier::kCtrl) != 0;
  PcKey key{};
  if (fixedKey(event.virtualKey, enhanced, key)) return fromPc(pcCode(key, modifiers));
  if (keypadCursorKey(event.virtualKey, enhanced, key)) {
    return keypadCursorCodes(key, modifiers, (event.controlKeyState & keyState::kNumLock) != 0);
  }
  if (keypadDigitKey(event.virtualKey, key)) {
    if (alt) return kNothing;
    if (event.character != 0 && !ctrl) return characterCodes(event.character);
    return fromPc(pcCode(key, modifiers));
  }
  // Windows reports AltGr as Ctrl and Alt together; what it types is a
  // character of the layout.
  const bool altGr = alt && ctrl && event.character >= 0x20;
  if (event.character != 0 && (!alt || altGr)) return characterCodes(event.character);
  // A layout key that typed nothing by itself is a dead key, waiting for
  // the next one; with Ctrl or Alt it is a PC key combination.
  if ((alt || ctrl) && mainBlockKey(event.virtualKey, key)) return fromPc(pcCode(key, modifiers));
  return kNothing;
}

}  // namespace

KeyCodes keyCodes(const KeyEvent& event) {
  return event.keyDown ? keyDownCodes(event) : kNothing;
}

std::uint8_t PendingKeys::take() {
  const std::uint8_t code = codes_.bytes[next_];
  ++next_;
  if (next_ == codes_.count) {
    next_ = 0;
    --repeats_;
  }
  return code;
}

void PendingKeys::add(const KeyEvent& event) {
  codes_ = keyCodes(event);
  next_ = 0;
  if (event.keyDown && isAltKeypadDigit(event)) altKeypadEntry_ = true;
  if (!event.keyDown && event.virtualKey == virtualKey::kMenu) {
    if (altKeypadEntry_ && event.character != 0) codes_ = characterCodes(event.character);
    altKeypadEntry_ = false;
  }
  if (codes_.count == 0) {
    repeats_ = 0;
  } else {
    // A key-down event says at least once that the key went down.
    repeats_ = event.repeatCount == 0 ? 1 : event.repeatCount;
  }
}
