// The one formatter of every platform: the programs print fixed strings,
// single bytes and strings, so nothing more of printf is needed, and no
// platform's C library decides how or when the bytes are written.
#include <stdarg.h>

#include "console/console.h"
#include "console/output.h"

namespace {

// Text between the conversions goes to the writer straight from the format,
// a run at a time; nothing is copied on the way.
void writeRun(const char* start, const char* end) {
  if (end != start) writeOutput(start, static_cast<int>(end - start));
}

}  // namespace

void print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const char* run = format;
  const char* p = format;
  for (; *p != '\0'; ++p) {
    if (*p != '%') continue;
    writeRun(run, p);
    // A '%' that starts no conversion, at the end too, stays in the text; so
    // does the second of "%%".
    run = p;
    ++p;
    if (*p == 'c') {
      const char c = static_cast<char>(va_arg(args, int));
      writeOutput(&c, 1);
      run = p + 1;
    } else if (*p == 's') {
      const char* s = va_arg(args, const char*);
      const char* end = s;
      while (*end != '\0') ++end;
      writeRun(s, end);
      run = p + 1;
    } else if (*p == '%') {
      run = p;
    } else if (*p == '\0') {
      break;
    }
  }
  writeRun(run, p);
  va_end(args);
}
