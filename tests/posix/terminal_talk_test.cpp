// The conversation with the terminal, without one: what goes out at the
// start, what an answer adds, what the end gives back and asks, and what of
// the bytes that come after the entry is left for the shell.
#include "console/posix/terminal_talk.h"

#include <gtest/gtest.h>

#include <string>

#include "terminal_bytes.h"

namespace {

using State = TerminalTalk::State;

using namespace bytes;
const std::string kXtermAnswers = kXtermSecondary + kXtermPrimary;
const std::string kKittyAnswers = kKittySecondary + kKittyPrimary;
// The answers as foot 1.13.1 and mosh gave them.
const std::string kFootAnswers = "\x1b[>1;011301;0c\x1b[?62;4;22c";
const std::string kMoshAnswers = "\x1b[>1;10;0c\x1b[?62c";

std::string text(const TalkBytes& bytes) {
  return std::string(bytes.bytes, static_cast<std::size_t>(bytes.count));
}

// A talk at a terminal that is the keyboard's own and takes keys back,
// unless a row says otherwise.
struct Setting {
  const char* term;
  bool keysGoBack = true;
  bool keysWaiting = false;
  bool insideTmux = false;
  bool screenIsKeyboard = true;
};

struct Talk {
  TerminalTalk talk;
  long now = 0;

  // What goes out before the prompt: the modes, then any question.
  std::string start(const Setting& setting) {
    TalkStart start;
    start.term = setting.term;
    start.insideTmux = setting.insideTmux;
    start.erase = 0x7F;
    talk.begin(start);
    talk.settle(setting.screenIsKeyboard, setting.keysGoBack);
    TalkBytes bytes;
    talk.modesOn(bytes);
    talk.ask(setting.keysWaiting, now, bytes);
    return text(bytes);
  }
  // Bytes during the entry: what goes out because of them, and the keys.
  std::string push(const std::string& bytes, std::string* keys = nullptr) {
    TalkBytes out;
    for (const char byte : bytes) {
      talk.push(static_cast<std::uint8_t>(byte), out);
      while (talk.hasKey()) {
        const std::uint8_t key = talk.takeKey();
        if (keys != nullptr) keys->push_back(static_cast<char>(key));
      }
    }
    return text(out);
  }
  std::string end() {
    TalkBytes out;
    talk.end(now, out);
    return text(out);
  }
  std::string hear(const std::string& bytes) {
    for (const char byte : bytes) talk.hear(static_cast<std::uint8_t>(byte));
    return shell();
  }
  std::string shell() const {
    return std::string(reinterpret_cast<const char*>(talk.shellKeys()),
                       static_cast<std::size_t>(talk.shellKeyCount()));
  }
};

// What is written before the prompt. Nothing at all where TERM rules the
// terminal out or the screen is another terminal; bracketed paste wherever
// else, asked or not; the questions only where TERM does not already tell,
// nothing waits to be read and keys could be put back; the modes that change
// how keys come only where keys can be put back.
TEST(TerminalTalk, WhatTheStartWrites) {
  struct Row {
    const char* name;
    Setting setting;
    std::string written;
    State state;
  };
  const Row rows[] = {
      {"TERM unset", {nullptr}, "", State::kMute},
      {"TERM empty", {""}, "", State::kMute},
      {"dumb", {"dumb"}, "", State::kMute},
      {"the Linux console", {"linux"}, "", State::kMute},
      {"Emacs's term", {"eterm-color"}, "", State::kMute},
      {"screen on another terminal", {"xterm", true, false, false, false}, "", State::kMute},
      {"xterm", {"xterm"}, kPasteOn + kQuestions, State::kAsked},
      {"xterm-256color", {"xterm-256color"}, kPasteOn + kQuestions, State::kAsked},
      {"a TERM no table knows", {"wezterm"}, kPasteOn + kQuestions, State::kAsked},
      {"keys typed ahead", {"xterm", true, true}, kPasteOn, State::kTold},
      {"keys cannot go back", {"xterm", false}, kPasteOn, State::kTold},
      {"kitty", {"xterm-kitty"}, kPasteOn + kKeypadOn + kKittyPush, State::kTold},
      {"kitty, keys cannot go back", {"xterm-kitty", false}, kPasteOn, State::kTold},
      {"foot", {"foot"}, kPasteOn + kKittyPush, State::kTold},
      {"foot-extra", {"foot-extra"}, kPasteOn + kKittyPush, State::kTold},
      {"st", {"st-256color"}, kPasteOn + kKeypadOn, State::kTold},
      {"tmux", {"tmux-256color"}, kPasteOn + kKeypadOn + kOtherKeysOn, State::kTold},
      {"tmux as screen",
       {"screen", true, false, true},
       kPasteOn + kKeypadOn + kOtherKeysOn,
       State::kTold},
      {"GNU screen", {"screen"}, kPasteOn + kKeypadOn, State::kTold},
      {"rxvt-unicode", {"rxvt-unicode-256color"}, kPasteOn + kKeypadOn, State::kTold},
      {"Eterm", {"Eterm"}, kPasteOn + kKeypadOn, State::kTold},
      {"alacritty", {"alacritty"}, kPasteOn + kKeypadOn, State::kTold},
      {"mlterm", {"mlterm"}, kPasteOn + kKeypadOn + kOtherKeysOn + kKittyPush, State::kTold},
      {"stterm is not st", {"stterm-256color"}, kPasteOn + kQuestions, State::kAsked},
      {"PuTTY", {"putty-256color"}, kPasteOn, State::kTold},
      {"rxvt: its keys by TERM, its modes asked", {"rxvt"}, kPasteOn + kQuestions, State::kAsked},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Talk talk;
    EXPECT_EQ(talk.start(row.setting), row.written);
    EXPECT_EQ(talk.talk.state(), row.state);
    EXPECT_EQ(talk.talk.answerDue(), row.state == State::kAsked);
  }
}

// What an answer adds to bracketed paste, which is on already: each row is a
// terminal typed into for real (tests/posix/terminal_keys.txt), or one whose
// answer no table holds.
TEST(TerminalTalk, WhatAnAnswerAdds) {
  struct Row {
    const char* name;
    std::string answers;
    std::string added;
  };
  const Row rows[] = {
      {"xterm 379", kXtermAnswers, kKeypadOn + kOtherKeysOn},
      {"kitty 0.26.5", kKittyAnswers, kKeypadOn + kKittyPush},
      {"foot 1.13.1", kFootAnswers, kKittyPush},
      {"konsole 22.12", "\x1b[>1;115;0c\x1b[?62;c", kKeypadOn},
      {"qterminal 1.2", "\x1b[>0;115;0c\x1b[?62;c", kKeypadOn},
      {"alacritty 0.11", "\x1b[>0;1700;1c\x1b[?6c", kKeypadOn},
      {"mlterm 3.9", "\x1b[>24;279;0c\x1b[?63;1;2;3;4;7;29c",
       kKeypadOn + kOtherKeysOn + kKittyPush},
      {"terminology 1.13", "\x1b[>61;337;0c\x1b[?64;1;9;15;18;21;22c", kKeypadOn},
      {"zutty 0.14", "\x1b[>64;0;0c\x1b[?1;2c", kKeypadOn + kOtherKeysOn},
      {"VTE 0.70", "\x1b[>65;7006;1c\x1b[?65;1;9c", kKeypadOn},
      {"GNU screen 4.9", "\x1b[>83;40900;0c\x1b[?1;2c", kKeypadOn},
      {"tmux 3.3a", "\x1b[>84;0;0c\x1b[?1;2c", kKeypadOn + kOtherKeysOn},
      {"rxvt-unicode 9.30", "\x1b[>85;95;0c\x1b[?1;2c", kKeypadOn},
      {"PuTTY 0.78, whose keypad mode sends F1..F4", "\x1b[>0;136;0c\x1b[?6c", ""},
      {"kitty's kind, another version", "\x1b[>1;4001;0c\x1b[?62;c", ""},
      {"kind 0, a version no terminal typed into gave", "\x1b[>0;10;1c\x1b[?61;6;7c", ""},
      {"mosh", kMoshAnswers, ""},
      {"no table's", "\x1b[>77;1;0c\x1b[?62c", ""},
      {"the primary alone", "\x1b[?1;2c", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Talk talk;
    ASSERT_EQ(talk.start({"xterm-256color"}), kPasteOn + kQuestions);
    std::string keys;
    EXPECT_EQ(talk.push(row.answers, &keys), row.added);
    EXPECT_EQ(keys, "") << "answers are no keys";
    EXPECT_EQ(talk.talk.state(), State::kAnswered);
    EXPECT_FALSE(talk.talk.answerDue());
  }
}

// The modes are asked once: answers that come again, or that nobody asked
// for, add nothing.
TEST(TerminalTalk, ModesAreAskedOnce) {
  Talk asked;
  asked.start({"xterm"});
  EXPECT_EQ(asked.push(kXtermAnswers), kKeypadOn + kOtherKeysOn);
  EXPECT_EQ(asked.push(kXtermAnswers + kKittyAnswers), "");
  Talk told;
  told.start({"st-256color"});
  EXPECT_EQ(told.push(kXtermAnswers + "a"), "");
  EXPECT_EQ(told.talk.state(), State::kTold);
}

// zutty sends rxvt's keypad: once it has answered, ESC O p is its 0 with
// Num Lock off, that is Insert, not the digit.
TEST(TerminalTalk, AnAnswerTellsTheKeys) {
  Talk xterm;
  xterm.start({"xterm-256color"});
  std::string keys;
  xterm.push(kXtermAnswers + "\x1bOp", &keys);
  EXPECT_EQ(keys, "0");
  Talk zutty;
  zutty.start({"xterm-256color"});
  keys.clear();
  zutty.push("\x1b[>64;0;0c\x1b[?1;2c\x1bOp", &keys);
  EXPECT_EQ(keys, std::string("\0R", 2));
  // PuTTY's Ctrl+Up is SS3's A, once it has answered.
  Talk putty;
  putty.start({"xterm"});
  keys.clear();
  putty.push("\x1b[>0;136;0c\x1b[?6c\x1bOA\x1b[A", &keys);
  EXPECT_EQ(keys, std::string("\0\x8D\0H", 4));
}

// The end gives every mode back; where keys may have come in a mode's form
// and the terminal answers, the primary question follows, and every key up
// to its answer is the shell's, in the form it would have had.
TEST(TerminalTalk, WhatTheEndWrites) {
  struct Row {
    const char* name;
    Setting setting;
    std::string answers;  // during the entry
    std::string written;
    bool due;
  };
  const Row rows[] = {
      {"xterm, answered",
       {"xterm"},
       kXtermAnswers,
       kPasteOff + kKeypadOff + kOtherKeysOff + kPrimary,
       true},
      {"kitty, told by TERM",
       {"xterm-kitty"},
       "",
       kPasteOff + kKeypadOff + kKittyPop + kPrimary,
       true},
      {"Eterm, which answers nothing", {"Eterm"}, "", kPasteOff + kKeypadOff, false},
      {"mosh, paste alone", {"xterm"}, kMoshAnswers, kPasteOff, false},
      {"xterm, not answered yet", {"xterm"}, "", kPasteOff, true},
      {"xterm, secondary answer only",
       {"xterm"},
       "\x1b[>41;379;0c",
       kPasteOff + kKeypadOff + kOtherKeysOff + kPrimary,
       true},
      {"keys cannot go back", {"xterm-kitty", false}, "", kPasteOff, false},
      {"dumb", {"dumb"}, "", "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Talk talk;
    talk.start(row.setting);
    talk.push(row.answers);
    EXPECT_EQ(talk.end(), row.written);
    EXPECT_EQ(talk.talk.answerDue(), row.due);
  }
}

// After the end: answers are dropped wherever they come, and stop the wait
// once the last one due is in; everything else is the shell's.
TEST(TerminalTalk, AnswersAfterTheEndAreDropped) {
  Talk late;
  late.start({"xterm"});
  late.push("fr");
  late.end();
  EXPECT_EQ(late.hear("ed\r"), "ed\r") << "keys typed ahead of the answer";
  EXPECT_TRUE(late.talk.answerDue());
  EXPECT_EQ(late.hear("\x1b[>41;379;0c"), "ed\r");
  EXPECT_TRUE(late.talk.answerDue());
  EXPECT_EQ(late.hear("echo hi\r" + kXtermPrimary), "ed\recho hi\r");
  EXPECT_FALSE(late.talk.answerDue());
  EXPECT_EQ(late.talk.state(), State::kOver);

  // The start's answers still due, then the end's own: two primary answers.
  Talk both;
  both.start({"xterm"});
  both.push("\x1b[>41;379;0c");
  both.end();
  both.hear("ls" + kXtermPrimary);
  EXPECT_TRUE(both.talk.answerDue());
  EXPECT_EQ(both.hear("\r" + kXtermPrimary), "ls\r");
  EXPECT_FALSE(both.talk.answerDue());
}

// Keys typed for the shell before the terminal took the modes back came in
// their forms; the shell gets them as the terminal sends them without.
TEST(TerminalTalk, KeysInTheModesFormsGoBackPlain) {
  struct Row {
    const char* name;
    std::string heard;
    std::string shell;
  };
  const Row rows[] = {
      {"Ctrl+J, modifyOtherKeys", "\x1b[27;5;106~", "\n"},
      {"Ctrl+J, kitty", "\x1b[106;5u", "\n"},
      {"Ctrl+Shift+A, modifyOtherKeys", "\x1b[27;6;65~", "\x01"},
      {"Shift+A, modifyOtherKeys: Shift is no Ctrl", "\x1b[27;2;65~", "A"},
      {"Shift+Space, kitty", "\x1b[32;2u", " "},
      {"more than three parameters, as it comes", "\x1b[27;5;65;1~", "\x1b[27;5;65;1~"},
      {"Ctrl+Space", "\x1b[32;5u", std::string(1, '\0')},
      {"Ctrl+?", "\x1b[27;5;63~", "\x7f"},
      {"Escape, kitty", "\x1b[27u", "\x1b"},
      {"Alt+a, kitty", "\x1b[97;3u",
       "\x1b"
       "a"},
      {"Ctrl+Alt+x", "\x1b[120;7u", "\x1b\x18"},
      {"Ctrl+Enter", "\x1b[27;5;13~", "\r"},
      {"Alt+é", "\x1b[233;3u", "\x1b\xc3\xa9"},
      {"Ctrl+€", "\x1b[8364;5u", "\xe2\x82\xac"},
      {"U+1F600", "\x1b[128512u", "\xf0\x9f\x98\x80"},
      {"U+0800, three bytes", "\x1b[2048u", "\xe0\xa0\x80"},
      {"U+10FFFF, the last code point", "\x1b[1114111u", "\xf4\x8f\xbf\xbf"},
      {"past the last code point, as it comes", "\x1b[1114112u", "\x1b[1114112u"},
      {"U+F8FF, private use, as it comes", "\x1b[63743u", "\x1b[63743u"},
      {"U+F900, a character again", "\x1b[63744u", "\xef\xa4\x80"},
      {"KP_Enter", "\x1bOM", "\r"},
      {"KP_0 and KP_9", "\x1bOp\x1bOy", "09"},
      {"KP operators", "\x1bOj\x1bOk\x1bOl\x1bOm\x1bOn\x1bOo", "*+,-./"},
      {"KP_Equal", "\x1bOX", "="},
      {"an arrow, as it comes", "\x1b[A", "\x1b[A"},
      {"F1, as it comes", "\x1bOP", "\x1bOP"},
      {"Shift+F5, as it comes", "\x1b[15;2~", "\x1b[15;2~"},
      {"kitty's keypad code, as it comes", "\x1b[57399u", "\x1b[57399u"},
      {"a sub-parameter, as it comes", "\x1b[97:65;2u", "\x1b[97:65;2u"},
      {"a mouse report, as it comes", "\x1b[<0;3;4M", "\x1b[<0;3;4M"},
      {"Alt+Escape", "\x1b\x1b", "\x1b\x1b"},
      {"Alt+x", "\x1bx", "\x1bx"},
      {"a paste, unmarked", "\x1b[200~ls\r\x1b[201~", "ls\r"},
      {"text", "echo hi\r", "echo hi\r"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Talk talk;
    talk.start({"xterm"});
    talk.push(kXtermAnswers);
    talk.end();
    talk.hear(row.heard);
    talk.talk.giveUp();
    EXPECT_EQ(talk.shell(), row.shell);
  }
}

// The shell's keys are kept up to the size of the terminal's own input
// queue, and a sequence longer than any answer goes to the shell as it came.
TEST(TerminalTalk, WhatIsKeptForTheShellIsBounded) {
  Talk full;
  full.start({"xterm"});
  full.end();
  std::string typed;
  for (int i = 0; i < 5000; ++i) typed += static_cast<char>('a' + i % 26);
  EXPECT_EQ(full.hear(typed), typed.substr(0, 4096));

  Talk longSequence;
  longSequence.start({"xterm"});
  longSequence.push(kXtermAnswers);
  longSequence.end();
  const std::string sequence = "\x1b[" + std::string(300, '1') + "~";
  EXPECT_EQ(longSequence.hear(sequence + "ok"), sequence + "ok");
}

// Where no mode changed the keys' forms, they go back as they came.
TEST(TerminalTalk, KeysGoBackAsTheyCameWithoutForms) {
  Talk talk;
  talk.start({"xterm"});
  talk.end();
  talk.hear("\x1bOM\x1b[106;5u");
  EXPECT_EQ(talk.shell(), "\x1bOM\x1b[106;5u");
}

// Given up on, a sequence that has begun is the shell's as it came.
TEST(TerminalTalk, AHalfReadSequenceIsKeptWhole) {
  Talk talk;
  talk.start({"xterm"});
  talk.push(kXtermAnswers);
  talk.end();
  talk.hear("x\x1b[27;5");
  EXPECT_EQ(talk.shell(), "x");
  talk.talk.giveUp();
  EXPECT_EQ(talk.shell(), "x\x1b[27;5");
  EXPECT_FALSE(talk.talk.answerDue());
}

// Inside an answer that is due, the rest is waited for as long as the answer
// may take, since a slow link may split it; elsewhere a lone ESC is the
// Escape key after the usual wait. An answer's bytes are read several at once.
TEST(TerminalTalk, ASplitAnswerIsWaitedFor) {
  Talk talk;
  talk.start({"xterm"});
  talk.now = 300;
  EXPECT_FALSE(talk.talk.readsAhead());
  talk.push("\x1b");
  EXPECT_EQ(talk.talk.sequenceWaitMs(talk.now), kSequenceWaitMs);
  EXPECT_FALSE(talk.talk.readsAhead());
  std::string keys;
  talk.push("[>41;37", &keys);
  EXPECT_EQ(talk.talk.sequenceWaitMs(talk.now), kAnswerWaitMs - 300);
  EXPECT_TRUE(talk.talk.readsAhead());
  talk.now = kAnswerWaitMs - 10;
  EXPECT_EQ(talk.talk.sequenceWaitMs(talk.now), kSequenceWaitMs);
  talk.push("9;0c" + kXtermPrimary + "a", &keys);
  EXPECT_EQ(keys, "a");
  EXPECT_FALSE(talk.talk.readsAhead());

  // Where keys cannot go back, nothing is asked, and nothing is read ahead.
  Talk refused;
  refused.start({"xterm", false});
  refused.push("\x1b[>41;");
  EXPECT_EQ(refused.talk.sequenceWaitMs(0), kSequenceWaitMs);
  EXPECT_FALSE(refused.talk.readsAhead());
}

// Where the start's bytes never went out, the end gives nothing back and
// waits for no answer.
TEST(TerminalTalk, WhatNeverWentOutIsNotGivenBack) {
  Talk talk;
  talk.start({"xterm"});
  talk.talk.unsent();
  EXPECT_EQ(talk.end(), "");
  EXPECT_FALSE(talk.talk.answerDue());
}

// A stop gives the modes back and a continue asks them again; after a stop
// that could not be caught, kitty's flags are set, not pushed once more.
TEST(TerminalTalk, StopAndContinue) {
  Talk talk;
  talk.start({"xterm-kitty"});
  TalkBytes again;
  talk.talk.modesOn(again);
  EXPECT_EQ(text(again), kPasteOn + kKeypadOn + kKittySet) << "uncaught stop";
  TalkBytes off;
  talk.talk.modesOff(off);
  EXPECT_EQ(text(off), kPasteOff + kKeypadOff + kKittyPop);
  TalkBytes twice;
  talk.talk.modesOff(twice);
  EXPECT_EQ(text(twice), "") << "given back once";
  TalkBytes on;
  talk.talk.modesOn(on);
  EXPECT_EQ(text(on), kPasteOn + kKeypadOn + kKittyPush);
}

}  // namespace
