// Ways a run ends early: the failure report of a failed operation, and the
// immediate end of a window error. Both unwind to the program's entry, which
// closes the files and shows what the run needs to show.
#pragma once

#include <string>

// Thrown by failRun: the entry shows `text`, then "Hit any key to return to
// system", waits for a key and exits with status 1. On stderr the report
// reads "PROGRAM: TEXT: DETAIL": `detail` says what the failure concerns
// (the host path of the file or folder and the system's error text, the
// missing setting, ...); empty when the text says it all.
struct RunFailure {
  std::string text;
  std::string detail;
};

// Thrown by exitProgram: the entry closes the files and exits with `status`
// at once, leaving the screen as it is.
struct ProgramExit {
  int status;
};

// Ends the run with the failure report showing `text`, and `detail` after it
// on stderr. Never returns.
[[noreturn]] void failRun(std::string text, std::string detail = "");

// Ends the program at once with `status`. Never returns.
[[noreturn]] void exitProgram(int status);
