// Two ways in. Any bytes, during the entry and after it, at any terminal and
// any time: the talk stays in bounds, writes only whole mode bytes and
// questions, and ends with nothing due. Or text without ESC with answers cut
// in anywhere after the entry: the shell gets the text, whole and in order.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>

#include "console/posix/terminal_talk.h"

namespace {

const char* const kTerms[] = {nullptr, "xterm",  "xterm-kitty", "foot", "Eterm",
                              "dumb",  "screen", "putty",       "rxvt"};
const char* const kAnswers[] = {
    "\x1b[>41;379;0c",  "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c",
    "\x1b[>1;4000;26c", "\x1b[?62;c",
    "\x1b[>64;0;0c",    "\x1b[?1;2c",
    "\x1b[>0;136;0c",
};

void anyBytes(FuzzedDataProvider& data) {
  TalkStart start;
  start.term = data.PickValueInArray(kTerms);
  start.insideTmux = data.ConsumeBool();
  start.erase = 0x7F;
  TerminalTalk talk;
  talk.begin(start);
  const bool screenIsKeyboard = data.ConsumeBool();
  talk.settle(screenIsKeyboard, data.ConsumeBool());
  long now = 0;
  TalkBytes out;
  talk.modesOn(out);
  talk.ask(data.ConsumeBool(), now, out);
  const std::string entry = data.ConsumeRandomLengthString(512);
  for (const char byte : entry) {
    now += data.ConsumeIntegralInRange<long>(0, 100);
    TalkBytes added;
    talk.push(static_cast<std::uint8_t>(byte), added);
    if (talk.sequenceWaitMs(now) < kSequenceWaitMs) std::abort();
    if (data.ConsumeBool()) talk.timeOut();
    while (talk.hasKey()) talk.takeKey();
  }
  TalkBytes end;
  talk.end(now, end);
  if (talk.waitLeftMs(now) > kAnswerWaitMs) std::abort();
  for (const char byte : data.ConsumeRemainingBytesAsString()) {
    talk.hear(static_cast<std::uint8_t>(byte));
  }
  talk.giveUp();
  if (talk.answerDue() || talk.shellKeyCount() < 0) std::abort();
}

void textAmidAnswers(FuzzedDataProvider& data) {
  TalkStart start;
  start.term = "xterm";
  start.erase = 0x7F;
  TerminalTalk talk;
  talk.begin(start);
  talk.settle(true, true);
  TalkBytes out;
  talk.modesOn(out);
  talk.ask(false, 0, out);
  TalkBytes end;
  talk.end(0, end);
  std::string text;
  while (data.remaining_bytes() > 0 && text.size() < 2048) {
    if (data.ConsumeBool()) {
      for (const char* byte = data.PickValueInArray(kAnswers); *byte != '\0'; ++byte) {
        talk.hear(static_cast<std::uint8_t>(*byte));
      }
      continue;
    }
    auto byte = data.ConsumeIntegral<std::uint8_t>();
    if (byte == 0x1B) byte = 'x';
    text += static_cast<char>(byte);
    talk.hear(byte);
  }
  talk.giveUp();
  const std::string shell(reinterpret_cast<const char*>(talk.shellKeys()),
                          static_cast<std::size_t>(talk.shellKeyCount()));
  if (shell != text) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  if (data.ConsumeBool()) {
    anyBytes(data);
  } else {
    textAmidAnswers(data);
  }
  return 0;
}
