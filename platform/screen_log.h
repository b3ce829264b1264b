// The screen log: a text snapshot of the console, its cursor and the speaker
// counts, appended each time a key is taken and once at the end.
#pragma once

#include <string>
#include <string_view>

// Creates (empties) the log file at `hostPath`. Returns false when it cannot
// be created.
bool openScreenLog(const std::string& hostPath);

// True while a log is open.
bool screenLogOpen();

// Appends "@key K ..." with the next K (1, 2, ...) and the screen. A failed
// write closes the log and ends the run with the system's failure report.
void logKeySnapshot();

// Appends the final "@end ..." snapshot and closes the log; a failed write
// or close ends the run with the system's failure report.
void logEndSnapshot();

// The snapshot text as it would be logged under `label` (for tests).
std::string screenSnapshot(std::string_view label);
