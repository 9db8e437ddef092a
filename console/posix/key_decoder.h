// Turns the bytes a terminal sends into the keys a PC keyboard gives, so that
// the entry rules read the same at any keyboard. No input or output of its
// own: bytes are pushed in, and keys are taken out.
#pragma once

#include <cstdint>

#include "console/pc_keyboard.h"
#include "console/posix/key_sequences.h"
#include "console/posix/sequence_reader.h"

// A sequence we do not know still reads as one extended key. FFh is no PC
// scan code, so it cannot be mistaken for a real key.
inline constexpr std::uint8_t kUnknownScanCode = 0xFF;

class KeyDecoder {
 public:
  // `erase` is the terminal's erase character, which reads as Backspace (8).
  // 0 means the terminal has none.
  explicit KeyDecoder(std::uint8_t erase = 0) : erase_(erase) {}

  void setErase(std::uint8_t erase) { erase_ = erase; }
  // Where two terminals send the same bytes for different keys, the traits
  // of this one (console/posix/key_sequences.h) tell which is meant.
  void setTraits(std::uint8_t traits) { traits_ = traits; }

  // One more byte from the terminal.
  void push(std::uint8_t byte);

  // Nothing more arrived within the wait: a lone ESC was the Escape key, and
  // an unfinished sequence or character is taken for what it is.
  void timeOut();

  // True when a key is ready to be taken.
  bool hasKey() const { return queued_ != 0; }

  // True while the bytes so far do not yet make a whole key, so more bytes
  // are worth waiting for.
  bool waiting() const { return reader_.inside() || continuation_ > 0; }

  // The next key code; call only when hasKey().
  std::uint8_t takeKey();

  // True between the marks a terminal puts around pasted text.
  bool pasting() const { return pasting_; }

  // The terminal's answers to the device attributes questions are no keys:
  // the last one pushed, when the last byte pushed ended it.
  const Sequence* answer() const { return answerEnded_ ? &reader_.sequence() : nullptr; }
  // True inside what can only be such an answer, which a slow link may have
  // split.
  bool replying() const { return reader_.inAnswer(); }

 private:
  void ground(std::uint8_t byte);
  void sequence(const Sequence& s);
  void escapeAndByte(const Sequence& s);
  void csi(const Sequence& s);
  void codeKey(int code, int modifierParameter, bool alt);
  void cutOff(const Sequence& s);
  void utf8(std::uint8_t byte);
  void emit(std::uint8_t code);
  void emitKey(PcKey key, std::uint8_t modifiers);
  bool emitFound(const Sequence& s, int number, int modifierParameter);
  void emitUnknown();

  // One push gives at most four codes (an unknown key and the extended key
  // of the byte that broke it off; or two Escapes and such a key), and keys
  // are taken before the next push.
  static constexpr int kQueueSize = 4;
  std::uint8_t queue_[kQueueSize] = {};
  std::uint8_t head_ = 0;
  std::uint8_t queued_ = 0;

  std::uint8_t erase_;
  std::uint8_t traits_ = 0;
  SequenceReader reader_;
  bool pasting_ = false;
  bool answerEnded_ = false;
  std::uint32_t codePoint_ = 0;
  int continuation_ = 0;       // UTF-8 continuation bytes still to come
  std::uint32_t minimum_ = 0;  // smallest code point this length may encode
};
