// The progress gauge; see gauge.h.
#include "driver/gauge.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/console.h"
#include "platform/terminal.h"

void gaugeBegin() {
  setColours(7, 0);
  placeCursor(24, 1);
  writeText("   %  1                       50                     100");
}

void gaugeStep(int i, int n) {
  gaugeStepHalves(2 * i, n);
}

// Counting in halves lets a step end midway: twiceI = 3 with n = 4 gives 300 / 8 = 37 percent and
// 150 / 8 = 18 bar cells, both rounded down.
void gaugeStepHalves(int twiceI, int n) {
  std::int64_t percent = 0;
  std::int64_t bar = 0;
  // With n zero or less the gauge shows 0 and no bar instead of dividing by zero.
  if (n > 0) {
    const std::int64_t twiceTotal = 2 * static_cast<std::int64_t>(n);
    percent = 100 * static_cast<std::int64_t>(twiceI) / twiceTotal;
    bar = 50 * static_cast<std::int64_t>(twiceI) / twiceTotal;
  }
  char field[32];
  std::snprintf(field, sizeof field, "%5lld ", static_cast<long long>(percent));
  placeCursor(25, 1);
  writeText(field);
  if (bar > 0) writeText(std::string(static_cast<std::size_t>(bar), '\xDF'));
  terminalTick();
}
