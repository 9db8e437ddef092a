// Turns the bytes a terminal sends into the keys a PC keyboard gives, so that
// the entry rules read the same at any keyboard. No input or output of its
// own: bytes are pushed in, and keys are taken out.
#pragma once

#include <cstdint>

// PC scan codes of the extended keys, as they follow the leading 0.
namespace scan {
inline constexpr std::uint8_t kF1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPageUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;
inline constexpr std::uint8_t kShiftTab = 15;
// Ctrl+@ (Ctrl+Space on most terminals) sends a NUL byte; the PC keyboard
// gives it as an extended key, so a lone 0 is never left without its scan code.
inline constexpr std::uint8_t kCtrlAt = 3;
// A sequence we do not know still reads as one extended key. 0xFF is no PC
// scan code, so it cannot be mistaken for a real key.
inline constexpr std::uint8_t kUnknown = 0xFF;
}  // namespace scan

class KeyDecoder {
 public:
  // `erase` is the terminal's erase character, which reads as Backspace (8).
  // 0 means the terminal has none.
  explicit KeyDecoder(std::uint8_t erase) : erase_(erase) {}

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

 private:
  enum class State : std::uint8_t {
    kGround,
    kEscape,         // ESC seen
    kCsi,            // ESC [ and perhaps parameters
    kLinuxFunction,  // ESC [ [ : the Linux console's F1..F5
    kSs3,            // ESC O
    kUtf8,           // inside a multi-byte character
  };

  void ground(std::uint8_t byte);
  void escape(std::uint8_t byte);
  void csi(std::uint8_t byte);
  void utf8(std::uint8_t byte);
  void emit(std::uint8_t code);
  void emitExtended(std::uint8_t scanCode);
  void finish();

  // One push gives at most two extended keys (a sequence broken off by a NUL
  // byte), and keys are taken before the next push.
  static constexpr int kQueueSize = 4;
  std::uint8_t queue_[kQueueSize] = {};
  std::uint8_t head_ = 0;
  std::uint8_t queued_ = 0;

  std::uint8_t erase_;
  State state_ = State::kGround;
  int parameter_ = 0;             // first CSI parameter; 0 when none
  bool secondParameter_ = false;  // past the first ';': modifiers do not matter
  bool sawByte_ = false;          // any byte after ESC [
  std::uint32_t codePoint_ = 0;
  int continuation_ = 0;       // UTF-8 continuation bytes still to come
  std::uint32_t minimum_ = 0;  // smallest code point this length may encode
};
