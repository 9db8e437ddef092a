// A console whose keys come from a fuzzer's bytes, for driving a program's
// main in-process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace scripted {

struct Run {
  std::string out;
  int status = 0;
  std::size_t keysRead = 0;
};

// Runs `programMain` with one argument when `withArgument`, its keys taken
// from `keys` and then the end of input, and captures what it writes.
Run runMain(int (*programMain)(int, char**), bool withArgument, const std::uint8_t* keys,
            std::size_t size);

}  // namespace scripted
