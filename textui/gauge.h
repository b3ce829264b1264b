// The progress gauge: a percentage and a bar on screen rows 24 and 25 that
// the long phases update once per item.
#pragma once

#include <cstdint>

#include "platform/console.h"
#include "platform/terminal.h"

// Sets the colours 7 on 0 and writes the scale on row 24 from column 1. No
// line end.
void gaugeBegin();

// The steps that show what the last one drawn showed: twice their amounts
// done lie in [lowTwiceI, highTwiceI) of the same n, and the console is as
// that step left it, in its colours. Such a step draws nothing.
struct GaugeSameSteps {
  int n = 0;
  std::int64_t lowTwiceI = 1;
  std::int64_t highTwiceI = 0;
  std::uint64_t revision = 0;
  int foreground = -1;
  int background = -1;
  const ConsoleState* screen = nullptr;  // the console, where it lies for the run
};
extern GaugeSameSteps gaugeSameSteps;

// A step that may draw: its percentage and bar worked out and compared with
// what the last step drew.
void gaugeStepDrawing(int twiceI, int n);

// Shows twiceI/2 of n done, an amount that may end in a half, given as twice
// its value: see gaugeStep. Inline: the long phases take a step per item,
// and most steps draw nothing.
inline void gaugeStepHalves(int twiceI, int n) {
  const GaugeSameSteps& same = gaugeSameSteps;
  if (n == same.n && twiceI >= same.lowTwiceI && twiceI < same.highTwiceI) {
    const ConsoleState& screen = *same.screen;
    if (screen.revision == same.revision && screen.foreground == same.foreground &&
        screen.background == same.background) {
      terminalTick();
      return;
    }
  }
  gaugeStepDrawing(twiceI, n);
}

// Shows i of n done on row 25, in the current colours: floor(100*i/n) right
// aligned in 5 columns and a blank, then floor(50*i/n) characters 223 from
// column 7. Expects 0 <= i <= n; for n = 0 it shows 0 and an empty bar. Nothing
// is erased and no line end is written. Refreshes the terminal when due.
inline void gaugeStep(int i, int n) {
  gaugeStepHalves(2 * i, n);
}
