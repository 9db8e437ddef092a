// unteskaro: reads the 32 letters of a mangle and writes the 16 bytes of the
// NetBIOS name they encode, then the service its 16th byte stands for.
#include <cstdint>

#include "console/console.h"
#include "mangle/mangle.h"

namespace {

struct Service {
  std::uint8_t suffix;
  const char* message;
};

constexpr Service kServices[] = {
    {0x03, "\nRegistered with the Messenger Service [03h]"},
    {0x20, "\nRegistered with the Server Service [20h]"},
    {0x00, "\nComputer BASE name or Domain [00h]"},
    {0x1B, "\nDomain Master Browser [1Bh]"},
    {0x1D, "\nMaster Browser [1Dh]"},
    {0x06, "\nRegistered with the Remote Access Server Service [06h]"},
    {0x1F, "\nRegistered with the NetDDE Service [1Fh]"},
    {0x21, "\nRegistered with the RAS Client Service [21h]"},
    {0x1C, "\nRegistered as a Domain Controller [1Ch]"},
};

}  // namespace

int main(int argc, char** /*argv*/) {
  openConsole();

  std::uint8_t mangle[32];
  std::uint8_t first[16];
  std::uint8_t second[16];
  std::uint8_t combined[16];

  if (argc > 1) {
    print("\n\n\t\tReverse TESKARO v1.0");
    print("\n\nTakes a mangled string and converts it into a NetBIOS");
    print("\nname. Unteskaro will also list the most common services");
    print("\nthat NetBIOS names register with eg. Messenger or Server");
  }
  print("\nEnter the 32 characters of the mangle: ");

  int count = 0;
  while (count < 32) {
    mangle[count] = readKey();
    if (mangle[count] == 10) break;
    mangle[count] = upcaseAscii(mangle[count]);
    print("%c", mangle[count]);
    ++count;
  }
  // A line feed ends the entry early and stays where it was read. The pairs
  // never typed read as spaces, the way the encoder pads a short name.
  for (++count; count < 32; ++count) mangle[count] = count % 2 == 0 ? 'C' : 'A';
  print("\n");

  for (count = 0; count < 16; ++count) {
    first[count] = highPart(mangle[2 * count]);
    second[count] = lowPart(mangle[2 * count + 1]);
    combined[count] = combineParts(first[count], second[count]);
    print("%c", combined[count]);
  }

  for (const Service& service : kServices) {
    if (combined[15] == service.suffix) {
      print("%s", service.message);
      break;
    }
  }

  return closeConsole();
}
