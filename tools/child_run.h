// Running a built program as a child process, for the tests and the
// benchmark: its exit status, its time and peak memory, and what it wrote.
#pragma once

#include <string>
#include <vector>

struct ChildRun {
  int status;               // the exit status, or 128 + the signal that ended it
  double seconds;           // wall-clock time from start to end
  long peakKiB;             // peak resident memory
  std::string errorOutput;  // what it wrote on stderr
  std::string output;       // what it wrote on stdout, when kept
};

// Runs `exe` with `args` in `folder` (empty: this process's own), stdin from
// /dev/null. Stderr is kept; stdout is kept with `keepOutput`, else it goes
// to /dev/null. A folder the child cannot enter gives status 126.
ChildRun runChildProgram(const std::string& exe, const std::vector<std::string>& args,
                         bool keepOutput = false, const std::string& folder = "");
