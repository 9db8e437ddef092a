#include "console/posix/key_decoder.h"

#include "console/code_page_437.h"

namespace {

constexpr std::uint8_t kEscape = 0x1B;
constexpr int kLargestParameter = 10000000;

// Bracketed paste marks a terminal puts around pasted text: not keys.
constexpr int kPasteStart = 200;
constexpr int kPasteEnd = 201;

// xterm's modifyOtherKeys: `ESC [ 27 ; m ; code ~`.
constexpr int kOtherKey = 27;

constexpr std::uint8_t kNoModifiers = 0;

// Tab with the eighth bit set, as terminology sends Alt+Tab. Alone it is no
// UTF-8 character, so it cannot be anything else.
constexpr std::uint8_t kEightBitTab = 0x89;

// The modifier parameter of xterm and kitty: 1 plus a bit each for Shift,
// Alt, Ctrl, then xterm's Meta (kitty's Super), Hyper, kitty's Meta, Caps
// Lock and Num Lock. Meta counts as Alt, since the PC has no other; the
// locks are states, not keys held with this one.
std::uint8_t modifiersOf(int parameter) {
  if (parameter < 2 || parameter > 256) return kNoModifiers;
  const int bits = parameter - 1;
  auto modifiers = static_cast<std::uint8_t>(bits & 0x07);
  if ((bits & (0x08 | 0x20)) != 0) modifiers |= modifier::kAlt;
  return modifiers;
}

// A character beyond ASCII: not a control code, a surrogate, or a private-use
// code point (kitty numbers its keys without a character from E000h on).
bool isCharacter(int code) {
  if (code < 0xA0 || code > 0x10FFFF) return false;
  if (code >= 0xD800 && code <= 0xDFFF) return false;
  return (code < 0xE000 || code > 0xF8FF) && code < 0xF0000;
}

bool isFinal(std::uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}
bool isParameter(std::uint8_t byte) {
  return byte >= 0x30 && byte <= 0x3F;
}
bool isIntermediate(std::uint8_t byte) {
  return byte >= 0x20 && byte <= 0x2F;
}

}  // namespace

void KeyDecoder::setTerminal(const char* name) {
  terminal_ = terminalOf(name);
}

void KeyDecoder::emit(std::uint8_t code) {
  queue_[(head_ + queued_) % kQueueSize] = code;
  ++queued_;
}

void KeyDecoder::emitKey(PcKey key, std::uint8_t modifiers) {
  const PcCode code = pcCode(key, modifiers);
  emit(code.character);
  if (code.extended()) emit(code.scan);
}

void KeyDecoder::emitUnknown() {
  emit(0);
  emit(kUnknownScanCode);
}

// The key of a known sequence, with what its modifier parameter and an
// ESC before it add; false when no terminal sends it.
bool KeyDecoder::emitFound(Introducer introducer, std::uint8_t final, int number,
                           int modifierParameter) {
  const FoundKey found = findKey(introducer, final, number, terminal_);
  if (!found.found) return false;
  auto modifiers = static_cast<std::uint8_t>(found.implied | modifiersOf(modifierParameter));
  if (altPrefix_) modifiers |= modifier::kAlt;
  emitKey(found.key, modifiers);
  return true;
}

std::uint8_t KeyDecoder::takeKey() {
  const std::uint8_t code = queue_[head_];
  head_ = static_cast<std::uint8_t>((head_ + 1) % kQueueSize);
  --queued_;
  return code;
}

void KeyDecoder::finish() {
  state_ = State::kGround;
  altPrefix_ = false;
}

// Broken off by a byte that belongs to no sequence: the sequence so far is a
// key we do not know, and that byte is a key of its own.
void KeyDecoder::breakOff(std::uint8_t byte) {
  finish();
  emitUnknown();
  ground(byte);
}

bool KeyDecoder::takeSecondaryAnswer(int& kind, int& version) {
  if (!secondaryAnswered_) return false;
  secondaryAnswered_ = false;
  kind = secondaryKind_;
  version = secondaryVersion_;
  return true;
}

void KeyDecoder::push(std::uint8_t byte) {
  answerEnded_ = false;
  switch (state_) {
    case State::kGround:
      ground(byte);
      break;
    case State::kEscape:
      escape(byte);
      break;
    case State::kCsi:
      csi(byte);
      break;
    case State::kLinuxFunction:
      linuxFunction(byte);
      break;
    case State::kSs3:
      ss3(byte);
      break;
    case State::kUtf8:
      utf8(byte);
      break;
  }
}

void KeyDecoder::ground(std::uint8_t byte) {
  if (erase_ != 0 && byte == erase_) {
    emitKey(PcKey::kBackspace, kNoModifiers);
  } else if (byte == kEscape) {
    state_ = State::kEscape;
  } else if (byte == 0) {
    // Ctrl+@ (Ctrl+Space on most terminals): an extended key on the PC, so a
    // lone 0 is never left without its scan code.
    emitKey(PcKey::k2, modifier::kCtrl);
  } else if (byte < 0x80) {
    emit(byte);
  } else if (byte == kEightBitTab) {
    emitKey(PcKey::kTab, modifier::kAlt);
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    state_ = State::kUtf8;
    continuation_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
    minimum_ = continuation_ == 3 ? 0x10000 : continuation_ == 2 ? 0x800 : 0x80;
    codePoint_ = byte & (0x3Fu >> continuation_);
  } else {
    // A byte that cannot start a UTF-8 character is still one keystroke.
    emit(kNoCodePageCharacter);
  }
}

void KeyDecoder::escape(std::uint8_t byte) {
  if (byte == '[') {
    startCsi();
    return;
  }
  if (byte == 'O') {
    state_ = State::kSs3;
    parameters_[1] = 0;
    sawByte_ = false;
    return;
  }
  if (altPrefix_) {
    // ESC ESC and a third ESC: Alt+Escape, and perhaps a sequence after it.
    // Anything else: the first was the Escape key, and the second starts over.
    const bool third = byte == kEscape;
    finish();
    if (third) {
      emitKey(PcKey::kEscape, modifier::kAlt);
    } else {
      emit(kEscape);
    }
    state_ = State::kEscape;
    if (!third) escape(byte);
    return;
  }
  if (byte == kEscape) {
    // Alt+Escape, or Alt with a sequence after it; the wait tells Escape.
    altPrefix_ = true;
  } else if (emitFound(Introducer::kEscape, byte, 0, 0)) {
    finish();  // Alt with a control key
  } else if (byte < 0x20 || byte >= 0x7F) {
    emit(kEscape);
    finish();
    ground(byte);
  } else {
    // ESC and one character, as terminals send Alt with a key.
    finish();
    PcKey key = PcKey::kSpace;
    bool shifted = false;
    keyOfCharacter(byte, key, shifted);
    emitKey(key, modifier::kAlt);
  }
}

void KeyDecoder::startCsi() {
  state_ = State::kCsi;
  for (int& parameter : parameters_) parameter = 0;
  parameterIndex_ = 0;
  subParameter_ = false;
  private_ = false;
  marker_ = 0;
  sawByte_ = false;
}

void KeyDecoder::csi(std::uint8_t byte) {
  const bool first = !sawByte_;
  sawByte_ = true;
  if (first && byte == '[') {
    state_ = State::kLinuxFunction;
  } else if (first && byte == 'O') {
    // terminology's Alt+F1..F4 and qterminal's keypad 5: ESC [ and the SS3
    // form after it.
    state_ = State::kSs3;
    parameters_[1] = 0;
  } else if (byte >= '0' && byte <= '9') {
    if (!subParameter_ && parameterIndex_ < kParameters &&
        parameters_[parameterIndex_] < kLargestParameter) {
      parameters_[parameterIndex_] = parameters_[parameterIndex_] * 10 + (byte - '0');
    }
  } else if (byte == ';') {
    // Parameters past the key's code do not change the key.
    if (parameterIndex_ < kParameters) ++parameterIndex_;
    subParameter_ = false;
  } else if (byte == ':') {
    // Alternate keys and event types: the key is the same.
    subParameter_ = true;
  } else if (isFinal(byte) || (byte == '$' && !private_)) {
    // rxvt ends its Shift forms with $, elsewhere an intermediate byte.
    csiFinal(byte);
  } else if (isParameter(byte) || isIntermediate(byte)) {
    if (first) marker_ = byte;
    private_ = true;
  } else {
    breakOff(byte);
  }
}

void KeyDecoder::csiFinal(std::uint8_t final) {
  const int number = parameters_[0];
  if (!private_ && final == '~' && (number == kPasteStart || number == kPasteEnd)) {
    // ESC before a paste mark was the Escape key.
    if (altPrefix_) emit(kEscape);
    finish();
    pasting_ = number == kPasteStart;
    return;
  }
  if (final == 'c' && (marker_ == '>' || marker_ == '?')) {
    // What the terminal answered the console's questions: no key.
    if (marker_ == '>') {
      secondaryAnswered_ = true;
      secondaryKind_ = number;
      secondaryVersion_ = parameters_[1];
    } else {
      primaryAnswered_ = true;
    }
    answerEnded_ = true;
    if (altPrefix_) emit(kEscape);
  } else if (!private_ && final == 'u') {
    codeKey(number, parameters_[1]);
  } else if (!private_ && final == '~' && number == kOtherKey && parameterIndex_ >= 2) {
    codeKey(parameters_[2], parameters_[1]);
  } else if (private_ || !emitFound(Introducer::kCsi, final, number, parameters_[1])) {
    // Mouse reports and replies are no keys we know.
    emitUnknown();
  }
  finish();
}

// A key by its code, as CSI u and modifyOtherKeys report it: a character of
// the PC's layout, a key from the table, or a character the PC has no key
// for, which gives only its code page byte whatever the modifiers.
void KeyDecoder::codeKey(int code, int modifierParameter) {
  PcKey key = PcKey::kSpace;
  bool shifted = false;
  if (code >= 0x20 && code <= 0x7E &&
      keyOfCharacter(static_cast<std::uint8_t>(code), key, shifted)) {
    auto modifiers = modifiersOf(modifierParameter);
    if (shifted) modifiers |= modifier::kShift;
    if (altPrefix_) modifiers |= modifier::kAlt;
    emitKey(key, modifiers);
    return;
  }
  if (emitFound(Introducer::kCsi, 'u', code, modifierParameter)) return;
  if (isCharacter(code)) {
    emit(codePageByte(static_cast<std::uint32_t>(code)));
  } else {
    emitUnknown();
  }
}

void KeyDecoder::ss3(std::uint8_t byte) {
  // Older xterms put the modifier here, ESC O 5 P for Ctrl+F1; mlterm puts
  // a 0 before it, ESC O 0 ; 5 q for Ctrl and the keypad's 1. The last
  // number counts.
  if (byte >= '0' && byte <= '9') {
    sawByte_ = true;
    if (parameters_[1] < kLargestParameter) parameters_[1] = parameters_[1] * 10 + (byte - '0');
    return;
  }
  if (byte == ';') {
    sawByte_ = true;
    parameters_[1] = 0;
    return;
  }
  if (!isFinal(byte)) {
    breakOff(byte);
    return;
  }
  if (!emitFound(Introducer::kSs3, byte, 0, parameters_[1])) emitUnknown();
  finish();
}

void KeyDecoder::linuxFunction(std::uint8_t byte) {
  if (!isFinal(byte)) {
    breakOff(byte);
  } else {
    if (!emitFound(Introducer::kLinux, byte, 0, 0)) emitUnknown();
    finish();
  }
}

void KeyDecoder::utf8(std::uint8_t byte) {
  if (byte < 0x80 || byte > 0xBF) {
    finish();
    emit(kNoCodePageCharacter);
    ground(byte);
    return;
  }
  codePoint_ = (codePoint_ << 6) | (byte & 0x3Fu);
  if (--continuation_ > 0) return;
  finish();
  const bool valid = codePoint_ >= minimum_ && codePoint_ <= 0x10FFFF &&
                     (codePoint_ < 0xD800 || codePoint_ > 0xDFFF);
  emit(valid ? codePageByte(codePoint_) : kNoCodePageCharacter);
}

void KeyDecoder::timeOut() {
  const bool alt = altPrefix_;
  const State state = state_;
  finish();
  switch (state) {
    case State::kGround:
      return;
    case State::kEscape:
      if (alt) {
        emitKey(PcKey::kEscape, modifier::kAlt);
      } else {
        emit(kEscape);
      }
      break;
    case State::kCsi:
      // ESC [ alone is Alt+[; with more after it, an unfinished sequence.
      if (sawByte_) {
        emitUnknown();
      } else {
        if (alt) emit(kEscape);
        emitKey(PcKey::kLeftBracket, modifier::kAlt);
      }
      break;
    case State::kSs3:
      if (!sawByte_) {
        if (alt) emit(kEscape);
        emitKey(PcKey::kO, modifier::kAlt);
      } else {
        emitUnknown();
      }
      break;
    case State::kLinuxFunction:
      emitUnknown();
      break;
    case State::kUtf8:
      emit(kNoCodePageCharacter);
      break;
  }
}
