// The end-to-end cases of both programs: keys in, exact bytes out. Every
// platform's runner takes the same table; "\n" in `expected` is a line end,
// which a platform may write as CR LF.
#pragma once

#include <string>
#include <vector>

enum class Program { kEncoder, kDecoder };

struct Case {
  std::string name;
  Program program;
  std::vector<std::string> args;
  std::string keys;
  std::string expected;
};

const std::vector<Case>& sharedCases();

// Pieces of the expected output that the tests share.
extern const std::string kEncoderPrompt;
extern const std::string kEncoderHelp;
extern const std::string kDecoderPrompt;
extern const std::string kDecoderHelp;
extern const std::string kServerLine;
extern const std::string kFredMangle;

struct ServiceRow {
  const char* pair;  // the last two letters of the mangle
  int suffix;
  const char* message;
};
extern const std::vector<ServiceRow> kServiceRows;

// CA, the mangle of a space, `pairs` times.
std::string blankPairs(int pairs);
// The same text with every line end written as CR LF, as DOS and Windows
// text streams and a terminal's output processing write it.
std::string withCrLf(const std::string& text);
// What teskaro writes after the prompt: the echo, two line ends, the mangle.
std::string encoderOutput(const std::string& echo, const std::string& mangle);
// What unteskaro writes after the prompt: the echo, a line end, the bytes.
std::string decoderOutput(const std::string& echo, const std::string& decoded);
