// Keys really typed at each platform's keyboard, and the exact bytes each
// program writes for them. The Linux terminal, DOS and Windows runners all
// take this one table; each turns the key names into what its keyboard sends.
#pragma once

#include <string>
#include <vector>

#include "cases.h"

// Key names:
// - one printable ASCII character: the key that types it (a capital letter
//   with Shift);
// - a key's name in tests/key_names.h: "Enter", "Backspace", "Tab",
//   "Escape", "Delete", "Up", "F1", "F12";
// - "KP_Up": the keypad's 8 with Num Lock off, by its X keysym;
// - "Ctrl+C", "Ctrl+J", "Ctrl+S", "Ctrl+Z", "Ctrl+@", "Alt+A", "Alt+B";
// - "é", "α": characters a PC typed with Alt and the keypad (130 and 224).
// Each name stands for a key recorded from a real BIOS
// (tests/pc_bios_keys.txt), and typed_bios_test.cpp checks every case's
// expected output against the codes the BIOS gave for its keys.
struct TypedCase {
  std::string name;
  Program program;
  std::vector<std::string> keys;
  // Everything the program writes to its standard output, with "\n" for a
  // line end.
  std::string expected;
  // The keys still waiting for the command line afterwards, as characters:
  // what the program did not take.
  std::string left;
};

const std::vector<TypedCase>& typedCases();

// The key names of a plain string, one character a key.
std::vector<std::string> characterKeys(const std::string& text);
