#include "console/windows/key_event.h"

#include <cstddef>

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

// A virtual key and the PC key that it stands for.
struct Named {
  std::uint16_t virtualKey;
  PcKey key;
};

// Keys whose codes the PC fixes whatever the layout, so the layout's
// character for them (Shift+Tab still types a tab) is not taken.
constexpr Named kFixedKeys[] = {
    {virtualKey::kTab, PcKey::kTab},           {virtualKey::kBackspace, PcKey::kBackspace},
    {virtualKey::kEscape, PcKey::kEscape},     {virtualKey::kPadStar, PcKey::kPadStar},
    {virtualKey::kPadPlus, PcKey::kPadPlus},   {virtualKey::kPadMinus, PcKey::kPadMinus},
    {virtualKey::kPadSlash, PcKey::kPadSlash},
};

// The grey cursor block, which Windows marks as enhanced keys.
constexpr Named kGreyKeys[] = {
    {virtualKey::kHome, PcKey::kHome},     {virtualKey::kUp, PcKey::kUp},
    {virtualKey::kPageUp, PcKey::kPageUp}, {virtualKey::kLeft, PcKey::kLeft},
    {virtualKey::kRight, PcKey::kRight},   {virtualKey::kEnd, PcKey::kEnd},
    {virtualKey::kDown, PcKey::kDown},     {virtualKey::kPageDown, PcKey::kPageDown},
    {virtualKey::kInsert, PcKey::kInsert}, {virtualKey::kDelete, PcKey::kDelete},
};

// The same names without the mark are the keypad, by its cursor functions:
// Num Lock is off, or Shift turned it off for the moment.
constexpr Named kKeypadCursorKeys[] = {
    {virtualKey::kInsert, PcKey::kPad0},   {virtualKey::kEnd, PcKey::kPad1},
    {virtualKey::kDown, PcKey::kPad2},     {virtualKey::kPageDown, PcKey::kPad3},
    {virtualKey::kLeft, PcKey::kPad4},     {virtualKey::kClear, PcKey::kPad5},
    {virtualKey::kRight, PcKey::kPad6},    {virtualKey::kHome, PcKey::kPad7},
    {virtualKey::kUp, PcKey::kPad8},       {virtualKey::kPageUp, PcKey::kPad9},
    {virtualKey::kDelete, PcKey::kPadDot},
};

// The punctuation of the main block, as a US layout has it.
constexpr Named kPunctuationKeys[] = {
    {virtualKey::kMinus, PcKey::kMinus},
    {virtualKey::kEquals, PcKey::kEquals},
    {virtualKey::kLeftBracket, PcKey::kLeftBracket},
    {virtualKey::kRightBracket, PcKey::kRightBracket},
    {virtualKey::kSemicolon, PcKey::kSemicolon},
    {virtualKey::kQuote, PcKey::kQuote},
    {virtualKey::kBackquote, PcKey::kBackquote},
    {virtualKey::kBackslash, PcKey::kBackslash},
    {virtualKey::kComma, PcKey::kComma},
    {virtualKey::kPeriod, PcKey::kPeriod},
    {virtualKey::kSlash, PcKey::kSlash},
    {virtualKey::kSpace, PcKey::kSpace},
};

template <std::size_t N>
bool lookUp(const Named (&table)[N], std::uint16_t vk, PcKey& key) {
  for (const Named& named : table) {
    if (named.virtualKey == vk) {
      key = named.key;
      return true;
    }
  }
  return false;
}

// A run of virtual keys in the order of a run of PC keys.
bool inRun(std::uint16_t vk, std::uint16_t firstVk, int length, PcKey firstKey, PcKey& key) {
  if (vk < firstVk || vk >= firstVk + length) return false;
  key = keyAfter(firstKey, vk - firstVk);
  return true;
}

bool fixedKey(std::uint16_t vk, bool enhanced, PcKey& key) {
  if (vk == virtualKey::kReturn) {
    key = enhanced ? PcKey::kPadEnter : PcKey::kEnter;
    return true;
  }
  return inRun(vk, virtualKey::kF1, 12, PcKey::kF1, key) || lookUp(kFixedKeys, vk, key) ||
         (enhanced && lookUp(kGreyKeys, vk, key));
}

bool keypadCursorKey(std::uint16_t vk, bool enhanced, PcKey& key) {
  return !enhanced && lookUp(kKeypadCursorKeys, vk, key);
}

// The keypad with Num Lock on.
bool keypadDigitKey(std::uint16_t vk, PcKey& key) {
  if (vk == virtualKey::kPadDot) {
    key = PcKey::kPadDot;
    return true;
  }
  return inRun(vk, virtualKey::kPad0, 10, PcKey::kPad0, key);
}

bool mainBlockKey(std::uint16_t vk, PcKey& key) {
  return inRun(vk, virtualKey::kA, 26, PcKey::kA, key) ||
         inRun(vk, virtualKey::k0, 10, PcKey::k0, key) || lookUp(kPunctuationKeys, vk, key);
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
