// What each platform's console supplies under print(): the writer that takes
// the formatted bytes to the screen, or into a pipe or a file.
#pragma once

// The bytes of one print() call, in pieces of any length, none empty.
// "\n" is still a bare line feed here.
void writeOutput(const char* bytes, int count);
