/*
 * Builds the table of keys and exact output bytes for the encoder and the decoder, with small text
 * and mangle helpers for composing expected values. A row gives its keys, the echo and the result,
 * and the output helpers put the program's prompt and labels around them. The rows spell out their
 * bytes or take them from kServiceRows, and do not call the mangle arithmetic. sharedCases() joins
 * both sets once, the encoder's first, and returns that same vector on later calls.
 */
#include "cases.h"

// RFC 1001's own worked example.
const std::string kFredMangle = "EGFCEFEECACACACACACACACACACACACA";

// A full mangle is 16 pairs, so a row with n encoded bytes adds blankPairs(16 - n). Zero or a
// negative count gives an empty string.
std::string blankPairs(int pairs) {
  std::string out;
  for (int i = 0; i < pairs; ++i) out += "CA";
  return out;
}

std::string withCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    // The character before the line feed is not looked at, so text that already has CR LF would
    // come out as CR CR LF; pass bare line feeds.
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string lineOf(const std::string& text) {
  // The text must hold something besides line feeds: otherwise the search gives npos and substr
  // throws std::out_of_range.
  return text.substr(text.find_first_not_of('\n'));
}

// `echo` includes the space shown when a key or the end of input closes the entry, as in "fred ";
// an entry closed by its fifteenth key has none.
std::string encoderOutput(const std::string& echo, const std::string& mangle) {
  return kEncoderPrompt + echo + "\n" + kMangledLabel + mangle;
}

std::string decoderOutput(const std::string& echo, const std::string& decoded) {
  return kDecoderPrompt + echo + "\n" + decoded;
}

std::string upcased(std::string text) {
  for (char& c : text) {
    // Compares with the ASCII range alone, so the locale has no say and bytes from 80h up stay as
    // they are, whether char is signed or not.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return text;
}

std::string mangledBytes(const std::string& bytes) {
  std::string mangle;
  for (const char c : bytes) {
    // Without the unsigned step a byte such as E9h could be negative and give characters below
    // 'A'. For F, 70 / 16 = 4 and 70 % 16 = 6, which makes EG.
    const int byte = static_cast<unsigned char>(c);
    mangle += static_cast<char>(65 + byte / 16);
    mangle += static_cast<char>(65 + byte % 16);
  }
  return mangle;
}

std::string decodedBytes(const std::string& mangle) {
  std::string bytes;
  // Stops before a last letter that has no partner, so an odd length loses it.
  for (std::size_t i = 0; i + 1 < mangle.size(); i += 2) {
    const int high = static_cast<unsigned char>(mangle[i]) - 65;
    const int low = static_cast<unsigned char>(mangle[i + 1]) - 65;
    // Characters below 'A' make the sum negative, and the mask brings it back to a byte: CR and A
    // give (13 - 65) * 16 + 0 = -832, which is C0h.
    bytes += static_cast<char>((high * 16 + low) & 0xFF);
  }
  return bytes;
}

std::string serviceLine(int suffix) {
  for (const ServiceRow& service : kServiceRows) {
    if (service.suffix == suffix) return service.message;
  }
  // An unknown suffix is no error: the decoder prints nothing after such a byte, as the CC row
  // expects.
  return "";
}

namespace {

std::vector<Case> encoderCases() {
  auto row = [](const char* name, std::string keys, std::string expected) {
    return Case{name, Program::kEncoder, {}, std::move(keys), std::move(expected)};
  };
  // Keys placed after the one that ends an entry, such as zz, show that they are not read. A key
  // string with a 0 byte needs its explicit length, or it would stop at that byte. The literal
  // after \x1a is split because b is a hex digit and would join the escape.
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
      row("Ctrl+Z is a name character, no end of the input",
          "a\x1a"
          "b\r",
          encoderOutput("a\x1a"
                        "b ",
                        "EBBKEC" + blankPairs(13))),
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
  // Four letters and twelve spaces make 16 bytes; the sixteenth is the suffix, here a space, so
  // the server line follows.
  const std::string fredName = "FRED" + std::string(12, ' ');
  auto row = [](std::string name, std::string keys, std::string expected) {
    return Case{std::move(name), Program::kDecoder, {}, std::move(keys), std::move(expected)};
  };
  // In a short entry the line feed itself is decoded, and positions not reached count as CA pairs.
  // At an even position it pairs with A: (10 - 65) * 16 + 0 = -880, or 90h. After C at an odd
  // position: 2 * 16 + (10 - 65) = -23, or E9h.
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
      row("a carriage return before the line feed takes its position", "EGFCEFEE\r\nEEEE",
          decoderOutput("EGFCEFEE\r", "FRED\x89" + std::string(11, ' ') + kServerLine)),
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
    // Fifteen blank pairs put the service's pair in the sixteenth place, the one whose byte
    // selects the message.
    const std::string keys = blankPairs(15) + service.pair;
    cases.push_back(
        row(std::string("service ") + service.pair, keys,
            decoderOutput(
                keys, std::string(15, ' ') + static_cast<char>(service.suffix) + service.message)));
  }
  return cases;
}

}  // namespace

// Built on the first call, which must come after kFredMangle is initialised, since the rows copy
// it. The vector lives until the program ends, so references to its cases stay valid.
const std::vector<Case>& sharedCases() {
  static const std::vector<Case> cases = [] {
    std::vector<Case> all = encoderCases();
    for (Case& c : decoderCases()) all.push_back(std::move(c));
    return all;
  }();
  return cases;
}
