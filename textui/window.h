// Framed windows: the one routine that draws a box of text lines with a
// caption and a footer on the text screen, and optionally waits for a key or
// runs a selection menu in it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The description of one framed box. The caller owns it; showWindow reads it
// and writes only `result`.
struct TextWindow {
  std::int16_t mode;      // 1 wait for a key, 2 selection menu, other: display only
  std::int16_t edgeType;  // 0 blank, 1 single line, 2 double line
  std::int16_t top;       // row of the top edge, 1-based
  std::int16_t left;      // column of the left edge, 1-based
  std::int16_t frameForeground;
  std::int16_t frameBackground;
  std::int16_t textForeground;
  std::int16_t textBackground;
  std::int16_t highlightForeground;
  std::int16_t highlightBackground;
  std::int16_t captionForeground;
  std::int16_t captionBackground;
  std::int16_t footerForeground;
  std::int16_t footerBackground;
  std::int16_t result;  // mode 2: line to highlight first on entry, choice on return
};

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
