// teskaro: reads a NetBIOS name of up to 15 keys and writes its mangle, with
// the 16th byte, the service suffix, taken as a space.
#include <cstdint>

#include "console/console.h"
#include "mangle/mangle.h"

int main(int argc, char** /*argv*/) {
  openConsole();

  // Key codes are compared as signed bytes: 128..255 lie below every
  // threshold, so they end the entry and are encoded as spaces.
  std::int8_t name[18];
  for (std::int8_t& c : name) c = ' ';
  name[17] = 0;
  const int A = 65;

  if (argc > 1) {
    print("\nTESKARO - converts a NetBIOS name into the mangle that is\n");
    print("sent across the wire when communications are established\n");
    print("with another NetBIOS machine. Note however the 16th byte of\n");
    print("is assumed to be blank - the 16th byte denotes the service\n");
    print("with which the NetBIOS name is registered - eg 03h for the\n");
    print("Messenger Service.\n\n");
  }
  print("Enter NetBIOS name: ");

  int count = 0;
  while (count < 15) {
    name[count] = static_cast<std::int8_t>(readKey());
    // The key that ends the entry stays stored; the space at 16 is echoed
    // in its place.
    if (name[count] < 20) count = 16;
    print("%c", static_cast<unsigned char>(name[count]));
    ++count;
  }
  print("\n");
  print("\nMangled : ");

  std::int8_t nameU[18];
  std::uint8_t tens[18];
  std::uint8_t units[18];
  std::uint8_t hash1st[18];
  std::uint8_t hash2nd[18];
  for (count = 0; count < 16; ++count) {
    nameU[count] = static_cast<std::int8_t>(upcaseAscii(static_cast<std::uint8_t>(name[count])));
    // 19 (Ctrl+S) ends the entry above but is encoded as itself here.
    if (nameU[count] < 19) nameU[count] = 32;
    const auto byte = static_cast<std::uint8_t>(nameU[count]);
    tens[count] = highHalf(byte);
    hash1st[count] = static_cast<std::uint8_t>(A + tens[count]);
    units[count] = lowHalf(byte);
    hash2nd[count] = static_cast<std::uint8_t>(A + units[count]);
    print("%c%c", hash1st[count], hash2nd[count]);
  }

  return closeConsole();
}
