// What the programs write in words: the help texts, the prompts, the line
// before the mangle and the nine service lines, written down once as the
// tests expect them. Every test takes them from here, the shell ones through
// tests/texts.sh, which reads this file: each text is one declaration of
// string literals ended by ';', a service line the last literal of its row,
// and only \n and \t stand for other characters.
#pragma once

#include <string>

inline const std::string kEncoderHelp =
    "\nTESKARO - converts a NetBIOS name into the mangle that is\n"
    "sent across the wire when communications are established\n"
    "with another NetBIOS machine. Note however the 16th byte of\n"
    "is assumed to be blank - the 16th byte denotes the service\n"
    "with which the NetBIOS name is registered - eg 03h for the\n"
    "Messenger Service.\n\n";
inline const std::string kEncoderPrompt = "Enter NetBIOS name: ";
// After the line end that closes the entry.
inline const std::string kMangledLabel = "\nMangled : ";

inline const std::string kDecoderHelp =
    "\n\n\t\tReverse TESKARO v1.0"
    "\n\nTakes a mangled string and converts it into a NetBIOS"
    "\nname. Unteskaro will also list the most common services"
    "\nthat NetBIOS names register with eg. Messenger or Server";
inline const std::string kDecoderPrompt = "\nEnter the 32 characters of the mangle: ";

struct ServiceRow {
  const char* pair;  // the last two letters of the mangle
  int suffix;
  const char* message;
};

// In the order the decoder compares them.
inline constexpr ServiceRow kServiceRows[] = {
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

// The line of the suffix 20h, a space, which the encoder gives every name.
inline const std::string kServerLine = kServiceRows[1].message;
