// The console on MS-DOS: keys from DOS direct console input (int 21h, 07h),
// output through int 21h, 40h. Standard output is a text stream, so "\n" is
// written as CR LF.
#include <cstdint>

#include "console/console.h"
#include "console/output.h"

namespace {

bool writeFailed = false;
bool inputIsFile = false;
bool inputEnded = false;
// The last key handed out was the 0 of an extended key typed at the
// keyboard: its scan code still waits in DOS for the next read.
bool scanCodeWaits = false;

// AX in, AX out, with the carry flag that DOS sets on an error.
struct DosResult {
  std::uint16_t ax;
  std::uint16_t dx;
  bool carry;
};

DosResult dos(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0, std::uint16_t dx = 0) {
  std::uint8_t carry = 0;
  asm volatile("int $0x21\n\tsetc %2"
               : "+a"(ax), "+d"(dx), "=qm"(carry)
               : "b"(bx), "c"(cx)
               : "memory", "cc");
  return {ax, dx, carry != 0};
}

void writeBytes(const char* bytes, std::uint16_t count) {
  if (count == 0) return;
  // DS:DX is the buffer; in a .COM file every segment is the same.
  const auto offset = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(bytes));
  const DosResult result = dos(0x4000, 1, count, offset);
  if (result.carry || result.ax != count) writeFailed = true;
}

// Output collects into a small buffer, flushed at the end of each call, so
// a prompt or an echoed key still reaches the screen at once.
class Output {
 public:
  void put(char c) {
    if (c == '\n') add('\r');
    add(c);
  }
  void flush() {
    writeBytes(buffer_, used_);
    used_ = 0;
  }

 private:
  void add(char c) {
    if (used_ == sizeof buffer_) flush();
    buffer_[used_++] = c;
  }
  // cppcheck-suppress uninitMemberVarPrivate ; only the bytes below used_ are ever read
  char buffer_[64];
  std::uint16_t used_ = 0;
};

// IOCTL input status: for a file, whether it has more; for the console,
// whether a key waits.
bool inputReady() {
  return (dos(0x4406, 0).ax & 0xFF) != 0;
}

}  // namespace

void writeOutput(const char* bytes, int count) {
  Output out;
  for (int i = 0; i < count; ++i) out.put(bytes[i]);
  out.flush();
}

void openConsole() {
  // IOCTL: bit 7 of the device word is clear for a file.
  const DosResult info = dos(0x4400, 0);
  inputIsFile = !info.carry && (info.dx & 0x80) == 0;
}

std::uint8_t readKey() {
  // DOS function 07h does not see the end of a redirected file: at the end
  // it gives whatever is in the buffer. So a file is asked for more first.
  if (inputEnded || (inputIsFile && !inputReady())) {
    inputEnded = true;
    return 10;
  }
  const auto key = static_cast<std::uint8_t>(dos(0x0700).ax & 0xFF);
  // The byte after a 0 is its scan code, never a 0 of its own.
  scanCodeWaits = !inputIsFile && key == 0 && !scanCodeWaits;
  return key;
}

int closeConsole() {
  // The program took the extended key whole, so the command line must not
  // get its scan code. Asking first means the end never waits for a key.
  if (scanCodeWaits && inputReady()) dos(0x0700);
  scanCodeWaits = false;
  return writeFailed ? 1 : 0;
}
