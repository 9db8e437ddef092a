// The console on MS-DOS: keys from DOS direct console input (int 21h, 07h).
// On the screen every byte that DOS would not act on is drawn as its glyph
// through the BIOS, so no console driver (ANSI.SYS, or DOSBox's own) ever
// reads an escape sequence out of a decoded name. Into a file or a device
// other than the console the bytes go through int 21h, 40h as they are.
// Standard output is a text stream either way, so "\n" is written as CR LF.
#include <cstdint>

#include "console/code_page_437.h"
#include "console/console.h"
#include "console/output.h"

namespace {

bool writeFailed = false;
bool screenIsConsole = false;
bool inputIsFile = false;
bool inputEnded = false;
// The last key handed out was the 0 of an extended key typed at the
// keyboard: its scan code still waits in DOS for the next read.
bool scanCodeWaits = false;

constexpr char kLineEnd[] = "\r\n";

// Each DOS call loads only the registers it reads. Those that return a
// result also give the carry flag, which DOS sets on an error.
struct DosResult {
  std::uint16_t value;
  bool carry;
};

// IOCTL, get device information (int 21h, 4400h): the device word in DX.
DosResult deviceWord(std::uint16_t handle) {
  std::uint16_t word = 0;
  std::uint8_t carry = 0;
  asm volatile("int $0x21\n\tsetc %1" : "=d"(word), "=qm"(carry) : "a"(0x4400), "b"(handle) : "cc");
  return {word, carry != 0};
}

// IOCTL input status (int 21h, 4406h) of standard input: for a file, whether
// it has more; for the console, whether a key waits.
bool inputReady() {
  std::uint16_t ax = 0x4406;
  asm volatile("int $0x21" : "+a"(ax) : "b"(0) : "cc");
  return (ax & 0xFF) != 0;
}

// Direct console input without echo (int 21h, 07h).
std::uint8_t consoleKey() {
  std::uint16_t ax = 0x0700;
  asm volatile("int $0x21" : "+a"(ax) : : "cc");
  return static_cast<std::uint8_t>(ax & 0xFF);
}

void writeBytes(const char* bytes, const char* end) {
  const auto count = static_cast<std::uint16_t>(end - bytes);
  if (count == 0) return;
  // DS:DX is the buffer; in a .COM file every segment is the same.
  const auto offset = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(bytes));
  std::uint16_t written = 0x4000;
  std::uint8_t carry = 0;
  asm volatile("int $0x21\n\tsetc %1"
               : "+a"(written), "=qm"(carry)
               : "b"(1), "c"(count), "d"(offset)
               : "memory", "cc");
  if (carry != 0 || written != count) writeFailed = true;
}

// BIOS teletype output (int 10h, 0Eh) on the active page: in a text mode it
// writes the character at the cursor keeping the cell's attribute, moves the
// cursor on, wraps at the end of the line and scrolls at the bottom one.
void drawGlyph(char c) {
  std::uint16_t mode = 0x0F00;
  std::uint16_t page = 0;
  asm volatile("int $0x10" : "+a"(mode), "=b"(page) : : "cc");
  // The PC showed NUL as a blank; a space is blank in every font.
  const auto glyph = static_cast<std::uint8_t>(c == '\0' ? ' ' : c);
  // BL is the colour in a graphics mode. Some BIOSes lose BP when the screen
  // scrolls.
  asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp"
               :
               : "a"(0x0E00 | glyph), "b"((page & 0xFF00) | 0x07)
               : "cc");
}

}  // namespace

void writeOutput(const char* bytes, int count) {
  // What goes through DOS is written straight from the caller's bytes, a run
  // at a time.
  const char* run = bytes;
  const char* const end = bytes + count;
  for (const char* p = bytes; p != end; ++p) {
    const char c = *p;
    if (c != '\n' && (!screenIsConsole || screenActsOn(static_cast<std::uint8_t>(c)))) continue;
    writeBytes(run, p);
    run = p + 1;
    if (c == '\n') {
      writeBytes(kLineEnd, kLineEnd + 2);
    } else {
      drawGlyph(c);
    }
  }
  writeBytes(run, end);
}

void openConsole() {
  // IOCTL: in the device word, bit 7 is a character device; for standard
  // output bit 1 is the console's screen, and for input a clear bit 7 a file.
  const DosResult screen = deviceWord(1);
  screenIsConsole = !screen.carry && (screen.value & 0x82) == 0x82;
  const DosResult keyboard = deviceWord(0);
  inputIsFile = !keyboard.carry && (keyboard.value & 0x80) == 0;
}

std::uint8_t readKey() {
  // DOS function 07h does not see the end of a redirected file: at the end
  // it gives whatever is in the buffer. So a file is asked for more first.
  if (inputEnded || (inputIsFile && !inputReady())) {
    inputEnded = true;
    return 10;
  }
  const auto key = consoleKey();
  // The byte after a 0 is its scan code, never a 0 of its own.
  scanCodeWaits = !inputIsFile && key == 0 && !scanCodeWaits;
  return key;
}

int closeConsole() {
  // The program took the extended key whole, so the command line must not
  // get its scan code. Asking first means the end never waits for a key.
  if (scanCodeWaits && inputReady()) consoleKey();
  scanCodeWaits = false;
  return writeFailed ? 1 : 0;
}
