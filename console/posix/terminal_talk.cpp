/*
 * Turns what is known of the terminal into bytes for the caller to write, and sorts the bytes it
 * sends into keys for the entry, answers, and keys owed to the shell. begin and settle come first,
 * since ask and modesOn work from the state and modes they leave. During the entry push feeds
 * decoder_, and a completed answer may add modes; end switches the modes off, and after it hear
 * feeds tail_ and fills shell_. primaryDue_ links the two phases: it counts the primary answers
 * still outstanding.
 */
#include "console/posix/terminal_talk.h"

#include "console/code_page_437.h"

namespace {

// Bytes that no longer fit in the buffer are dropped without notice.
void add(TalkBytes& out, const char* bytes, int count) {
  for (int i = 0; i < count && out.count < static_cast<int>(sizeof out.bytes); ++i) {
    out.bytes[out.count++] = bytes[i];
  }
}

// For string constants: N counts the closing NUL, which must not reach the terminal.
template <std::size_t N>
void add(TalkBytes& out, const char (&text)[N]) {
  add(out, text, static_cast<int>(N - 1));
}

// What the application keypad sends after ESC O, and the key it is without
// that mode; 0 for none.
std::uint8_t keypadWithoutMode(std::uint8_t final) {
  // The digits run in order from 'p', so 's', three further on, gives '3'.
  if (final >= 'p' && final <= 'y') return static_cast<std::uint8_t>('0' + (final - 'p'));
  switch (final) {
    case 'j':
      return '*';
    case 'k':
      return '+';
    case 'l':
      return ',';
    case 'm':
      return '-';
    case 'n':
      return '.';
    case 'o':
      return '/';
    case 'M':
      return '\r';
    case 'X':
      return '=';
    case 'I':
      return '\t';
    default:
      return 0;
  }
}

// The modifier parameter's bits (1 plus Shift 1, Alt 2, Ctrl 4, ...).
constexpr int kAltBit = 2;
// A parameter of 5 is 1 + 4, Ctrl alone; 7 is 1 + 2 + 4, Alt and Ctrl.
constexpr int kCtrlBit = 4;

}  // namespace

void TerminalTalk::begin(const TalkStart& start) {
  decoder_.setErase(start.erase);
  byTerm_ = terminalOfTerm(start.term, start.insideTmux);
  decoder_.setTraits(byTerm_ != nullptr ? byTerm_->keys : std::uint8_t{0});
  const bool noTerm = start.term == nullptr || start.term[0] == '\0';
  state_ = noTerm || (byTerm_ != nullptr && byTerm_->mute()) ? State::kMute : State::kTold;
}

bool TerminalTalk::keysBackMatter() const {
  if (state_ == State::kMute) return false;
  const bool told = byTerm_ != nullptr && !byTerm_->askedAnyway();
  return !told || (byTerm_->modes & mode::kKeyForms) != 0;
}

void TerminalTalk::settle(bool screenIsKeyboard, bool keysGoBack) {
  if (state_ == State::kMute) return;
  if (!screenIsKeyboard) {
    state_ = State::kMute;
    return;
  }
  keysGoBack_ = keysGoBack;
  const bool told = byTerm_ != nullptr && !byTerm_->askedAnyway();
  // A terminal TERM does not settle starts with bracketed paste alone; named adds the rest if an
  // answer identifies it.
  std::uint8_t given = told ? byTerm_->modes : mode::kPaste;
  // A key typed for the shell just after the entry may still come in a
  // mode's form; only where it can be read and put back as it would have
  // come are such modes worth having.
  if (!keysGoBack_) given = static_cast<std::uint8_t>(given & ~mode::kKeyForms);
  modes_ = given;
  answers_ = told && byTerm_->answers();
}

// Asks only when TERM left the terminal open. The deadline set here also bounds how long an
// unfinished answer is waited for.
void TerminalTalk::ask(bool keysWaiting, long nowMs, TalkBytes& out) {
  const bool told = byTerm_ != nullptr && !byTerm_->askedAnyway();
  if (state_ != State::kTold || told || !keysGoBack_ || keysWaiting) return;
  add(out, kAttributeQueries);
  state_ = State::kAsked;
  primaryDue_ = 1;
  answerBy_ = nowMs + kAnswerWaitMs;
}

void TerminalTalk::unsent() {
  on_ = 0;
  kittyPushed_ = false;
  primaryDue_ = 0;
  // Back in kTold, answered ignores whatever may still look like an answer.
  if (state_ == State::kAsked) state_ = State::kTold;
}

void TerminalTalk::modesOn(TalkBytes& out) {
  const std::uint8_t given = modes_;
  if (given == 0) return;
  char bytes[kModeBytesSize];
  const int count = ::modesOn(given, kittyPushed_, bytes);
  add(out, bytes, count);
  on_ = 1;
  // The next call without a modesOff between sets the flags instead of pushing them, so the single
  // pop in modesOff still undoes them.
  if ((given & mode::kKitty) != 0) kittyPushed_ = true;
}

void TerminalTalk::modesOff(TalkBytes& out) {
  if (on_ == 0) return;
  // Cleared before the bytes are made, so a second call gives nothing and kitty's flags are not
  // popped twice.
  on_ = 0;
  kittyPushed_ = false;
  char bytes[kModeBytesSize];
  const int count = ::modesOff(modes_, bytes);
  add(out, bytes, count);
}

bool TerminalTalk::secondaryAnswer(int& kind, int& version) const {
  if (!secondary_) return false;
  kind = kind_;
  version = version_;
  return true;
}

void TerminalTalk::push(std::uint8_t byte, TalkBytes& out) {
  decoder_.push(byte);
  const Sequence* answer = decoder_.answer();
  if (answer != nullptr) answered(*answer, out);
}

// Only the answers to the questions of the start count: one that comes
// again, or unasked, tells nothing more.
void TerminalTalk::answered(const Sequence& answer, TalkBytes& out) {
  if (state_ != State::kAsked) return;
  // The secondary answer leaves the state at kAsked, because the primary one is still due. Once
  // the primary has come, a later secondary is ignored.
  if (answer.marker == '>') {
    if (!secondary_) named(answer.parameters[0], answer.parameters[1], out);
    return;
  }
  answers_ = true;
  primaryDue_ = 0;
  state_ = State::kAnswered;
}

void TerminalTalk::named(int kind, int version, TalkBytes& out) {
  answers_ = true;
  secondary_ = true;
  kind_ = kind;
  version_ = version;
  const Terminal* row = terminalOfAnswer(kind, version);
  if (row != nullptr) decoder_.setTraits(row->keys);
  const std::uint8_t had = modes_;
  // Only modes not yet given are switched on: with paste on and a row of paste and keypad, just
  // the keypad is sent. Modes already given stay in modes_, so that modesOff takes them back too.
  const auto added = static_cast<std::uint8_t>((row != nullptr ? row->modes : mode::kPaste) & ~had);
  modes_ = static_cast<std::uint8_t>(had | added);
  // With the modes off, nothing is sent now; the next modesOn sends the widened set.
  if (on_ == 0 || added == 0) return;
  char bytes[kModeBytesSize];
  const int count = ::modesOn(added, false, bytes);
  add(out, bytes, count);
  if ((added & mode::kKitty) != 0) kittyPushed_ = true;
}

int TerminalTalk::sequenceWaitMs(long nowMs) const {
  if (!decoder_.replying() || !answerDue()) return kSequenceWaitMs;
  // With 1500 ms left the wait is 1500; with 20 left it is still the usual 50.
  const int left = waitLeftMs(nowMs);
  return left > kSequenceWaitMs ? left : kSequenceWaitMs;
}

bool TerminalTalk::readsAhead() const {
  return keysGoBack_ && answerDue() && (decoder_.replying() || tail_.inAnswer());
}

int TerminalTalk::waitLeftMs(long nowMs) const {
  const long left = answerBy_ - nowMs;
  if (left <= 0) return 0;
  // The upper limit holds even if the clock was set back after the question.
  return left > kAnswerWaitMs ? kAnswerWaitMs : static_cast<int>(left);
}

void TerminalTalk::end(long nowMs, TalkBytes& out) {
  if (state_ == State::kMute) return;
  // Noted before modesOff, which clears on_.
  forms_ = on_ != 0 && (modes_ & mode::kKeyForms) != 0;
  modesOff(out);
  if (forms_ && answers_) {
    add(out, kPrimaryQuery);
    // This makes 2 if the secondary answer came but the start's primary is still on its way; both
    // must then arrive before the state is kOver.
    primaryDue_ = primaryDue_ + 1;
    answerBy_ = nowMs + kAnswerWaitMs;
  }
  state_ = answerDue() ? State::kEnded : State::kOver;
}

void TerminalTalk::keep(std::uint8_t byte) {
  // Once the buffer is full, further keys are lost.
  if (shellCount_ < kShellSize) shell_[shellCount_++] = byte;
}

void TerminalTalk::keepSequence() {
  for (int i = 0; i < tail_.length(); ++i) keep(tail_.bytes()[i]);
  tail_.reset();
}

void TerminalTalk::hear(std::uint8_t byte) {
  switch (tail_.push(byte)) {
    case SequenceReader::Step::kMore:
      // Longer than any answer: the shell's, as it came.
      if (tail_.full()) keepSequence();
      return;
    case SequenceReader::Step::kByte:
      keep(byte);
      return;
    case SequenceReader::Step::kSequence:
      heard(tail_.sequence());
      return;
    // The byte does not continue what was held, so that goes to the shell first and the byte is
    // then read afresh, which keeps the order typed.
    case SequenceReader::Step::kAgain:
      keepSequence();
      hear(byte);
      return;
  }
}

void TerminalTalk::heard(const Sequence& s) {
  const int* p = s.parameters;
  const bool plain =
      s.introducer == Introducer::kCsi && s.plain() && s.count <= Sequence::kParameters;
  const bool pasteMark = plain && s.final == '~' && (p[0] == kPasteStart || p[0] == kPasteEnd);
  if (s.answer() || pasteMark) {
    // An answer, to the questions of the start or to the one of the end;
    // the paste marks were the programs' mode, not the shell's.
    if (s.prefixed) keep(kEscapeByte);
    // Only a primary answer counts down; a late secondary one is dropped without ending the wait.
    if (s.answer() && s.marker == '?' && primaryDue_ > 0) {
      primaryDue_ = primaryDue_ - 1;
      if (primaryDue_ == 0) state_ = State::kOver;
    }
    tail_.reset();
  } else if (forms_ && plain && s.final == 'u') {
    // The two forms order their numbers differently: here the code is first and the modifier
    // second, while the form below has the modifier second and the code third.
    plainKey(s, p[0], p[1]);
  } else if (forms_ && plain && s.final == '~' && p[0] == kOtherKey && s.count == 3) {
    plainKey(s, p[2], p[1]);
  } else if (forms_ && s.introducer == Introducer::kSs3 && s.bare) {
    plainKeypad(s);
  } else {
    keepSequence();
  }
}

void TerminalTalk::plainKeypad(const Sequence& s) {
  const std::uint8_t plain = keypadWithoutMode(s.final);
  if (plain == 0) {
    keepSequence();
    return;
  }
  tail_.reset();
  if (s.prefixed) keep(kEscapeByte);
  keep(plain);
}

// A key that kitty's protocol or modifyOtherKeys sent by its code, as the
// terminal sends it without them: Ctrl makes a control code of what has one,
// Alt is an ESC before it.
void TerminalTalk::plainKey(const Sequence& s, int code, int modifierParameter) {
  // Private use codes stand for keys without a character, so their sequence is passed on whole.
  const bool privateUse = code >= 0xE000 && code <= 0xF8FF;
  if (code <= 0 || code > 0x10FFFF || privateUse) {
    keepSequence();
    return;
  }
  tail_.reset();
  if (s.prefixed) keep(kEscapeByte);
  // A missing or zero parameter means no modifiers.
  const int modifiers = modifierParameter > 1 ? modifierParameter - 1 : 0;
  if ((modifiers & kCtrlBit) != 0) {
    if (code >= '@' && code <= '~') {
      // Ctrl+c arrives as 99, 0x63, and becomes 3. Characters outside these ranges, such as
      // digits, have no control code here and stay as they are.
      code &= 0x1F;
    } else if (code == ' ') {
      code = 0;
    } else if (code == '?') {
      code = 0x7F;
    }
  }
  // The ESC must precede the character: Alt+a becomes ESC and then 'a'.
  if ((modifiers & kAltBit) != 0) keep(kEscapeByte);
  char utf8[kUtf8Longest];
  const int length = utf8Encode(static_cast<std::uint32_t>(code), utf8);
  for (int i = 0; i < length; ++i) keep(static_cast<std::uint8_t>(utf8[i]));
}

// Clearing primaryDue_ makes answerDue false, so nobody goes on waiting for an answer that did not
// come.
void TerminalTalk::giveUp() {
  if (tail_.inside()) keepSequence();
  primaryDue_ = 0;
  state_ = State::kOver;
}
