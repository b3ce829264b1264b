// Where the steps of a run begin and end: the phases by their titles, the
// review and the final file operations. The run says so at each step
// because only the run knows where its steps lie; timed from outside, the
// benchmark would have to repeat the phase sequence, and that copy could
// drift from the real one. The programs' clock notes nothing
// (step_clock_off.cpp); the benchmark links a clock of its own in its place
// (bench/step_clock.cpp), which times each step.
#pragma once

// A run begins: no step is timed yet.
void noteRunBegins();

// The step named `title` begins and the one before it ends; null ends the
// last one.
void noteStep(const char* title);
