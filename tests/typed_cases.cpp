#include "typed_cases.h"

std::vector<std::string> characterKeys(const std::string& text) {
  std::vector<std::string> keys;
  for (char c : text) keys.emplace_back(1, c);
  return keys;
}

namespace {

std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<TypedCase> encoderCases() {
  std::vector<TypedCase> cases;
  cases.push_back({"letters and Enter", Program::kEncoder, join(characterKeys("fred"), {"Enter"}),
                   encoderOutput("fred ", kFredMangle), ""});
  // Each key that ends the entry is encoded as a space, except Ctrl+S; the
  // key typed after it is the command line's.
  struct Ending {
    const char* key;
    const char* pair;
  };
  const Ending endings[] = {
      {"Enter", "CA"},  {"Backspace", "CA"}, {"Tab", "CA"},    {"Ctrl+C", "CA"}, {"Ctrl+J", "CA"},
      {"Ctrl+S", "BD"}, {"Up", "CA"},        {"KP_Up", "CA"},  {"Delete", "CA"}, {"F1", "CA"},
      {"F12", "CA"},    {"Alt+B", "CA"},     {"Ctrl+@", "CA"}, {"é", "CA"},
  };
  for (const Ending& ending : endings) {
    cases.push_back({std::string(ending.key) + " ends the entry",
                     Program::kEncoder,
                     {"a", "b", ending.key, "x"},
                     encoderOutput("ab ", "EBEC" + std::string(ending.pair) + blankPairs(13)),
                     "x"});
  }
  // Its scan code is taken with it even before any name key.
  cases.push_back({"Up as the first key ends the entry",
                   Program::kEncoder,
                   {"Up", "x"},
                   encoderOutput(" ", blankPairs(16)),
                   "x"});
  cases.push_back({"Escape and Ctrl+Z are name characters",
                   Program::kEncoder,
                   {"a", "Escape", "Ctrl+Z", "b", "Enter"},
                   encoderOutput("a\x1b\x1a"
                                 "b ",
                                 "EBBLBKEC" + blankPairs(12)),
                   ""});
  cases.push_back({"the 16th letter stays for the command line", Program::kEncoder,
                   characterKeys("ABCDEFGHIJKLMNOP"),
                   encoderOutput("ABCDEFGHIJKLMNO", "EBECEDEEEFEGEHEIEJEKELEMENEOEPCA"), "P"});
  return cases;
}

std::vector<TypedCase> decoderCases() {
  const std::string spaces13(13, ' ');
  std::vector<TypedCase> cases;
  cases.push_back({"a mangle typed in lower case", Program::kDecoder,
                   characterKeys("egfcefee" + std::string("cacacacacacacacacacacaca")),
                   decoderOutput(kFredMangle, "FRED" + std::string(12, ' ')) + kServerLine, ""});
  // By the formula: (13, 27) gives 9Ah, (8, 9) 38h, (3, 19) F2h.
  cases.push_back({"Enter, Escape, Backspace, Tab, Ctrl+C and Ctrl+S take a position",
                   Program::kDecoder,
                   join({"Enter", "Escape", "Backspace", "Tab", "Ctrl+C", "Ctrl+S"},
                        characterKeys(blankPairs(13))),
                   decoderOutput("\r\x1b\b\t\x03\x13" + blankPairs(13), "\x9a\x38\xf2" + spaces13) +
                       kServerLine,
                   ""});
  // The pair that holds the line feed decodes by the formula, (10, A) as
  // 90h; the pairs after it as spaces.
  cases.push_back({"Ctrl+J ends the entry early",
                   Program::kDecoder,
                   {"E", "G", "Ctrl+J", "x"},
                   decoderOutput("EG", "F\x90" + std::string(14, ' ')) + kServerLine,
                   "x"});
  // 0 and the scan code: (0, 48h) gives F7h, (0, 3Bh) EAh, (0, 1Eh) CDh.
  cases.push_back(
      {"Up, F1 and Alt+A take two positions each", Program::kDecoder,
       join({"Up", "F1", "Alt+A"}, characterKeys(blankPairs(13))),
       decoderOutput(std::string("\0H\0;\0\x1e", 6) + blankPairs(13), "\xf7\xea\xcd" + spaces13) +
           kServerLine,
       ""});
  // The 32nd code is the 0 of Up: its scan code is not left behind. (C, 0)
  // gives DFh, which names no service.
  cases.push_back({"an extended key as the 32nd code leaves nothing", Program::kDecoder,
                   join(characterKeys("EGFCEFEE" + blankPairs(11) + "C"), {"Up", "x"}),
                   decoderOutput("EGFCEFEE" + blankPairs(11) + "C" + std::string(1, '\0'),
                                 "FRED" + std::string(11, ' ') + "\xdf"),
                   "x"});
  // (E0h, A) gives F0h.
  cases.push_back({"α is one key, not a prefix", Program::kDecoder,
                   join({"α"}, characterKeys("A" + blankPairs(15))),
                   decoderOutput("\xe0"
                                 "A" +
                                     blankPairs(15),
                                 "\xf0" + std::string(15, ' ')) +
                       kServerLine,
                   ""});
  return cases;
}

}  // namespace

const std::vector<TypedCase>& typedCases() {
  static const std::vector<TypedCase> cases = [] {
    std::vector<TypedCase> all = encoderCases();
    for (TypedCase& c : decoderCases()) all.push_back(std::move(c));
    return all;
  }();
  return cases;
}
