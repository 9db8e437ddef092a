// The conversation with the terminal: whether it is asked what it is, the
// modes it is given for the run, and what it sends once the entry is over
// (late answers, keys typed for the shell). No input or output of its own:
// the console hands in every byte the terminal sends, with the time, and
// writes the bytes this gives it.
//
// Keys come first. A question is asked only where nothing the shell is owed
// can end up behind its answer for good: not when keys were typed before the
// start (they come before any answer, and no mode could act on them), and
// only where keys read past the entry can be put back. Modes that change
// how keys are sent are used only there too, and given back behind a
// question whose answer marks the last key sent in their forms.
#pragma once

#include <cstdint>

#include "console/posix/key_decoder.h"
#include "console/posix/terminal_modes.h"

// What the console knows before it reads anything.
struct TalkStart {
  const char* term = nullptr;  // TERM, or nullptr
  bool insideTmux = false;     // TMUX is set
  // The screen is the keyboard's own terminal, where answers come back.
  bool screenIsKeyboard = false;
  // Keys read for the shell can be put back on the terminal.
  bool keysGoBack = false;
};

// Bytes for the terminal: modes and a question.
struct TalkBytes {
  char bytes[kModeBytesSize + sizeof kAttributeQueries];
  int count = 0;
};

// How long an answer may take, from its question: a round trip of a slow
// link, with room to spare.
inline constexpr int kAnswerWaitMs = 2000;
// How long the rest of an escape sequence may take before a lone ESC counts
// as the Escape key, as common terminal libraries wait.
inline constexpr int kSequenceWaitMs = 50;

class TerminalTalk {
 public:
  enum class State : std::uint8_t {
    kMute,      // nothing is ever written to this terminal
    kTold,      // what it has is known without asking; nothing is due
    kAsked,     // the questions are out, no answer has come
    kNamed,     // the secondary answer came; the primary is due
    kAnswered,  // the primary answer came: nothing more is due
    kFenced,    // the modes given back and the primary asked again
    kOver,      // every answer in, or given up on
  };

  // cppcheck-suppress uninitMemberVar ; its buffers are read only up to their counts
  explicit TerminalTalk(std::uint8_t erase) : decoder_(erase) {}

  // The keys, as the terminal's bytes give them.
  KeyDecoder& keys() { return decoder_; }
  const KeyDecoder& keys() const { return decoder_; }
  State state() const { return state_; }
  // The first two numbers of the secondary answer, once it has come.
  bool secondaryAnswer(int& kind, int& version) const;
  // The modes the terminal is given for the run, as far as known now.
  std::uint8_t modes() const { return modes_; }

  // Decides the modes that need no question.
  void begin(const TalkStart& start);
  // The questions, if the terminal is to be asked: not when keys were
  // already waiting at the start.
  void ask(bool keysWaiting, long nowMs, TalkBytes& out);

  // The modes on, as the run starts and again after a stop; and off, for a
  // stop or for good. Safe in a signal handler.
  void modesOn(TalkBytes& out);
  void modesOff(TalkBytes& out);

  // A byte from the terminal during the entry, for the key decoder; an
  // answer it completes may give modes to switch on.
  void push(std::uint8_t byte, TalkBytes& out);
  // How long to wait for the rest of an unfinished sequence: longer inside
  // an answer that is due, which a slow link may have split.
  int sequenceWaitMs(long nowMs) const;
  // True when the bytes now coming are an answer's, and reading several at
  // once can take nothing that cannot be put back.
  bool readsAhead() const;

  // The entry is over: the bytes that give the modes back, and the question
  // behind them where keys may have come in the modes' forms.
  void end(long nowMs, TalkBytes& out);
  // An answer is still due, and how long it may still take.
  bool answerDue() const;
  int waitLeftMs(long nowMs) const;
  // A byte from the terminal after the end: answers are dropped; everything
  // else is the shell's, in the form it would have come without the modes.
  void hear(std::uint8_t byte);
  // Nothing more will be read: what is half-read is the shell's as it came.
  void giveUp();
  const unsigned char* shellKeys() const { return shell_; }
  int shellKeyCount() const { return shellCount_; }

 private:
  enum class Tail : std::uint8_t { kGround, kEscape, kCsi, kSs3 };

  void named(int kind, int version, TalkBytes& out);
  void tailCsi(std::uint8_t final);
  void tailSs3(std::uint8_t byte);
  void plainKey(int code, int modifierParameter);
  void keep(std::uint8_t byte);
  void keepSequence();

  KeyDecoder decoder_;
  State state_ = State::kMute;
  bool keysGoBack_ = false;
  bool named_ = false;    // TERM told what it has
  bool answers_ = false;  // known to answer the primary attributes
  long answerBy_ = 0;
  bool secondary_ = false;
  int kind_ = 0;
  int version_ = 0;
  int primaryDue_ = 0;
  // Read by the signal handlers.
  volatile std::uint8_t modes_ = 0;
  volatile std::uint8_t on_ = 0;
  // Once pushed, kitty's flags are set rather than pushed again, so that a
  // continue after an uncaught stop does not stack them.
  volatile bool kittyPushed_ = false;

  // After the end.
  bool forms_ = false;  // keys may come in the modes' forms
  Tail tail_ = Tail::kGround;
  // Long enough for any answer: the primary lists every feature. Neither
  // buffer is cleared, since no byte of one is read before it is written
  // (up to sequenceLength_ and shellCount_): clearing them was most of what
  // the console's start-up code did, before even a piped run began.
  static constexpr int kSequenceSize = 128;
  std::uint8_t sequence_[kSequenceSize];
  int sequenceLength_ = 0;
  static constexpr int kParameters = 3;
  int parameters_[kParameters] = {};
  int parameterCount_ = 0;
  std::uint8_t marker_ = 0;
  bool odd_ = false;  // a sub-parameter or an intermediate: kept as it came
  // Keys typed for the shell that had to be read: the terminal's own input
  // queue holds no more than this.
  static constexpr int kShellSize = 4096;
  unsigned char shell_[kShellSize];
  int shellCount_ = 0;
};
