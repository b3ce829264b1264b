// The failure report that ends a run after a failed operation.
#pragma once

#include <string>

#include "platform/run_end.h"

// Shows `text` on row 24 and "Hit any key to return to system" on row 25, in
// 7 on 0 over whatever the screen shows, and waits for a key (a used-up key
// script ends the wait at once).
void showFailureReport(const std::string& text);

// The report's line on stderr: "PROGRAM: TEXT", then ": DETAIL" when the
// failure has one, with every byte that is not printable ASCII written as
// \xNN.
std::string failureLine(const char* programName, const RunFailure& failure);
