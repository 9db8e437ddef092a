// A console whose keys come from a fuzzer's bytes, for driving a program's
// main in-process.
#pragma once

#include <cstddef>
#include <cstdint>

namespace scripted {
void load(const std::uint8_t* keys, std::size_t size);
// How many keys the program asked for.
std::size_t keysRead();
}  // namespace scripted
