// Two ways in. Any bytes, with a wait after any of them: the decoder stays in
// bounds, takes every byte, and gives only plain codes or 0 and a PC scan
// code. Or a run of sequences it knows, each as a terminal sends it: the keys
// that come out are those of a small model, written out here by hand.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "console/pc_keyboard.h"
#include "console/posix/key_decoder.h"

namespace {

constexpr std::uint8_t kErase = 0x7F;

bool isScanCode(int code) {
  if (code == kUnknownScanCode) return true;
  for (int key = 0; key < kPcKeyCount; ++key) {
    for (std::uint8_t modifiers = 0; modifiers < 8; ++modifiers) {
      const PcCode pc = pcCode(static_cast<PcKey>(key), modifiers);
      if (pc.extended() && pc.scan == code) return true;
    }
  }
  return false;
}

struct Known {
  std::string bytes;
  std::vector<int> keys;
};

// What a PC gives for each, from the BIOS scan-code table.
const std::vector<Known>& model() {
  static const std::vector<Known> known = {
      {"a", {'a'}},
      {"\r", {13}},
      {"\x7f", {8}},
      {std::string(1, '\0'), {0, 0x03}},
      {"\x1b", {27}},
      {"\xc3\xa9", {130}},
      {"\xce\xb1", {224}},
      {"\x1b[A", {0, 0x48}},
      {"\x1bOB", {0, 0x50}},
      {"\x1b[1;5D", {0, 0x73}},
      {"\x1b[1;3A", {0, 0x98}},
      {"\x1b[3~", {0, 0x53}},
      {"\x1b[5;5~", {0, 0x84}},
      {"\x1bOP", {0, 0x3B}},
      {"\x1b[1;2P", {0, 0x54}},
      {"\x1b[24~", {0, 0x86}},
      {"\x1b[24;5~", {0, 0x8A}},
      {"\x1b[[A", {0, 0x3B}},
      {"\x1b[25~", {0, 0x56}},
      {"\x1b[23$", {0, 0x87}},
      {"\x1b[11^", {0, 0x5E}},
      {"\x1b[a", {0, 0x48}},
      {"\x1bOd", {0, 0x73}},
      {"\x1b\x1b[11~", {0, 0x68}},
      {"\x1b\x7f", {0, 0x0E}},
      {"\x1b\r", {0, 0x1C}},
      {"\x1b\t", {0, 0xA5}},
      {"\x1b[27u", {27}},
      {"\x1b[99;5u", {3}},
      {"\x1b[97;133u", {1}},
      {"\x1b[57414u", {13}},
      {"\x1b[57414;5u", {10}},
      {"\x1b[27;5;13~", {10}},
      {"\x1b[27;3;97~", {0, 0x1E}},
      {"\x1b[2J", {0, 0x47}},
      {"\x1b[Z", {0, 0x0F}},
      {"\x1b"
       "a",
       {0, 0x1E}},
      {"\x1b"
       "1",
       {0, 0x78}},
      {"\x1bOM", {13}},
      {"\x1bOp", {'0'}},
      {"\x1bOj", {'*'}},
      {"\x1b[200~", {}},
      {"\x1b[201~", {}},
      {"\x1b[?1049h", {0, kUnknownScanCode}},
      {"\x1b[97;3u", {0, 0x1E}},
  };
  return known;
}

void takeAll(KeyDecoder& decoder, std::vector<int>& keys) {
  int taken = 0;
  while (decoder.hasKey()) {
    keys.push_back(decoder.takeKey());
    if (++taken > 4) std::abort();  // more than one push can give
  }
}

void anyBytes(FuzzedDataProvider& input) {
  KeyDecoder decoder(input.ConsumeIntegral<std::uint8_t>());
  decoder.setTraits(input.ConsumeIntegral<std::uint8_t>());
  std::vector<int> keys;
  std::size_t pushed = 0;
  while (input.remaining_bytes() > 0) {
    decoder.push(input.ConsumeIntegral<std::uint8_t>());
    ++pushed;
    takeAll(decoder, keys);
    if (input.ConsumeBool()) {
      decoder.timeOut();
      takeAll(decoder, keys);
    }
  }
  decoder.timeOut();
  takeAll(decoder, keys);
  if (decoder.waiting() || decoder.hasKey()) std::abort();  // a byte not consumed
  if (keys.size() > 2 * pushed) std::abort();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] != 0) continue;
    if (i + 1 == keys.size() || !isScanCode(keys[i + 1])) std::abort();
    ++i;
  }
}

void knownSequences(FuzzedDataProvider& input) {
  KeyDecoder decoder(kErase);
  std::vector<int> keys;
  std::vector<int> expected;
  while (input.remaining_bytes() > 0) {
    const Known& known = model()[input.ConsumeIntegralInRange<std::size_t>(0, model().size() - 1)];
    for (const char c : known.bytes) {
      decoder.push(static_cast<std::uint8_t>(c));
      takeAll(decoder, keys);
    }
    // A lone Escape is only told from a sequence by the wait after it.
    if (known.bytes == "\x1b" || input.ConsumeBool()) {
      decoder.timeOut();
      takeAll(decoder, keys);
    }
    expected.insert(expected.end(), known.keys.begin(), known.keys.end());
  }
  decoder.timeOut();
  takeAll(decoder, keys);
  if (keys != expected) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  if (input.ConsumeBool()) {
    knownSequences(input);
  } else {
    anyBytes(input);
  }
  return 0;
}
