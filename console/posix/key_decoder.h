// Turns the bytes a terminal sends into the keys a PC keyboard gives, so that
// the entry rules read the same at any keyboard. No input or output of its
// own: bytes are pushed in, and keys are taken out.
#pragma once

#include <cstdint>

#include "console/pc_keyboard.h"
#include "console/posix/key_sequences.h"

// A sequence we do not know still reads as one extended key. FFh is no PC
// scan code, so it cannot be mistaken for a real key.
inline constexpr std::uint8_t kUnknownScanCode = 0xFF;

class KeyDecoder {
 public:
  // `erase` is the terminal's erase character, which reads as Backspace (8).
  // 0 means the terminal has none.
  explicit KeyDecoder(std::uint8_t erase) : erase_(erase) {}

  // Once the terminal's settings are known.
  void setErase(std::uint8_t erase) { erase_ = erase; }

  // The terminal's TERM, or nullptr: where two terminals send the same bytes
  // for different keys, it tells which is meant.
  void setTerminal(const char* name);
  // Or by its terminal bit, once the terminal has said what it is.
  void setTerminalKind(std::uint8_t terminal) { terminal_ = terminal; }

  // One more byte from the terminal.
  void push(std::uint8_t byte);

  // Nothing more arrived within the wait: a lone ESC was the Escape key, and
  // an unfinished sequence or character is taken for what it is.
  void timeOut();

  // True when a key is ready to be taken.
  bool hasKey() const { return queued_ != 0; }

  // True while the bytes so far do not yet make a whole key, so more bytes
  // are worth waiting for.
  bool waiting() const { return state_ != State::kGround; }

  // The next key code; call only when hasKey().
  std::uint8_t takeKey();

  // True between the marks a terminal puts around pasted text.
  bool pasting() const { return pasting_; }

  // A terminal's answers to the device attributes questions, which are no
  // keys. The secondary answer's first two numbers, taken once; whether the
  // primary answer, which a terminal gives last, has come; and whether the
  // last byte pushed ended an answer.
  bool takeSecondaryAnswer(int& kind, int& version);
  bool primaryAnswered() const { return primaryAnswered_; }
  bool answerEnded() const { return answerEnded_; }
  // True inside what can only be such an answer (ESC [ > or ESC [ ?), which
  // a slow link may have split.
  bool replying() const { return state_ == State::kCsi && (marker_ == '>' || marker_ == '?'); }

 private:
  enum class State : std::uint8_t {
    kGround,
    kEscape,         // ESC seen, or ESC ESC
    kCsi,            // ESC [ and perhaps parameters
    kLinuxFunction,  // ESC [ [ : the Linux console's F1..F5
    kSs3,            // ESC O and perhaps a modifier
    kUtf8,           // inside a multi-byte character
  };

  void ground(std::uint8_t byte);
  void escape(std::uint8_t byte);
  void startCsi();
  void csi(std::uint8_t byte);
  void csiFinal(std::uint8_t final);
  void codeKey(int code, int modifierParameter);
  void ss3(std::uint8_t byte);
  void linuxFunction(std::uint8_t byte);
  void utf8(std::uint8_t byte);
  void emit(std::uint8_t code);
  void emitKey(PcKey key, std::uint8_t modifiers);
  bool emitFound(Introducer introducer, std::uint8_t final, int number, int modifierParameter);
  void emitUnknown();
  void finish();
  void breakOff(std::uint8_t byte);

  // One push gives at most four codes (an unknown key and the extended key
  // of the byte that broke it off; or two Escapes and such a key), and keys
  // are taken before the next push.
  static constexpr int kQueueSize = 4;
  std::uint8_t queue_[kQueueSize] = {};
  std::uint8_t head_ = 0;
  std::uint8_t queued_ = 0;

  std::uint8_t erase_;
  std::uint8_t terminal_ = terminal::kOther;
  State state_ = State::kGround;
  // The ESC before this one or before this sequence: Alt, as rxvt sends it.
  bool altPrefix_ = false;
  // The first three numeric parameters of a CSI sequence: the key, the
  // modifiers as xterm and kitty send them (1 + Shift 1, Alt 2, Ctrl 4, ...),
  // and the key's code in xterm's `ESC [ 27 ; m ; code ~`.
  static constexpr int kParameters = 3;
  int parameters_[kParameters] = {};
  int parameterIndex_ = 0;
  bool subParameter_ = false;  // after ':', until the next ';'
  bool private_ = false;       // marks such as '<' or '?': mouse reports and replies, no keys
  std::uint8_t marker_ = 0;    // such a mark right after ESC [
  bool sawByte_ = false;       // any byte after ESC [, any number after ESC O
  bool pasting_ = false;
  bool secondaryAnswered_ = false;
  int secondaryKind_ = 0;
  int secondaryVersion_ = 0;
  bool primaryAnswered_ = false;
  bool answerEnded_ = false;
  std::uint32_t codePoint_ = 0;
  int continuation_ = 0;       // UTF-8 continuation bytes still to come
  std::uint32_t minimum_ = 0;  // smallest code point this length may encode
};
