// The tests' count of file operations, with the faults they inject, in place
// of the programs' one; see file_faults.h.
#include "tests/support/file_faults.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/run_end.h"

namespace {

// The operations counted so far and the one due to fail (0 for none).
std::int64_t done = 0;
std::int64_t faultAt = 0;
bool faultCrashes = false;
int faultError = 0;

// The text of an injected fault without a system error of its own.
const char* faultText(FileOp op) {
  switch (op) {
    case FileOp::read:
    case FileOp::close:
      return "Device I/O error";
    case FileOp::write:
    case FileOp::flush:
      return "Disk full";
    default:
      return "Path/File access error";
  }
}

}  // namespace

extern const bool fileOperationsCounted = true;

void countFileOperation(FileOp op, const std::string& where) {
  if (++done != faultAt) return;
  faultAt = 0;
  if (faultCrashes) std::_Exit(86);
  if (faultError != 0) failErrno(faultError, where);
  failRun(faultText(op), where + ": injected fault");
}

std::int64_t countRecordViews(std::int64_t views) {
  if (faultAt > done) views = std::min(views, faultAt - done - 1);
  done += views;
  return views;
}

void setFileFault(std::int64_t at, bool crash, int error) {
  faultAt = at == 0 ? 0 : done + at;
  faultCrashes = crash;
  faultError = error;
}

std::int64_t fileOperationCount() {
  return done;
}
