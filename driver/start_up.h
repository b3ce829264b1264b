// Start-up: the warning screen, and settling the DataDirectory from the
// command tail, the location menu or the typed-directory prompt.
#pragma once

#include <string>

#include "names/program_constants.h"

// Shows the warning screen (14 on 4) and returns true when the key was F1.
// On any other key the screen is cleared in 7 on 0 and false is returned.
bool acceptWarning();

// The DataDirectory and the spelling its folder is looked up by.
struct SettledDirectory {
  std::string directory;       // ends in "\"; what the run names its files with
  std::string typedDirectory;  // the same as the user typed it (the command tail before capitals)
};

// The DataDirectory: the command tail's directory when it is not empty, else
// the choice of the location menu ("A:\", "B:\", "C:\KCB\DATA\", or a typed
// directory), always ending in "\". Draws the title screen again after the
// menu.
SettledDirectory settleDirectory(const ProgramConstants& program, const std::string& tail);
