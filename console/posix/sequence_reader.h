// What a terminal sends, cut into its pieces: bytes of their own, and escape
// sequences (ESC and a byte, CSI with its parameters, SS3, the Linux
// console's ESC [ [) with what is in them. The one reader of both the keys
// during the entry and of what comes after it; no input or output of its
// own.
#pragma once

#include <cstdint>

inline constexpr std::uint8_t kEscapeByte = 0x1B;

// Bracketed paste's marks around pasted text, `ESC [ 200 ~` and `ESC [ 201 ~`.
inline constexpr int kPasteStart = 200;
inline constexpr int kPasteEnd = 201;
// xterm's modifyOtherKeys: `ESC [ 27 ; modifiers ; code ~`.
inline constexpr int kOtherKey = 27;

enum class Introducer : std::uint8_t {
  kEscape,  // ESC and one byte
  kCsi,     // ESC [
  kSs3,     // ESC O
  kLinux,   // ESC [ [ : the Linux console's F1..F5
};

struct Sequence {
  // The first three parameters; past the largest code point a number no
  // longer grows, since no key or answer has one so large. SS3 holds its
  // number, the modifier older terminals put there, in the second.
  static constexpr int kParameters = 3;
  static constexpr int kLargestParameter = 0x110000;

  Introducer introducer = Introducer::kEscape;
  std::uint8_t final = 0;
  // A private mark right after ESC [ ('<', '=', '>' or '?'): mouse reports
  // and answers, no keys.
  std::uint8_t marker = 0;
  // An ESC came before it: Alt, as many terminals send it.
  bool prefixed = false;
  // Nothing but the introducer (and, for ESC alone, no byte at all).
  bool bare = true;
  // An intermediate byte, or a private byte past the first.
  bool intermediate = false;
  // A ':' among the parameters (kitty's alternate keys and event types).
  bool subParameters = false;
  // Cut short by a byte that belongs to no sequence, rather than ended.
  bool broken = false;
  int parameters[kParameters] = {};
  int count = 0;  // the parameters given, past the first three too

  // No marks of any kind: a key, a paste mark or such a form.
  bool plain() const { return marker == 0 && !intermediate && !subParameters; }
  // One of the terminal's answers to the device attributes questions.
  bool answer() const {
    return introducer == Introducer::kCsi && final == 'c' && (marker == '>' || marker == '?');
  }
};

class SequenceReader {
 public:
  enum class Step : std::uint8_t {
    kMore,      // inside a sequence, which goes on
    kByte,      // a byte of its own, outside any sequence
    kSequence,  // a sequence, ended by this byte
    kAgain,     // a sequence that ended before this byte: push the byte again
  };

  // cppcheck-suppress uninitMemberVar ; the bytes are read only up to length_
  SequenceReader() = default;

  Step push(std::uint8_t byte);
  // Nothing more came within the wait: the sequence so far, as it stands,
  // and the reader starts afresh.
  const Sequence& cutOff();
  // Starts afresh, dropping what was begun.
  void reset();

  bool inside() const { return state_ != State::kGround; }
  // The sequence being read, or the one that has just ended.
  const Sequence& sequence() const { return sequence_; }
  // Inside what can only be an answer (ESC [ > or ESC [ ?), which a slow
  // link may have split.
  bool inAnswer() const {
    return state_ == State::kCsi && (sequence_.marker == '>' || sequence_.marker == '?');
  }

  // Its bytes as they came, for giving it on as it came; the first kKept.
  // Long enough for any answer: the primary lists every feature.
  static constexpr int kKept = 128;
  const std::uint8_t* bytes() const { return bytes_; }
  int length() const { return length_; }
  bool full() const { return length_ == kKept; }

 private:
  enum class State : std::uint8_t { kGround, kEscape, kCsi, kSs3, kLinux };

  Step inSequence(std::uint8_t byte);
  void begin(Introducer introducer);
  Step escape(std::uint8_t byte);
  Step csi(std::uint8_t byte);
  Step ss3(std::uint8_t byte);
  Step linuxFunction(std::uint8_t byte);
  void digit(int& parameter, std::uint8_t byte);
  Step end(std::uint8_t final);
  Step cut();

  State state_ = State::kGround;
  Sequence sequence_;
  int index_ = 0;  // the parameter digits go to
  std::uint8_t bytes_[kKept];
  int length_ = 0;
};
