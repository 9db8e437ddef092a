#include "console/posix/key_decoder.h"

#include "console/code_page_437.h"

namespace {

constexpr std::uint8_t kNoModifiers = 0;

// Tab with the eighth bit set, as a terminal may send Alt+Tab. Alone it is no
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

// Marks such as '<' or '?' and intermediate bytes: mouse reports and
// replies, no keys.
bool isPrivate(const Sequence& s) {
  return s.marker != 0 || s.intermediate;
}

}  // namespace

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
// ESC before it add; false when no terminal of these traits sends it.
bool KeyDecoder::emitFound(const Sequence& s, int number, int modifierParameter) {
  const FoundKey found = findKey(s.introducer, s.final, number, traits_);
  if (!found.found) return false;
  auto modifiers = static_cast<std::uint8_t>(found.implied | modifiersOf(modifierParameter));
  if (s.prefixed) modifiers |= modifier::kAlt;
  emitKey(found.key, modifiers);
  return true;
}

std::uint8_t KeyDecoder::takeKey() {
  const std::uint8_t code = queue_[head_];
  head_ = static_cast<std::uint8_t>((head_ + 1) % kQueueSize);
  --queued_;
  return code;
}

void KeyDecoder::push(std::uint8_t byte) {
  answerEnded_ = false;
  if (continuation_ > 0) {
    utf8(byte);
    return;
  }
  if (!reader_.inside() && erase_ != 0 && byte == erase_) {
    emitKey(PcKey::kBackspace, kNoModifiers);
    return;
  }
  switch (reader_.push(byte)) {
    case SequenceReader::Step::kMore:
      return;
    case SequenceReader::Step::kByte:
      ground(byte);
      return;
    case SequenceReader::Step::kSequence:
      sequence(reader_.sequence());
      return;
    case SequenceReader::Step::kAgain:
      cutOff(reader_.sequence());
      push(byte);
      return;
  }
}

void KeyDecoder::ground(std::uint8_t byte) {
  if (byte == 0) {
    // Ctrl+@ (Ctrl+Space on most terminals): an extended key on the PC, so a
    // lone 0 is never left without its scan code.
    emitKey(PcKey::k2, modifier::kCtrl);
  } else if (byte < 0x80) {
    emit(byte);
  } else if (byte == kEightBitTab) {
    emitKey(PcKey::kTab, modifier::kAlt);
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    continuation_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
    minimum_ = continuation_ == 3 ? 0x10000 : continuation_ == 2 ? 0x800 : 0x80;
    codePoint_ = byte & (0x3Fu >> continuation_);
  } else {
    // A byte that cannot start a UTF-8 character is still one keystroke.
    emit(kNoCodePageCharacter);
  }
}

void KeyDecoder::sequence(const Sequence& s) {
  switch (s.introducer) {
    case Introducer::kEscape:
      escapeAndByte(s);
      break;
    case Introducer::kCsi:
      csi(s);
      break;
    case Introducer::kSs3:
    case Introducer::kLinux:
      if (!emitFound(s, 0, s.parameters[1])) emitUnknown();
      break;
  }
}

// ESC and one byte. After a second ESC, the first was the Escape key.
void KeyDecoder::escapeAndByte(const Sequence& s) {
  if (s.prefixed) emit(kEscapeByte);
  Sequence alone = s;
  alone.prefixed = false;
  const std::uint8_t byte = s.final;
  if (emitFound(alone, 0, 0)) return;  // Alt with a control key
  if (byte < 0x20 || byte >= 0x7F) {
    emit(kEscapeByte);
    ground(byte);
    return;
  }
  // ESC and one character, as terminals send Alt with a key.
  PcKey key = PcKey::kSpace;
  bool shifted = false;
  keyOfCharacter(byte, key, shifted);
  emitKey(key, modifier::kAlt);
}

void KeyDecoder::csi(const Sequence& s) {
  const int number = s.parameters[0];
  const bool isPrivateSequence = isPrivate(s);
  if (!isPrivateSequence && s.final == '~' && (number == kPasteStart || number == kPasteEnd)) {
    // ESC before a paste mark was the Escape key.
    if (s.prefixed) emit(kEscapeByte);
    pasting_ = number == kPasteStart;
    return;
  }
  if (s.answer()) {
    // What the terminal answered the console's questions: no key.
    answerEnded_ = true;
    if (s.prefixed) emit(kEscapeByte);
  } else if (!isPrivateSequence && s.final == 'u') {
    codeKey(number, s.parameters[1], s.prefixed);
  } else if (!isPrivateSequence && s.final == '~' && number == kOtherKey && s.count >= 3) {
    codeKey(s.parameters[2], s.parameters[1], s.prefixed);
  } else if (isPrivateSequence || !emitFound(s, number, s.parameters[1])) {
    // Mouse reports and replies are no keys we know.
    emitUnknown();
  }
}

// A key by its code, as CSI u and modifyOtherKeys report it: a character of
// the PC's layout, a key from the table, or a character the PC has no key
// for, which gives only its code page byte whatever the modifiers.
void KeyDecoder::codeKey(int code, int modifierParameter, bool alt) {
  PcKey key = PcKey::kSpace;
  bool shifted = false;
  if (code >= 0x20 && code <= 0x7E &&
      keyOfCharacter(static_cast<std::uint8_t>(code), key, shifted)) {
    auto modifiers = modifiersOf(modifierParameter);
    if (shifted) modifiers |= modifier::kShift;
    if (alt) modifiers |= modifier::kAlt;
    emitKey(key, modifiers);
    return;
  }
  Sequence byCode = reader_.sequence();
  byCode.final = 'u';
  if (emitFound(byCode, code, modifierParameter)) return;
  if (isCharacter(code)) {
    emit(codePageByte(static_cast<std::uint32_t>(code)));
  } else {
    emitUnknown();
  }
}

// A sequence that a byte of no sequence broke off is a key we do not know;
// two ESCs before a third were Alt+Escape.
void KeyDecoder::cutOff(const Sequence& s) {
  if (s.broken) {
    emitUnknown();
  } else {
    emitKey(PcKey::kEscape, modifier::kAlt);
  }
}

void KeyDecoder::utf8(std::uint8_t byte) {
  if (byte < 0x80 || byte > 0xBF) {
    continuation_ = 0;
    emit(kNoCodePageCharacter);
    push(byte);
    return;
  }
  codePoint_ = (codePoint_ << 6) | (byte & 0x3Fu);
  if (--continuation_ > 0) return;
  const bool valid = codePoint_ >= minimum_ && codePoint_ <= 0x10FFFF &&
                     (codePoint_ < 0xD800 || codePoint_ > 0xDFFF);
  emit(valid ? codePageByte(codePoint_) : kNoCodePageCharacter);
}

void KeyDecoder::timeOut() {
  if (continuation_ > 0) {
    continuation_ = 0;
    emit(kNoCodePageCharacter);
    return;
  }
  if (!reader_.inside()) return;
  const Sequence& s = reader_.cutOff();
  switch (s.introducer) {
    case Introducer::kEscape:
      if (s.prefixed) {
        emitKey(PcKey::kEscape, modifier::kAlt);
      } else {
        emit(kEscapeByte);
      }
      break;
    case Introducer::kCsi:
    case Introducer::kSs3:
      // ESC [ alone is Alt+[, ESC O alone Alt+O; with more after them, an
      // unfinished sequence.
      if (!s.bare) {
        emitUnknown();
        break;
      }
      if (s.prefixed) emit(kEscapeByte);
      emitKey(s.introducer == Introducer::kCsi ? PcKey::kLeftBracket : PcKey::kO, modifier::kAlt);
      break;
    case Introducer::kLinux:
      emitUnknown();
      break;
  }
}
