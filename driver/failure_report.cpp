// The failure report; see failure_report.h.
#include "driver/failure_report.h"

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/palette.h"
#include "platform/printable_text.h"

void showFailureReport(const std::string& text) {
  // Rows 24 and 25, over the gauge, so that the phase window stays in view.
  setColours(colour::lightGrey, colour::black);
  placeCursor(24, 1);
  writeText(std::string(80, ' '));
  placeCursor(25, 1);
  writeText(std::string(80, ' '));
  placeCursor(24, 1);
  writeText(text.substr(0, 80));
  placeCursor(25, 1);
  writeText("Hit any key to return to system");
  showCursor();
  takeFinalKey();
}

std::string failureLine(const char* programName, const RunFailure& failure) {
  std::string line = std::string(programName) + ": " + printableText(failure.text);
  if (!failure.detail.empty()) line += ": " + printableText(failure.detail);
  return line;
}
