// The conversation with the terminal, and the console's one face for every
// byte the terminal sends: the keys they make during the entry, whether the
// terminal is asked what it is, the modes it is given for the run, and what
// it sends once the entry is over (late answers, keys typed for the shell).
// No input or output of its own: the console hands in every byte the
// terminal sends, with the time, and writes the bytes this gives it.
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
#include "console/posix/sequence_reader.h"
#include "console/posix/terminals.h"

// What TERM and the terminal's settings tell, before anything is read.
struct TalkStart {
  const char* term = nullptr;  // TERM, or nullptr
  bool insideTmux = false;     // TMUX is set
  // The terminal's erase character, which reads as Backspace; 0 for none.
  std::uint8_t erase = 0;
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
    kTold,      // what it has is known, or taken, without asking
    kAsked,     // the questions are out, their answers are due
    kAnswered,  // the answers of the start are in
    kEnded,     // the entry is over: what comes is the shell's or an answer
    kOver,      // every answer in, or given up on
  };

  // cppcheck-suppress uninitMemberVar ; its buffer is read only up to its count
  TerminalTalk() = default;

  // What TERM tells; where it rules the terminal out, nothing more need be
  // known of it.
  void begin(const TalkStart& start);
  // Whether keys can be put back changes what the terminal is given.
  bool keysBackMatter() const;
  // Where the screen is: answers come on the keyboard's terminal, so
  // nothing is written to another; and whether keys read for the shell can
  // be put back.
  void settle(bool screenIsKeyboard, bool keysGoBack);

  State state() const { return state_; }
  // The first two numbers of the secondary answer, once it has come.
  bool secondaryAnswer(int& kind, int& version) const;
  // The modes the terminal is given for the run, as far as known now.
  std::uint8_t modes() const { return modes_; }

  // The questions, if the terminal is to be asked: not when keys were
  // already waiting at the start.
  void ask(bool keysWaiting, long nowMs, TalkBytes& out);

  // What the start gave to write never went out (an ending signal came
  // first): no mode is on, and no answer is due.
  void unsent();

  // The modes on, as the run starts and again after a stop; and off, for a
  // stop or for good. Safe in a signal handler.
  void modesOn(TalkBytes& out);
  void modesOff(TalkBytes& out);

  // A byte from the terminal during the entry; an answer it completes may
  // give modes to switch on.
  void push(std::uint8_t byte, TalkBytes& out);
  // The keys the bytes make, as the PC gives them.
  bool hasKey() const { return decoder_.hasKey(); }
  std::uint8_t takeKey() { return decoder_.takeKey(); }
  // The bytes so far do not yet make a whole key.
  bool waiting() const { return decoder_.waiting(); }
  // Nothing more came within the wait.
  void timeOut() { decoder_.timeOut(); }
  // Inside a paste.
  bool pasting() const { return decoder_.pasting(); }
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
  bool answerDue() const { return primaryDue_ > 0; }
  int waitLeftMs(long nowMs) const;
  // A byte from the terminal after the end: answers are dropped; everything
  // else is the shell's, in the form it would have come without the modes.
  void hear(std::uint8_t byte);
  // Nothing more will be read: what is half-read is the shell's as it came.
  void giveUp();
  const unsigned char* shellKeys() const { return shell_; }
  int shellKeyCount() const { return shellCount_; }

 private:
  void answered(const Sequence& answer, TalkBytes& out);
  void named(int kind, int version, TalkBytes& out);
  void heard(const Sequence& s);
  void plainKeypad(const Sequence& s);
  void plainKey(const Sequence& s, int code, int modifierParameter);
  void keep(std::uint8_t byte);
  void keepSequence();
  void dropSequence();

  KeyDecoder decoder_;
  State state_ = State::kMute;
  const Terminal* byTerm_ = nullptr;
  bool keysGoBack_ = false;
  bool answers_ = false;  // known to answer the primary attributes
  long answerBy_ = 0;
  bool secondary_ = false;
  int kind_ = 0;
  int version_ = 0;
  // The primary answers due: the start's, and the one behind the modes.
  int primaryDue_ = 0;
  // Read by the signal handlers.
  volatile std::uint8_t modes_ = 0;
  volatile std::uint8_t on_ = 0;
  // Once pushed, kitty's flags are set rather than pushed again, so that a
  // continue after an uncaught stop does not stack them.
  volatile bool kittyPushed_ = false;

  // After the end.
  bool forms_ = false;  // keys may come in the modes' forms
  SequenceReader tail_;
  // Keys typed for the shell that had to be read: the terminal's own input
  // queue holds no more than this. Not cleared, since no byte of it is read
  // before it is written.
  static constexpr int kShellSize = 4096;
  unsigned char shell_[kShellSize];
  int shellCount_ = 0;
};
