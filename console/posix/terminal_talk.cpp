#include "console/posix/terminal_talk.h"

namespace {

constexpr std::uint8_t kEscape = 0x1B;
constexpr int kPasteStart = 200;
constexpr int kPasteEnd = 201;
// xterm's modifyOtherKeys form: ESC [ 27 ; modifiers ; code ~
constexpr int kOtherKey = 27;

void add(TalkBytes& out, const char* bytes, int count) {
  for (int i = 0; i < count && out.count < static_cast<int>(sizeof out.bytes); ++i) {
    out.bytes[out.count++] = bytes[i];
  }
}

template <std::size_t N>
void add(TalkBytes& out, const char (&text)[N]) {
  add(out, text, static_cast<int>(N - 1));
}

// What the application keypad sends after ESC O, and the key it is without
// that mode; 0 for none.
std::uint8_t plainKeypad(std::uint8_t final) {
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
    case ' ':
      return ' ';
    default:
      return 0;
  }
}

}  // namespace

void TerminalTalk::begin(const TalkStart& start) {
  keysGoBack_ = start.keysGoBack;
  if (!start.screenIsKeyboard || asksNothing(start.term)) {
    state_ = State::kMute;
    return;
  }
  const TermModes byTerm = modesOfTerm(start.term, start.insideTmux);
  std::uint8_t given = byTerm.known ? byTerm.modes : mode::kPaste;
  // A key typed for the shell just after the entry may still come in a
  // mode's form; only where it can be read and put back as it would have
  // come are such modes worth having.
  if (!keysGoBack_) given = static_cast<std::uint8_t>(given & ~mode::kKeyForms);
  modes_ = given;
  named_ = byTerm.known;
  answers_ = byTerm.answers;
  state_ = State::kTold;
}

void TerminalTalk::ask(bool keysWaiting, long nowMs, TalkBytes& out) {
  if (state_ != State::kTold || named_ || !keysGoBack_ || keysWaiting) return;
  add(out, kAttributeQueries);
  state_ = State::kAsked;
  primaryDue_ = 1;
  answerBy_ = nowMs + kAnswerWaitMs;
}

void TerminalTalk::modesOn(TalkBytes& out) {
  const std::uint8_t given = modes_;
  if (given == 0) return;
  char bytes[kModeBytesSize];
  const int count = ::modesOn(given, kittyPushed_, bytes);
  add(out, bytes, count);
  on_ = 1;
  if ((given & mode::kKitty) != 0) kittyPushed_ = true;
}

void TerminalTalk::modesOff(TalkBytes& out) {
  if (on_ == 0) return;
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

void TerminalTalk::named(int kind, int version, TalkBytes& out) {
  answers_ = true;
  secondary_ = true;
  kind_ = kind;
  version_ = version;
  const std::uint8_t sends = keysOfTerminal(kind, version);
  if (sends != 0) decoder_.setTerminalKind(sends);
  const std::uint8_t had = modes_;
  const auto added = static_cast<std::uint8_t>(modesOfTerminal(kind, version) & ~had);
  modes_ = static_cast<std::uint8_t>(had | added);
  if (on_ == 0 || added == 0) return;
  char bytes[kModeBytesSize];
  const int count = ::modesOn(added, false, bytes);
  add(out, bytes, count);
  if ((added & mode::kKitty) != 0) kittyPushed_ = true;
}

void TerminalTalk::push(std::uint8_t byte, TalkBytes& out) {
  decoder_.push(byte);
  if (!decoder_.answerEnded()) return;
  int kind = 0;
  int version = 0;
  if (decoder_.takeSecondaryAnswer(kind, version) && state_ == State::kAsked) {
    state_ = State::kNamed;
    named(kind, version, out);
  }
  if (primaryDue_ > 0 && decoder_.primaryAnswered()) {
    answers_ = true;
    primaryDue_ = 0;
    state_ = State::kAnswered;
  }
}

int TerminalTalk::sequenceWaitMs(long nowMs) const {
  if (!decoder_.replying() || !answerDue()) return kSequenceWaitMs;
  const int left = waitLeftMs(nowMs);
  return left > kSequenceWaitMs ? left : kSequenceWaitMs;
}

bool TerminalTalk::readsAhead() const {
  const bool inAnswer = tail_ == Tail::kCsi && (marker_ == '>' || marker_ == '?');
  return keysGoBack_ && answerDue() && (decoder_.replying() || inAnswer);
}

bool TerminalTalk::answerDue() const {
  return primaryDue_ > 0;
}

int TerminalTalk::waitLeftMs(long nowMs) const {
  const long left = answerBy_ - nowMs;
  if (left <= 0) return 0;
  return left > kAnswerWaitMs ? kAnswerWaitMs : static_cast<int>(left);
}

void TerminalTalk::end(long nowMs, TalkBytes& out) {
  if (state_ == State::kMute) return;
  forms_ = on_ != 0 && (modes_ & mode::kKeyForms) != 0;
  modesOff(out);
  if (forms_ && answers_) {
    add(out, kPrimaryQuery);
    primaryDue_ = primaryDue_ + 1;
    answerBy_ = nowMs + kAnswerWaitMs;
    state_ = State::kFenced;
  } else if (primaryDue_ == 0) {
    state_ = State::kOver;
  }
}

void TerminalTalk::keep(std::uint8_t byte) {
  if (shellCount_ < kShellSize) shell_[shellCount_++] = byte;
}

void TerminalTalk::keepSequence() {
  for (int i = 0; i < sequenceLength_; ++i) keep(sequence_[i]);
  sequenceLength_ = 0;
  tail_ = Tail::kGround;
}

void TerminalTalk::hear(std::uint8_t byte) {
  if (tail_ == Tail::kGround) {
    if (byte != kEscape) {
      keep(byte);
      return;
    }
    sequence_[0] = byte;
    sequenceLength_ = 1;
    tail_ = Tail::kEscape;
    return;
  }
  if (sequenceLength_ == kSequenceSize) keepSequence();
  if (tail_ == Tail::kGround) {
    hear(byte);
    return;
  }
  sequence_[sequenceLength_++] = byte;
  switch (tail_) {
    case Tail::kEscape:
      if (byte == '[') {
        tail_ = Tail::kCsi;
        parameters_[0] = parameters_[1] = parameters_[2] = 0;
        parameterCount_ = 0;
        marker_ = 0;
        odd_ = false;
      } else if (byte == 'O') {
        tail_ = Tail::kSs3;
      } else if (byte == kEscape) {
        // The first ESC was the Escape key or Alt; this one starts anew.
        sequenceLength_ = 1;
        keep(kEscape);
      } else {
        keepSequence();
      }
      break;
    case Tail::kCsi:
      if (byte >= '0' && byte <= '9') {
        if (parameterCount_ == 0) parameterCount_ = 1;
        if (parameterCount_ <= kParameters) {
          int& parameter = parameters_[parameterCount_ - 1];
          if (parameter < 0x110000) parameter = parameter * 10 + (byte - '0');
        }
      } else if (byte == ';') {
        parameterCount_ = (parameterCount_ == 0 ? 1 : parameterCount_) + 1;
        if (parameterCount_ > kParameters) odd_ = true;
      } else if (byte >= '<' && byte <= '?' && sequenceLength_ == 3) {
        marker_ = byte;
      } else if (byte >= 0x20 && byte <= 0x3F) {
        odd_ = true;
      } else if (byte >= 0x40 && byte <= 0x7E) {
        tailCsi(byte);
      } else {
        keepSequence();
      }
      break;
    case Tail::kSs3:
      if (byte < '0' || byte > '9') tailSs3(byte);
      break;
    case Tail::kGround:
      break;
  }
}

void TerminalTalk::tailCsi(std::uint8_t final) {
  if (final == 'c' && (marker_ == '>' || marker_ == '?')) {
    // An answer, to the questions of the start or to the one of the end.
    if (marker_ == '?' && primaryDue_ > 0) {
      primaryDue_ = primaryDue_ - 1;
      if (primaryDue_ == 0) state_ = State::kOver;
    }
    sequenceLength_ = 0;
    tail_ = Tail::kGround;
    return;
  }
  const bool plain = marker_ == 0 && !odd_;
  if (plain && final == '~' && (parameters_[0] == kPasteStart || parameters_[0] == kPasteEnd)) {
    // The paste marks were the programs' mode, not the shell's.
    sequenceLength_ = 0;
    tail_ = Tail::kGround;
    return;
  }
  if (forms_ && plain && final == 'u') {
    plainKey(parameters_[0], parameters_[1]);
  } else if (forms_ && plain && final == '~' && parameters_[0] == kOtherKey &&
             parameterCount_ == 3) {
    plainKey(parameters_[2], parameters_[1]);
  } else {
    keepSequence();
  }
}

void TerminalTalk::tailSs3(std::uint8_t byte) {
  const std::uint8_t plain = sequenceLength_ == 3 ? plainKeypad(byte) : std::uint8_t{0};
  if (!forms_ || plain == 0) {
    keepSequence();
    return;
  }
  sequenceLength_ = 0;
  tail_ = Tail::kGround;
  keep(plain);
}

// A key that kitty's protocol or modifyOtherKeys sent by its code, as the
// terminal sends it without them: Ctrl makes a control code of what has one,
// Alt is an ESC before it.
void TerminalTalk::plainKey(int code, int modifierParameter) {
  const bool privateUse = code >= 0xE000 && code <= 0xF8FF;
  if (code <= 0 || code > 0x10FFFF || privateUse) {
    keepSequence();
    return;
  }
  sequenceLength_ = 0;
  tail_ = Tail::kGround;
  const int modifiers = modifierParameter > 1 ? modifierParameter - 1 : 0;
  if ((modifiers & 4) != 0) {
    if (code >= '@' && code <= '~') {
      code &= 0x1F;
    } else if (code == ' ') {
      code = 0;
    } else if (code == '?') {
      code = 0x7F;
    }
  }
  if ((modifiers & 2) != 0) keep(kEscape);
  if (code < 0x80) {
    keep(static_cast<std::uint8_t>(code));
    return;
  }
  char utf8[4];
  int length = 0;
  if (code < 0x800) {
    utf8[length++] = static_cast<char>(0xC0 | (code >> 6));
  } else {
    if (code < 0x10000) {
      utf8[length++] = static_cast<char>(0xE0 | (code >> 12));
    } else {
      utf8[length++] = static_cast<char>(0xF0 | (code >> 18));
      utf8[length++] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    }
    utf8[length++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  }
  utf8[length++] = static_cast<char>(0x80 | (code & 0x3F));
  for (int i = 0; i < length; ++i) keep(static_cast<std::uint8_t>(utf8[i]));
}

void TerminalTalk::giveUp() {
  keepSequence();
  primaryDue_ = 0;
  state_ = State::kOver;
}
