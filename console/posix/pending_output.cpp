// The one buffer between print and write, whatever standard input and
// output are.
#include "console/posix/console_state.h"

void writeBytes(const char* bytes, std::size_t count) {
  if (!writeAll(bytes, count)) run.writeFailed = true;
}

void hold(const char* bytes, int count) {
  for (int i = 0; i < count; ++i) {
    if (run.pendingCount == Run::kPendingSize) writePending();
    run.pending[run.pendingCount++] = static_cast<unsigned char>(bytes[i]);
  }
}

void writePending() {
  if (run.pendingCount == 0) return;
  writeBytes(reinterpret_cast<const char*>(run.pending),
             static_cast<std::size_t>(run.pendingCount));
  if (shared.screenIsTerminal) {
    rememberLine(run.pending + run.pendingForTerminal, run.pendingCount - run.pendingForTerminal);
  }
  run.pendingCount = 0;
  run.pendingForTerminal = 0;
}
