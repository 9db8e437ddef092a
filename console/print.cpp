// The one formatter of every platform: the programs print fixed strings,
// single bytes and strings, so nothing more of printf is needed, and no
// platform's C library decides how or when the bytes are written.
#include <stdarg.h>

#include "console/console.h"
#include "console/output.h"

namespace {

class Piece {
 public:
  void put(char c) {
    if (used_ == kPrintPiece) flush();
    bytes_[used_++] = c;
  }
  void flush() {
    if (used_ > 0) writeOutput(bytes_, used_);
    used_ = 0;
  }

 private:
  // cppcheck-suppress uninitMemberVarPrivate ; only the bytes below used_ are ever read
  char bytes_[kPrintPiece];
  int used_ = 0;
};

}  // namespace

void print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Piece piece;
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') {
      piece.put(*p);
      continue;
    }
    ++p;
    if (*p == 'c') {
      piece.put(static_cast<char>(va_arg(args, int)));
    } else if (*p == 's') {
      for (const char* s = va_arg(args, const char*); *s != '\0'; ++s) piece.put(*s);
    } else if (*p == '%') {
      piece.put('%');
    } else if (*p == '\0') {
      break;
    }
  }
  va_end(args);
  piece.flush();
}
