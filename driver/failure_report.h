// The failure report that ends a run after a failed operation.
#pragma once

#include <string>

#include "names/program_constants.h"

// Shows `text` on row 24 and "Hit any key to return to system" on row 25, in
// 7 on 0 over whatever the screen shows, prints
// "PROGRAM: TEXT" on stderr and waits for a key (a used-up key script ends
// the wait at once).
void showFailureReport(const ProgramConstants& program, const std::string& text);
