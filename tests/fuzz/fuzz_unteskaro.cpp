// unteskaro's main driven by any keys, against a plain model of its rules.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/fuzz/scripted_console.h"

int unteskaroMain(int argc, char** argv);

namespace {

const char* const kHelp =
    "\n\n\t\tReverse TESKARO v1.0"
    "\n\nTakes a mangled string and converts it into a NetBIOS"
    "\nname. Unteskaro will also list the most common services"
    "\nthat NetBIOS names register with eg. Messenger or Server";

const char* service(int suffix) {
  switch (suffix) {
    case 0x03:
      return "\nRegistered with the Messenger Service [03h]";
    case 0x20:
      return "\nRegistered with the Server Service [20h]";
    case 0x00:
      return "\nComputer BASE name or Domain [00h]";
    case 0x1B:
      return "\nDomain Master Browser [1Bh]";
    case 0x1D:
      return "\nMaster Browser [1Dh]";
    case 0x06:
      return "\nRegistered with the Remote Access Server Service [06h]";
    case 0x1F:
      return "\nRegistered with the NetDDE Service [1Fh]";
    case 0x21:
      return "\nRegistered with the RAS Client Service [21h]";
    case 0x1C:
      return "\nRegistered as a Domain Controller [1Ch]";
    default:
      return "";
  }
}

struct Model {
  std::string out;
  std::size_t keysRead = 0;
};

// 32 keys upper-cased, or fewer ended by a line feed that stays in place and
// is followed by the letters of spaces; then each pair by the formula.
Model model(bool help, const std::uint8_t* keys, std::size_t size) {
  Model m;
  if (help) m.out += kHelp;
  m.out += "\nEnter the 32 characters of the mangle: ";
  int letters[32];
  int typed = 0;
  while (typed < 32) {
    const int key = static_cast<std::size_t>(typed) < size ? keys[typed] : 10;
    ++m.keysRead;
    if (key == 10) break;
    letters[typed] = key >= 'a' && key <= 'z' ? key - 32 : key;
    m.out += static_cast<char>(letters[typed]);
    ++typed;
  }
  if (typed < 32) letters[typed] = 10;
  for (int i = typed + 1; i < 32; ++i) letters[i] = i % 2 == 0 ? 'C' : 'A';
  m.out += "\n";
  int last = 0;
  for (int i = 0; i < 16; ++i) {
    last = (((letters[2 * i] - 65) * 16) + (letters[2 * i + 1] - 65)) & 0xFF;
    m.out += static_cast<char>(last);
  }
  m.out += service(last);
  return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool help = (data[0] & 1) != 0;
  const std::uint8_t* keys = data + 1;
  const std::size_t count = size - 1;

  char* written = nullptr;
  std::size_t length = 0;
  FILE* capture = open_memstream(&written, &length);
  FILE* const screen = stdout;
  stdout = capture;
  scripted::load(keys, count);
  char program[] = "unteskaro";
  char argument[] = "-h";
  char* argv[] = {program, help ? argument : nullptr, nullptr};
  const int status = unteskaroMain(help ? 2 : 1, argv);
  std::fflush(capture);
  stdout = screen;
  const std::string out(written, length);
  std::fclose(capture);
  std::free(written);

  const Model expected = model(help, keys, count);
  if (status != 0 || out != expected.out || scripted::keysRead() != expected.keysRead) std::abort();
  return 0;
}
