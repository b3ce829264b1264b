// How the process takes memory from the system.
#pragma once

#include <cstddef>

// Keeps the memory a run frees for the run's later requests: the large
// arrays of one phase (sort keys, tallies) are then made again in pages
// already at hand instead of being mapped, cleared and unmapped anew each
// time. Call once, before the run's first large request.
void keepFreedMemoryForTheRun();

// Asks the system to give the next `bytes` of the heap's requests in large
// pages, which it clears and maps at a small part of the cost of as many
// small ones: for a run that is about to make arrays of that size. Below
// 1 MiB it does nothing; a system without large pages gives small ones as
// before. Call when the heap has no free block that large.
void takeLargePagesFor(std::size_t bytes);
