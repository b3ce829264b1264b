// The program entry shared by mender-mem and mender-disk.
#pragma once

#include "names/program_constants.h"

// Runs the program with its command line; returns the exit status: 0 after a
// complete run, an abort at the warning screen or a window error, 1 after a
// failure report, 2 for a usage error.
int runMender(const ProgramConstants& program, int argc, char** argv);
