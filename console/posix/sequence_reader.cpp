#include "console/posix/sequence_reader.h"

namespace {

bool isFinal(std::uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}
bool isDigit(std::uint8_t byte) {
  return byte >= '0' && byte <= '9';
}
// The private bytes ('<' to '?') and the intermediates (' ' to '/').
bool isMark(std::uint8_t byte) {
  return (byte >= 0x3C && byte <= 0x3F) || (byte >= 0x20 && byte <= 0x2F);
}

}  // namespace

void SequenceReader::reset() {
  state_ = State::kGround;
  length_ = 0;
}

void SequenceReader::begin(Introducer introducer) {
  const bool prefixed = sequence_.prefixed;
  sequence_ = Sequence{};
  sequence_.introducer = introducer;
  sequence_.prefixed = prefixed;
  index_ = 0;
}

SequenceReader::Step SequenceReader::push(std::uint8_t byte) {
  if (state_ == State::kGround) {
    if (byte != kEscapeByte) return Step::kByte;
    state_ = State::kEscape;
    sequence_ = Sequence{};
    bytes_[0] = byte;
    length_ = 1;
    return Step::kMore;
  }
  const bool kept = length_ < kKept;
  if (kept) bytes_[length_++] = byte;
  const Step step = inSequence(byte);
  // A byte read again is not the sequence's.
  if (step == Step::kAgain && kept) --length_;
  return step;
}

SequenceReader::Step SequenceReader::inSequence(std::uint8_t byte) {
  switch (state_) {
    case State::kEscape:
      return escape(byte);
    case State::kCsi:
      return csi(byte);
    case State::kSs3:
      return ss3(byte);
    case State::kLinux:
      return linuxFunction(byte);
    case State::kGround:
      break;
  }
  return Step::kByte;
}

SequenceReader::Step SequenceReader::escape(std::uint8_t byte) {
  if (byte == '[') {
    begin(Introducer::kCsi);
    state_ = State::kCsi;
    return Step::kMore;
  }
  if (byte == 'O') {
    begin(Introducer::kSs3);
    state_ = State::kSs3;
    return Step::kMore;
  }
  if (byte == kEscapeByte && !sequence_.prefixed) {
    // Alt+Escape, or Alt with a sequence after it; only the next byte tells.
    sequence_.prefixed = true;
    return Step::kMore;
  }
  if (byte == kEscapeByte) {
    // A third ESC: the first two were Alt+Escape, and this one starts anew.
    sequence_.prefixed = false;
    sequence_.final = kEscapeByte;
    sequence_.bare = false;
    state_ = State::kGround;
    return Step::kAgain;
  }
  // ESC and one byte, as terminals send Alt with a key.
  sequence_.final = byte;
  sequence_.bare = false;
  state_ = State::kGround;
  return Step::kSequence;
}

void SequenceReader::digit(int& parameter, std::uint8_t byte) {
  if (parameter < Sequence::kLargestParameter) parameter = parameter * 10 + (byte - '0');
}

SequenceReader::Step SequenceReader::csi(std::uint8_t byte) {
  Sequence& s = sequence_;
  const bool first = s.bare;
  s.bare = false;
  if (first && byte == '[') {
    s.introducer = Introducer::kLinux;
    state_ = State::kLinux;
    return Step::kMore;
  }
  if (first && byte == 'O') {
    // ESC [ and an SS3 form after it, as some terminals send Alt with F1..F4
    // and the keypad's 5.
    s.introducer = Introducer::kSs3;
    state_ = State::kSs3;
    return Step::kMore;
  }
  if (isDigit(byte)) {
    if (s.count == 0) s.count = 1;
    // Sub-parameters do not change the key: alternate keys, event types.
    const bool sub = index_ < 0;
    if (!sub && index_ < Sequence::kParameters) digit(s.parameters[index_], byte);
    return Step::kMore;
  }
  if (byte == ';') {
    s.count = (s.count == 0 ? 1 : s.count) + 1;
    index_ = s.count - 1;
    return Step::kMore;
  }
  if (byte == ':') {
    s.subParameters = true;
    index_ = -1;
    return Step::kMore;
  }
  // Some terminals end their Shift forms of `ESC [ n ~` with $, elsewhere an
  // intermediate byte.
  if (isFinal(byte) || (byte == '$' && s.marker == 0 && !s.intermediate)) return end(byte);
  if (isMark(byte)) {
    if (first && byte >= 0x3C) {
      s.marker = byte;
    } else {
      s.intermediate = true;
    }
    return Step::kMore;
  }
  return cut();
}

SequenceReader::Step SequenceReader::ss3(std::uint8_t byte) {
  // Older terminals put the modifier here, ESC O 5 P for Ctrl+F1, some with
  // a 0 before it, ESC O 0 ; 5 q for Ctrl and the keypad's 1: the last
  // number counts.
  Sequence& s = sequence_;
  if (isDigit(byte)) {
    s.bare = false;
    digit(s.parameters[1], byte);
    return Step::kMore;
  }
  if (byte == ';') {
    s.bare = false;
    s.parameters[1] = 0;
    return Step::kMore;
  }
  if (!isFinal(byte)) return cut();
  return end(byte);
}

SequenceReader::Step SequenceReader::linuxFunction(std::uint8_t byte) {
  if (!isFinal(byte)) return cut();
  return end(byte);
}

SequenceReader::Step SequenceReader::end(std::uint8_t final) {
  sequence_.final = final;
  state_ = State::kGround;
  return Step::kSequence;
}

// Cut short by a byte that belongs to no sequence: the byte is read again,
// outside it.
SequenceReader::Step SequenceReader::cut() {
  sequence_.broken = true;
  state_ = State::kGround;
  return Step::kAgain;
}

const Sequence& SequenceReader::cutOff() {
  if (state_ != State::kGround) sequence_.broken = true;
  state_ = State::kGround;
  return sequence_;
}
