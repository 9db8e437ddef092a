#include "console/key_decoder.h"

namespace {

constexpr std::uint8_t kEscape = 0x1B;
constexpr std::uint8_t kBackspace = 8;
// A parameter value that no known key uses: the sequence is read to its end
// and then given as an unknown extended key.
constexpr int kNoKey = -1;

// The upper half of code page 437, by Unicode code point, so that a character
// typed on a UTF-8 terminal reads as the code a PC keyboard gives for it.
constexpr std::uint16_t kCodePage437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

std::uint8_t codePageCode(std::uint32_t codePoint) {
  for (int i = 0; i < 128; ++i) {
    if (kCodePage437[i] == codePoint) return static_cast<std::uint8_t>(128 + i);
  }
  return kNoCodePageCharacter;
}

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
  emit(valid ? codePageCode(codePoint_) : kNoCodePageCharacter);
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
