// The progress gauge; see gauge.h.
#include "textui/gauge.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/console.h"
#include "platform/palette.h"
#include "platform/terminal.h"

namespace {
// What the last step drew, and the console's revision right after it: a step
// that would draw the same on an unchanged console changes nothing.
struct LastStep {
  std::int64_t percent = -1;
  std::int64_t bar = -1;
  int foreground = -1;
  int background = -1;
  std::uint64_t revision = 0;
  bool scaleShown = false;  // the step came right after a scale was drawn
};
LastStep last;
std::uint64_t scaleRevision = 0;  // the console's revision right after the scale
}  // namespace

GaugeSameSteps gaugeSameSteps;

void gaugeBegin() {
  setColours(colour::lightGrey, colour::black);
  // Drawn again right after a step that followed the scale, the scale is
  // already there; the next step places the cursor itself.
  if (last.scaleShown && consoleState().revision == last.revision) return;
  placeCursor(24, 1);
  writeText("   %  1                       50                     100");
  scaleRevision = consoleState().revision;
}

void gaugeStepDrawing(int twiceI, int n) {
  const ConsoleState& screen = consoleState();
  std::int64_t percent = 0;
  std::int64_t bar = 0;
  if (n > 0) {
    const std::int64_t twiceTotal = 2 * static_cast<std::int64_t>(n);
    percent = 100 * static_cast<std::int64_t>(twiceI) / twiceTotal;
    bar = 50 * static_cast<std::int64_t>(twiceI) / twiceTotal;
  }
  bool afterScale =
      screen.revision == scaleRevision || (last.scaleShown && screen.revision == last.revision);
  if (percent == last.percent && bar == last.bar && screen.foreground == last.foreground &&
      screen.background == last.background && screen.revision == last.revision) {
    terminalTick();
    return;
  }
  char field[32];
  std::snprintf(field, sizeof field, "%5lld ", static_cast<long long>(percent));
  placeCursor(25, 1);
  writeText(field);
  if (bar > 0) writeText(std::string(static_cast<std::size_t>(bar), '\xDF'));
  last = LastStep{percent, bar, screen.foreground, screen.background, screen.revision, afterScale};
  gaugeSameSteps = GaugeSameSteps{};
  if (n > 0) {
    // percent = floor(100 * twiceI / (2n)) holds from the least twiceI with
    // 100 * twiceI >= percent * 2n to the last below (percent + 1) * 2n;
    // the bar, floor(percent / 2), goes with it.
    const std::int64_t twiceTotal = 2 * static_cast<std::int64_t>(n);
    gaugeSameSteps = GaugeSameSteps{n,
                                    (percent * twiceTotal + 99) / 100,
                                    ((percent + 1) * twiceTotal + 99) / 100,
                                    screen.revision,
                                    screen.foreground,
                                    screen.background,
                                    &screen};
  }
  terminalTick();
}
