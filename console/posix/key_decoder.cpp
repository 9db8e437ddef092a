#include "console/posix/key_decoder.h"

#include "console/code_page_437.h"

namespace {

constexpr std::uint8_t kEscape = 0x1B;
constexpr std::uint8_t kBackspace = 8;
// A parameter value that no known key uses: the sequence is read to its end
// and then given as an unknown extended key.
constexpr int kNoKey = -1;

// The `ESC [ n ~` forms, by n.
std::uint8_t tildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return scan::kHome;
    case 2:
      return scan::kInsert;
    case 3:
      return scan::kDelete;
    case 4:
    case 8:
      return scan::kEnd;
    case 5:
      return scan::kPageUp;
    case 6:
      return scan::kPageDown;
    case 23:
      return scan::kF11;
    case 24:
      return scan::kF12;
    default:
      break;
  }
  if (n >= 11 && n <= 15) return static_cast<std::uint8_t>(scan::kF1 + (n - 11));
  if (n >= 17 && n <= 21) return static_cast<std::uint8_t>(scan::kF1 + 5 + (n - 17));
  return scan::kUnknown;
}

// The final letter of `ESC [ ... x` or `ESC O x`.
std::uint8_t letterKey(std::uint8_t final) {
  switch (final) {
    case 'A':
      return scan::kUp;
    case 'B':
      return scan::kDown;
    case 'C':
      return scan::kRight;
    case 'D':
      return scan::kLeft;
    case 'H':
      return scan::kHome;
    case 'F':
      return scan::kEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return static_cast<std::uint8_t>(scan::kF1 + (final - 'P'));
    case 'Z':
      return scan::kShiftTab;
    default:
      return scan::kUnknown;
  }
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

void KeyDecoder::emitExtended(std::uint8_t scanCode) {
  emit(0);
  emit(scanCode);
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
      finish();
      if (isFinal(byte)) {
        emitExtended(byte >= 'A' && byte <= 'E'
                         ? static_cast<std::uint8_t>(scan::kF1 + (byte - 'A'))
                         : scan::kUnknown);
      } else {
        emitExtended(scan::kUnknown);
        ground(byte);
      }
      break;
    case State::kSs3:
      if (isParameter(byte)) break;  // old modifier forms such as ESC O 5 A
      finish();
      if (isFinal(byte)) {
        emitExtended(letterKey(byte));
      } else {
        emitExtended(scan::kUnknown);
        ground(byte);
      }
      break;
    case State::kUtf8:
      utf8(byte);
      break;
  }
}

void KeyDecoder::ground(std::uint8_t byte) {
  if (erase_ != 0 && byte == erase_) {
    emit(kBackspace);
  } else if (byte == kEscape) {
    state_ = State::kEscape;
  } else if (byte == 0) {
    emitExtended(scan::kCtrlAt);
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
    parameter_ = 0;
    secondParameter_ = false;
    sawByte_ = false;
  } else if (byte == 'O') {
    state_ = State::kSs3;
  } else if (byte == kEscape) {
    emit(kEscape);  // the first was the Escape key; the second may start a sequence
  } else if (byte < 0x20 || byte >= 0x7F) {
    emit(kEscape);
    finish();
    ground(byte);
  } else {
    // ESC and one character, as terminals send Alt with a key.
    finish();
    emitExtended(scan::kUnknown);
  }
}

void KeyDecoder::csi(std::uint8_t byte) {
  const bool first = !sawByte_;
  sawByte_ = true;
  if (first && byte == '[') {
    state_ = State::kLinuxFunction;
  } else if (byte >= '0' && byte <= '9') {
    if (!secondParameter_ && parameter_ != kNoKey && parameter_ < 1000) {
      parameter_ = parameter_ * 10 + (byte - '0');
    }
  } else if (byte == ';' || byte == ':') {
    secondParameter_ = true;
  } else if (isParameter(byte) || isIntermediate(byte)) {
    parameter_ = kNoKey;  // private forms such as mouse reports are no keys
  } else if (isFinal(byte)) {
    finish();
    emitExtended(parameter_ == kNoKey ? scan::kUnknown
                 : byte == '~'        ? tildeKey(parameter_)
                                      : letterKey(byte));
  } else {
    // Broken off by a byte that belongs to no sequence: that byte is a key.
    finish();
    emitExtended(scan::kUnknown);
    ground(byte);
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
    case State::kLinuxFunction:
    case State::kSs3:
      emitExtended(scan::kUnknown);
      break;
    case State::kUtf8:
      emit(kNoCodePageCharacter);
      break;
  }
  finish();
}
