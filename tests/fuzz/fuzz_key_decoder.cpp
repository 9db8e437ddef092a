// Any bytes, with a wait after any of them: the decoder stays in bounds,
// takes every byte, and gives only plain codes or 0 and a scan code.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <vector>

#include "console/posix/key_decoder.h"

namespace {

bool isScanCode(int code) {
  if (code >= 59 && code <= 68) return true;  // F1..F10
  switch (code) {
    case scan::kCtrlAt:
    case scan::kShiftTab:
    case scan::kHome:
    case scan::kUp:
    case scan::kPageUp:
    case scan::kLeft:
    case scan::kRight:
    case scan::kEnd:
    case scan::kDown:
    case scan::kPageDown:
    case scan::kInsert:
    case scan::kDelete:
    case scan::kF11:
    case scan::kF12:
    case scan::kUnknown:
      return true;
    default:
      return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  KeyDecoder decoder(input.ConsumeIntegral<std::uint8_t>());
  std::vector<int> keys;
  auto take = [&] {
    int taken = 0;
    while (decoder.hasKey()) {
      keys.push_back(decoder.takeKey());
      if (++taken > 4) std::abort();  // more than one push can give
    }
  };
  std::size_t pushed = 0;
  while (input.remaining_bytes() > 0) {
    decoder.push(input.ConsumeIntegral<std::uint8_t>());
    ++pushed;
    take();
    if (input.ConsumeBool()) {
      decoder.timeOut();
      take();
    }
  }
  decoder.timeOut();
  take();
  if (decoder.waiting() || decoder.hasKey()) std::abort();  // a byte not consumed
  if (keys.size() > 2 * pushed) std::abort();

  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] != 0) continue;
    if (i + 1 == keys.size() || !isScanCode(keys[i + 1])) std::abort();
    ++i;
  }
  return 0;
}
