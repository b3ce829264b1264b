// Framed windows: the one routine that draws a box of text lines with a
// caption and a footer on the text screen, and optionally waits for a key or
// runs a selection menu in it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/palette.h"

// What a window does once it is drawn (TextWindow::mode).
namespace windowMode {
constexpr std::int16_t displayOnly = 0;  // so does any value but the two below
constexpr std::int16_t waitForKey = 1;
constexpr std::int16_t selectionMenu = 2;
}  // namespace windowMode

// How a window's frame is drawn (TextWindow::edgeType).
namespace edgeType {
constexpr std::int16_t blank = 0;
constexpr std::int16_t singleLine = 1;
constexpr std::int16_t doubleLine = 2;
}  // namespace edgeType

// The DOS colour numbers the windows are written with.

// The colours of one part of a window.
struct ColourPair {
  std::int16_t foreground;
  std::int16_t background;
};

// The description of one framed box: fifteen 16-bit fields. The caller owns
// it; showWindow reads it and writes only `result`.
struct TextWindow {
  std::int16_t mode;      // windowMode
  std::int16_t edgeType;  // edgeType
  std::int16_t top;       // row of the top edge, 1-based
  std::int16_t left;      // column of the left edge, 1-based
  ColourPair frame;
  ColourPair text;
  ColourPair highlight;
  ColourPair caption;
  ColourPair footer;
  std::int16_t result;  // mode 2: line to highlight first on entry, choice on return
};
static_assert(sizeof(TextWindow) == 15 * sizeof(std::int16_t));

// Draws the box described by `window` around `lines` (element 0 is line 1),
// with `caption` centred on the top edge and `footer` on the bottom edge
// ("" for none), all code page 437 bytes. The box is as wide as the longest of
// the lines, the caption and the footer, plus a blank column and the frame on
// each side. Then, by `window.mode`:
//   1: waits for a key (pollKey) and stores its KeyCode in `result`;
//   2: runs a selection menu and stores the chosen line (1-based) in
//      `result`, or -1 on Esc;
//   any other: stores 0 in `result`.
// On return the cursor is back where it was on entry and stays hidden; the
// colours are left as the last part drawn set them.
// Ends the program (exitProgram(0), after writing the message at the cursor
// followed by a line end) with "Error: Windows - text array dimensioned
// incorrectly" when `lines` is empty, "Error: Windows - part of window is off
// screen" when the box does not fit on the 80x25 screen, "Error: Windows - Edge
// line type incorrect" for an edgeType other than 0-2, and, in mode 2 after
// the box is drawn, "Error: Windows - No unique character" when a line has no
// character left to be its selection key.
void showWindow(TextWindow& window, const std::vector<std::string>& lines, std::string_view caption,
                std::string_view footer);
