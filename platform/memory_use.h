// How the process takes memory from the system.
#pragma once

// Keeps the memory a run frees for the run's later requests: the large
// arrays of one phase (sort keys, tallies) are then made again in pages
// already at hand instead of being mapped, cleared and unmapped anew each
// time. Call once, before the run's first large request.
void keepFreedMemoryForTheRun();
