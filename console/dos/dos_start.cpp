// Start-up of a DOS .COM program: the code is loaded at offset 100h with CS,
// DS, ES and SS all the same segment, and the command tail at 80h.
#include <cstdint>

extern "C" {
extern char __bss_start[];
extern char __bss_end[];
[[noreturn]] void dosStart();

// The compiler may call these for array copies and fills.
void* memset(void* target, int value, __SIZE_TYPE__ size) {
  auto* bytes = static_cast<unsigned char*>(target);
  for (__SIZE_TYPE__ i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(value);
  return target;
}

void* memcpy(void* target, const void* source, __SIZE_TYPE__ size) {
  auto* to = static_cast<unsigned char*>(target);
  const auto* from = static_cast<const unsigned char*>(source);
  for (__SIZE_TYPE__ i = 0; i < size; ++i) to[i] = from[i];
  return target;
}
}

int main(int argc, char** argv);

// The code runs in real mode as 32-bit code with size prefixes, so the upper
// half of ESP must be clear before the first call; .bss is zeroed before any
// C++ code can read it.
asm(".section .text.start,\"ax\",@progbits\n"
    ".globl _start\n"
    "_start:\n"
    "  movzwl %sp, %esp\n"
    "  cld\n"
    "  movw $__bss_start, %di\n"
    "  movw $__bss_end, %cx\n"
    "  subw %di, %cx\n"
    "  xorb %al, %al\n"
    "  rep stosb\n"
    "  calll dosStart\n"
    ".text\n");

namespace {

// The tail is read as at most 126 characters, so it holds at most 63 words.
char* arguments[1 + 63 + 1];
char programName[] = "";

bool isSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\0';
}

// Splits the command tail into words where it lies, in the PSP; any word at
// all is an argument.
int splitTail() {
  char* psp = nullptr;
  // The PSP is at offset 0 of our own segment; hide the address from the
  // optimiser, which would take a small constant pointer for an error.
  asm("" : "=r"(psp) : "0"(psp));
  // DOS gives at most 126 characters and a CR; more would reach our code.
  const int length =
      static_cast<std::uint8_t>(psp[0x80]) < 126 ? static_cast<std::uint8_t>(psp[0x80]) : 126;
  char* const tail = psp + 0x81;
  int argc = 0;
  arguments[argc++] = programName;
  bool inWord = false;
  for (int i = 0; i < length; ++i) {
    if (isSeparator(tail[i])) {
      tail[i] = '\0';
      inWord = false;
    } else if (!inWord) {
      arguments[argc++] = &tail[i];
      inWord = true;
    }
  }
  // The byte after the tail, its CR, ends the last word.
  tail[length] = '\0';
  arguments[argc] = nullptr;
  return argc;
}

}  // namespace

extern "C" [[gnu::used]] void dosStart() {
  const int argc = splitTail();
  const int status = main(argc, arguments);
  asm volatile("int $0x21" : : "a"(static_cast<std::uint16_t>(0x4C00 | (status & 0xFF))));
  for (;;) {
  }
}
