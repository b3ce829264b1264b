// The benchmark's clock of a run's steps (see driver/step_clock.h): the
// wall-clock time of each step of the last run in this process.
#pragma once

struct PhaseTimes {
  int count;
  const char* titles[12];
  double seconds[12];
};

// The steps of the last run, each with its title and seconds.
const PhaseTimes& lastPhaseTimes();
