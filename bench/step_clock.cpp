// The benchmark's clock of a run's steps: one clock reading a step. Defining
// the routines of driver/step_clock.h here puts them in place of the
// programs' clock, which notes nothing.
#include "bench/step_clock.h"

#include <chrono>

#include "driver/step_clock.h"

namespace {
PhaseTimes times;
std::chrono::steady_clock::time_point stepStart;
}  // namespace

void noteRunBegins() {
  times = PhaseTimes{};
}

void noteStep(const char* title) {
  auto now = std::chrono::steady_clock::now();
  if (times.count > 0)
    times.seconds[times.count - 1] = std::chrono::duration<double>(now - stepStart).count();
  stepStart = now;
  if (title && times.count < 12) times.titles[times.count++] = title;
}

const PhaseTimes& lastPhaseTimes() {
  return times;
}
