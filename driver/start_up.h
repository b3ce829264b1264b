// Start-up: the warning screen, and settling the DataDirectory from the
// command tail, the location menu or the typed-directory prompt.
#pragma once

#include <string>

#include "names/program_constants.h"

// Shows the warning screen (14 on 4) and returns true when the key was F1.
// On any other key the screen is cleared in 7 on 0 and false is returned.
bool acceptWarning();

// The DataDirectory: `tailDirectory` when it is not empty, else the choice of
// the location menu ("A:\", "B:\", "C:\KCB\DATA\", or a typed directory),
// always ending in "\". Draws the title screen again after the menu.
std::string settleDirectory(const ProgramConstants& program, const std::string& tailDirectory);
