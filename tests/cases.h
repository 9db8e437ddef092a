// The end-to-end cases of both programs: keys in, exact bytes out. Every
// platform's runner takes the same table; "\n" in `expected` is a line end,
// which a platform may write as CR LF.
#pragma once

#include <string>
#include <vector>

#include "texts.h"

enum class Program { kEncoder, kDecoder };

struct Case {
  std::string name;
  Program program;
  std::vector<std::string> args;
  std::string keys;
  std::string expected;
};

const std::vector<Case>& sharedCases();

// RFC 1001's own worked example.
extern const std::string kFredMangle;

// CA, the mangle of a space, `pairs` times.
std::string blankPairs(int pairs);
// The same text with every line end written as CR LF, as DOS and Windows
// text streams and a terminal's output processing write it.
std::string withCrLf(const std::string& text);
// A text as a line of a screen shows it: without the line ends before it.
std::string lineOf(const std::string& text);
// What teskaro writes after the prompt: the echo, two line ends, the mangle.
std::string encoderOutput(const std::string& echo, const std::string& mangle);
// What unteskaro writes after the prompt: the echo, a line end, the bytes.
std::string decoderOutput(const std::string& echo, const std::string& decoded);

// The mangle's rules written out plainly, for expected values that the code
// under test must not work out itself: a..z up-cased; each byte b encoded as
// the letters 65 + b / 16 and 65 + b % 16; each pair decoded as
// (c1 - 65) * 16 + (c2 - 65), modulo 256; the service line of a suffix, or
// nothing.
std::string upcased(std::string text);
std::string mangledBytes(const std::string& bytes);
std::string decodedBytes(const std::string& mangle);
std::string serviceLine(int suffix);
