#include "cases.h"

const std::string kEncoderPrompt = "Enter NetBIOS name: ";
const std::string kEncoderHelp =
    "\nTESKARO - converts a NetBIOS name into the mangle that is\n"
    "sent across the wire when communications are established\n"
    "with another NetBIOS machine. Note however the 16th byte of\n"
    "is assumed to be blank - the 16th byte denotes the service\n"
    "with which the NetBIOS name is registered - eg 03h for the\n"
    "Messenger Service.\n\n";
const std::string kDecoderPrompt = "\nEnter the 32 characters of the mangle: ";
const std::string kDecoderHelp =
    "\n\n\t\tReverse TESKARO v1.0"
    "\n\nTakes a mangled string and converts it into a NetBIOS"
    "\nname. Unteskaro will also list the most common services"
    "\nthat NetBIOS names register with eg. Messenger or Server";
const std::string kServerLine = "\nRegistered with the Server Service [20h]";
// RFC 1001's own worked example.
const std::string kFredMangle = "EGFCEFEECACACACACACACACACACACACA";

const std::vector<ServiceRow> kServiceRows = {
    {"AD", 0x03, "\nRegistered with the Messenger Service [03h]"},
    {"CA", 0x20, "\nRegistered with the Server Service [20h]"},
    {"AA", 0x00, "\nComputer BASE name or Domain [00h]"},
    {"BL", 0x1B, "\nDomain Master Browser [1Bh]"},
    {"BN", 0x1D, "\nMaster Browser [1Dh]"},
    {"AG", 0x06, "\nRegistered with the Remote Access Server Service [06h]"},
    {"BP", 0x1F, "\nRegistered with the NetDDE Service [1Fh]"},
    {"CB", 0x21, "\nRegistered with the RAS Client Service [21h]"},
    {"BM", 0x1C, "\nRegistered as a Domain Controller [1Ch]"},
};

std::string blankPairs(int pairs) {
  std::string out;
  for (int i = 0; i < pairs; ++i) out += "CA";
  return out;
}

std::string withCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string encoderOutput(const std::string& echo, const std::string& mangle) {
  return kEncoderPrompt + echo + "\n\nMangled : " + mangle;
}

std::string decoderOutput(const std::string& echo, const std::string& decoded) {
  return kDecoderPrompt + echo + "\n" + decoded;
}

namespace {

std::vector<Case> encoderCases() {
  auto row = [](const char* name, std::string keys, std::string expected) {
    return Case{name, Program::kEncoder, {}, std::move(keys), std::move(expected)};
  };
  return {
      row("Enter at once", "\r", encoderOutput(" ", blankPairs(16))),
      row("no input at all", "", encoderOutput(" ", blankPairs(16))),
      row("input ends before Enter", "ab", encoderOutput("ab ", "EBEC" + blankPairs(14))),
      row("echo as typed, mangle upper-cased", "fred\r", encoderOutput("fred ", kFredMangle)),
      row("digits by their low half-byte", "PC1\r",
          encoderOutput("PC1 ", "FAEDDB" + blankPairs(13))),
      row("fifteen keys end the entry alone", "ABCDEFGHIJKLMNOPQ",
          encoderOutput("ABCDEFGHIJKLMNO", "EBECEDEEEFEGEHEIEJEKELEMENEOEPCA")),
      row("fifteen keys and Enter: Enter is not read", "WORKGROUPSERVER\r",
          encoderOutput("WORKGROUPSERVER", "FHEPFCELEHFCEPFFFAFDEFFCFGEFFCCA")),
      row("Ctrl+S ends the entry and is encoded as itself", "ab\x13zz",
          encoderOutput("ab ", "EBECBD" + blankPairs(13))),
      row("a 0 byte ends the entry as a space", std::string("ab\0zz", 5),
          encoderOutput("ab ", "EBEC" + blankPairs(14))),
      row("Backspace ends the entry, it does not erase", "ab\x08zz",
          encoderOutput("ab ", "EBEC" + blankPairs(14))),
      row("Ctrl+C is a key that ends the entry", "a\x03",
          encoderOutput("a ", "EB" + blankPairs(15))),
      row("Escape is a name character", "\x1b\r", encoderOutput("\x1b ", "BL" + blankPairs(15))),
      row("an escape sequence is plain bytes when piped", "\x1b[A\r",
          encoderOutput("\x1b[A ", "BLFLEB" + blankPairs(13))),
      row("code 20 is the first name character", "\x14\r",
          encoderOutput("\x14 ", "BE" + blankPairs(15))),
      row("DEL counts as positive, a name character", "\x7f\r",
          encoderOutput("\x7f ", "HP" + blankPairs(15))),
      row("a byte from 128 up ends the entry", "a\xe9zz",
          encoderOutput("a ", "EB" + blankPairs(15))),
      row("punctuation is kept, letters upper-cased", "my-pc.x\r",
          encoderOutput("my-pc.x ", "ENFJCNFAEDCOFI" + blankPairs(9))),
      Case{"help with an argument",
           Program::kEncoder,
           {"X"},
           "fred\r",
           kEncoderHelp + encoderOutput("fred ", kFredMangle)},
      Case{"help with several arguments",
           Program::kEncoder,
           {"-h", "more"},
           "\r",
           kEncoderHelp + encoderOutput(" ", blankPairs(16))},
  };
}

std::vector<Case> decoderCases() {
  const std::string fredName = "FRED" + std::string(12, ' ');
  auto row = [](std::string name, std::string keys, std::string expected) {
    return Case{std::move(name), Program::kDecoder, {}, std::move(keys), std::move(expected)};
  };
  std::vector<Case> cases = {
      row("FRED", kFredMangle, decoderOutput(kFredMangle, fredName + kServerLine)),
      row("lower case is echoed and read as capitals", "egfcefeecacacacacacacacacacacaca",
          decoderOutput(kFredMangle, fredName + kServerLine)),
      row("CC names no service", blankPairs(15) + "CC",
          decoderOutput(blankPairs(15) + "CC", std::string(15, ' ') + "\x22")),
      row("AZ decodes by the formula to 19h", blankPairs(15) + "AZ",
          decoderOutput(blankPairs(15) + "AZ", std::string(15, ' ') + "\x19")),
      row("keys after the 32nd are not read", kFredMangle + "AD",
          decoderOutput(kFredMangle, fredName + kServerLine)),
      row("Enter takes a position and is echoed raw", "EGFCEFEE\rA" + blankPairs(11),
          decoderOutput("EGFCEFEE\rA" + blankPairs(11),
                        "FRED\xC0" + std::string(11, ' ') + kServerLine)),
      row("line feed at an even position ends the entry", "EGFCEFEE\nEEEE",
          decoderOutput("EGFCEFEE", "FRED\x90" + std::string(11, ' ') + kServerLine)),
      row("line feed at an odd position ends the entry", "EGFCEFEEC\nEEEE",
          decoderOutput("EGFCEFEEC", "FRED\xE9" + std::string(11, ' ') + kServerLine)),
      row("input ends early, like a line feed", "EGFCEFEE",
          decoderOutput("EGFCEFEE", "FRED\x90" + std::string(11, ' ') + kServerLine)),
      row("no input at all", "", decoderOutput("", "\x90" + std::string(15, ' ') + kServerLine)),
      row("a decoded line feed and NUL are written raw", "AKAA" + blankPairs(14),
          decoderOutput("AKAA" + blankPairs(14),
                        std::string("\n\0", 2) + std::string(14, ' ') + kServerLine)),
      row("Escape and Backspace take positions", "\x1b\x08" + blankPairs(15),
          decoderOutput("\x1b\x08" + blankPairs(15), "g" + std::string(15, ' ') + kServerLine)),
      Case{"help with an argument",
           Program::kDecoder,
           {"X"},
           kFredMangle,
           kDecoderHelp + decoderOutput(kFredMangle, fredName + kServerLine)},
  };
  for (const ServiceRow& service : kServiceRows) {
    const std::string keys = blankPairs(15) + service.pair;
    cases.push_back(
        row(std::string("service ") + service.pair, keys,
            decoderOutput(
                keys, std::string(15, ' ') + static_cast<char>(service.suffix) + service.message)));
  }
  return cases;
}

}  // namespace

const std::vector<Case>& sharedCases() {
  static const std::vector<Case> cases = [] {
    std::vector<Case> all = encoderCases();
    for (Case& c : decoderCases()) all.push_back(std::move(c));
    return all;
  }();
  return cases;
}
