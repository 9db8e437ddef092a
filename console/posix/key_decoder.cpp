#include "console/posix/key_decoder.h"

#include "console/code_page_437.h"

namespace {

constexpr std::uint8_t kEscape = 0x1B;
constexpr int kLargestParameter = 10000;

// Bracketed paste marks a terminal puts around pasted text: not keys.
constexpr int kPasteStart = 200;
constexpr int kPasteEnd = 201;

constexpr std::uint8_t kNoModifiers = 0;

// The `ESC [ n ~` forms, by n, as xterm, tmux, GNU screen and the Linux
// console send them. The Linux console gives Shift+F1..F8 as 25..34.
bool tildeKey(int n, PcKey& key, std::uint8_t& implied) {
  implied = kNoModifiers;
  switch (n) {
    case 1:
    case 7:
      key = PcKey::kHome;
      return true;
    case 2:
      key = PcKey::kInsert;
      return true;
    case 3:
      key = PcKey::kDelete;
      return true;
    case 4:
    case 8:
      key = PcKey::kEnd;
      return true;
    case 5:
      key = PcKey::kPageUp;
      return true;
    case 6:
      key = PcKey::kPageDown;
      return true;
    case 23:
      key = PcKey::kF11;
      return true;
    case 24:
      key = PcKey::kF12;
      return true;
    default:
      break;
  }
  const int f1 = static_cast<int>(PcKey::kF1);
  if (n >= 11 && n <= 15) {
    key = static_cast<PcKey>(f1 + (n - 11));
    return true;
  }
  if (n >= 17 && n <= 21) {
    key = static_cast<PcKey>(f1 + 5 + (n - 17));
    return true;
  }
  constexpr int kLinuxShiftF[] = {25, 26, 28, 29, 31, 32, 33, 34};
  for (int i = 0; i < 8; ++i) {
    if (kLinuxShiftF[i] == n) {
      key = static_cast<PcKey>(f1 + i);
      implied = modifier::kShift;
      return true;
    }
  }
  return false;
}

// The final letter of `ESC [ ... x` or `ESC O x`.
bool letterKey(std::uint8_t final, PcKey& key) {
  switch (final) {
    case 'A':
      key = PcKey::kUp;
      return true;
    case 'B':
      key = PcKey::kDown;
      return true;
    case 'C':
      key = PcKey::kRight;
      return true;
    case 'D':
      key = PcKey::kLeft;
      return true;
    case 'H':
      key = PcKey::kHome;
      return true;
    case 'F':
      key = PcKey::kEnd;
      return true;
    case 'E':
      key = PcKey::kPadCenter;
      return true;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      key = static_cast<PcKey>(static_cast<int>(PcKey::kF1) + (final - 'P'));
      return true;
    default:
      return false;
  }
}

// The keypad in application mode: `ESC O` and a letter for each key.
bool keypadKey(std::uint8_t final, PcKey& key) {
  if (final >= 'p' && final <= 'y') {
    key = static_cast<PcKey>(static_cast<int>(PcKey::kPad0) + (final - 'p'));
    return true;
  }
  switch (final) {
    case 'M':
      key = PcKey::kPadEnter;
      return true;
    case 'j':
      key = PcKey::kPadStar;
      return true;
    case 'k':
      key = PcKey::kPadPlus;
      return true;
    case 'm':
      key = PcKey::kPadMinus;
      return true;
    case 'n':
      key = PcKey::kPadDot;
      return true;
    case 'o':
      key = PcKey::kPadSlash;
      return true;
    default:
      return false;
  }
}

// The keypad keys a PC lacks give their characters.
std::uint8_t keypadCharacter(std::uint8_t final) {
  switch (final) {
    case 'l':
      return ',';
    case 'X':
      return '=';
    default:
      return 0;
  }
}

// xterm's modifier parameter: 1 plus a bit each for Shift, Alt, Ctrl and
// Meta. Meta counts as Alt, since the PC has no other.
std::uint8_t xtermModifiers(int parameter) {
  if (parameter < 2 || parameter > 16) return kNoModifiers;
  const int bits = parameter - 1;
  std::uint8_t modifiers = static_cast<std::uint8_t>(bits & 0x07);
  if ((bits & 0x08) != 0) modifiers |= modifier::kAlt;
  return modifiers;
}

// CSI u: a key by its character, as newer terminals report modified keys.
bool unicodeKey(int codePoint, PcKey& key, std::uint8_t& implied) {
  implied = kNoModifiers;
  switch (codePoint) {
    case 9:
      key = PcKey::kTab;
      return true;
    case 13:
      key = PcKey::kEnter;
      return true;
    case 27:
      key = PcKey::kEscape;
      return true;
    case 127:
      key = PcKey::kBackspace;
      return true;
    default:
      break;
  }
  bool shifted = false;
  if (codePoint < 0x20 || codePoint > 0x7E ||
      !keyOfCharacter(static_cast<std::uint8_t>(codePoint), key, shifted)) {
    return false;
  }
  if (shifted) implied = modifier::kShift;
  return true;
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

std::uint8_t KeyDecoder::takeKey() {
  const std::uint8_t code = queue_[head_];
  head_ = static_cast<std::uint8_t>((head_ + 1) % kQueueSize);
  --queued_;
  return code;
}

void KeyDecoder::finish() {
  state_ = State::kGround;
}

std::uint8_t KeyDecoder::modifiers() const {
  return xtermModifiers(parameters_[1]);
}

void KeyDecoder::push(std::uint8_t byte) {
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
    state_ = State::kCsi;
    parameters_[0] = 0;
    parameters_[1] = 0;
    parameterIndex_ = 0;
    subParameter_ = false;
    private_ = false;
    sawByte_ = false;
  } else if (byte == 'O') {
    state_ = State::kSs3;
    parameters_[1] = 0;
  } else if (byte == kEscape) {
    emit(kEscape);  // the first was the Escape key; the second may start a sequence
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

void KeyDecoder::csi(std::uint8_t byte) {
  const bool first = !sawByte_;
  sawByte_ = true;
  if (first && byte == '[') {
    state_ = State::kLinuxFunction;
  } else if (byte >= '0' && byte <= '9') {
    if (!subParameter_ && parameterIndex_ < kParameters &&
        parameters_[parameterIndex_] < kLargestParameter) {
      parameters_[parameterIndex_] = parameters_[parameterIndex_] * 10 + (byte - '0');
    }
  } else if (byte == ';') {
    // Parameters past the modifiers do not change the key.
    if (parameterIndex_ < kParameters) ++parameterIndex_;
    subParameter_ = false;
  } else if (byte == ':') {
    subParameter_ = true;
  } else if (isParameter(byte) || isIntermediate(byte)) {
    private_ = true;
  } else if (isFinal(byte)) {
    finish();
    csiFinal(byte);
  } else {
    // Broken off by a byte that belongs to no sequence: that byte is a key.
    finish();
    emitUnknown();
    ground(byte);
  }
}

void KeyDecoder::csiFinal(std::uint8_t final) {
  PcKey key = PcKey::kSpace;
  std::uint8_t implied = kNoModifiers;
  bool known = false;
  if (private_) {
    // Mouse reports and replies are no keys.
  } else if (final == '~') {
    if (parameters_[0] == kPasteStart || parameters_[0] == kPasteEnd) {
      pasting_ = parameters_[0] == kPasteStart;
      return;
    }
    known = tildeKey(parameters_[0], key, implied);
  } else if (final == 'u') {
    known = unicodeKey(parameters_[0], key, implied);
  } else if (final == 'Z') {
    key = PcKey::kTab;
    implied = modifier::kShift;
    known = true;
  } else {
    known = letterKey(final, key);
  }
  if (known) {
    emitKey(key, static_cast<std::uint8_t>(implied | modifiers()));
  } else {
    emitUnknown();
  }
}

void KeyDecoder::ss3(std::uint8_t byte) {
  if (byte >= '0' && byte <= '9') {
    // Older xterms put the modifier here: ESC O 5 P is Ctrl+F1.
    parameters_[1] = byte - '0';
    return;
  }
  finish();
  PcKey key = PcKey::kSpace;
  if (!isFinal(byte)) {
    emitUnknown();
    ground(byte);
  } else if (letterKey(byte, key) || keypadKey(byte, key)) {
    emitKey(key, modifiers());
  } else if (keypadCharacter(byte) != 0) {
    emit(keypadCharacter(byte));
  } else {
    emitUnknown();
  }
}

void KeyDecoder::linuxFunction(std::uint8_t byte) {
  finish();
  if (byte >= 'A' && byte <= 'E') {
    emitKey(static_cast<PcKey>(static_cast<int>(PcKey::kF1) + (byte - 'A')), kNoModifiers);
  } else {
    emitUnknown();
    // Broken off by a byte that belongs to no sequence: that byte is a key.
    if (!isFinal(byte)) ground(byte);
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
  switch (state_) {
    case State::kGround:
      return;
    case State::kEscape:
      emit(kEscape);
      break;
    case State::kCsi:
      // ESC [ alone is Alt+[; with more after it, an unfinished sequence.
      if (sawByte_) {
        emitUnknown();
      } else {
        emitKey(PcKey::kLeftBracket, modifier::kAlt);
      }
      break;
    case State::kSs3:
      if (parameters_[1] == 0) {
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
  finish();
}
