// teskaro's main driven by any keys, against a plain model of its rules.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/cases.h"
#include "tests/fuzz/scripted_console.h"

int teskaroMain(int argc, char** argv);

namespace {

struct Model {
  std::string out;
  std::size_t keysRead = 0;
};

// The rules in their plainest form: keys end the entry below 20 taken as
// signed, are stored as typed, and below 19 become spaces in the mangle.
Model model(bool help, const std::uint8_t* keys, std::size_t size) {
  Model m;
  if (help) m.out += kEncoderHelp;
  m.out += kEncoderPrompt;
  int name[16];
  for (int& byte : name) byte = ' ';
  for (int i = 0; i < 15; ++i) {
    const int key = static_cast<std::size_t>(i) < size ? keys[i] : 10;
    ++m.keysRead;
    name[i] = key;
    const int asSigned = key >= 128 ? key - 256 : key;
    if (asSigned < 20) {
      m.out += ' ';
      break;
    }
    m.out += static_cast<char>(key);
  }
  std::string bytes;
  for (const int byte : name) bytes += static_cast<char>(byte);
  bytes = upcased(bytes);
  for (char& byte : bytes) {
    if (static_cast<signed char>(byte) < 19) byte = ' ';
  }
  m.out += "\n" + kMangledLabel + mangledBytes(bytes);
  return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool help = (data[0] & 1) != 0;
  const std::uint8_t* keys = data + 1;
  const std::size_t count = size - 1;

  const scripted::Run run = scripted::runMain(teskaroMain, help, keys, count);
  const Model expected = model(help, keys, count);
  if (run.status != 0 || run.out != expected.out || run.keysRead != expected.keysRead) std::abort();
  return 0;
}
