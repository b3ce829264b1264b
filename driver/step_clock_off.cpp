// The programs' clock of the run's steps: it notes nothing. A program that
// times the steps defines these routines itself, and the linker then takes
// its own and leaves this file out of the library; see step_clock.h.
#include "driver/step_clock.h"

void noteRunBegins() {}

void noteStep(const char*) {}
