// The programs' count of file operations: it counts nothing and injects no
// fault. The tests' support library defines the same routines with a tally
// and faults of its own, and the linker then takes those and leaves this file
// out of the library; see file_system.h.
#include "platform/file_system.h"
#include "platform/files.h"

extern const bool fileOperationsCounted = false;

void countFileOperation(FileOp, const std::string&) {}

std::int64_t countRecordViews(std::int64_t views) {
  return views;
}
