// unteskaro's main driven by any keys, against a plain model of its rules.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/cases.h"
#include "tests/fuzz/scripted_console.h"

int unteskaroMain(int argc, char** argv);

namespace {

struct Model {
  std::string out;
  std::size_t keysRead = 0;
};

// 32 keys upper-cased, or fewer ended by a line feed that stays in place and
// is followed by the letters of spaces; then each pair by the formula.
Model model(bool help, const std::uint8_t* keys, std::size_t size) {
  Model m;
  if (help) m.out += kDecoderHelp;
  m.out += kDecoderPrompt;
  std::string letters(32, ' ');
  int typed = 0;
  while (typed < 32) {
    const int key = static_cast<std::size_t>(typed) < size ? keys[typed] : 10;
    ++m.keysRead;
    if (key == 10) break;
    letters[typed] = upcased(std::string(1, static_cast<char>(key)))[0];
    m.out += letters[typed];
    ++typed;
  }
  if (typed < 32) letters[typed] = 10;
  for (int i = typed + 1; i < 32; ++i) letters[i] = i % 2 == 0 ? 'C' : 'A';
  const std::string decoded = decodedBytes(letters);
  m.out += "\n" + decoded + serviceLine(static_cast<unsigned char>(decoded[15]));
  return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool help = (data[0] & 1) != 0;
  const std::uint8_t* keys = data + 1;
  const std::size_t count = size - 1;

  const scripted::Run run = scripted::runMain(unteskaroMain, help, keys, count);
  const Model expected = model(help, keys, count);
  if (run.status != 0 || run.out != expected.out || run.keysRead != expected.keysRead) std::abort();
  return 0;
}
