// Stand-ins for code page 437 characters on terminals that cannot show their
// Unicode glyphs: the line-drawing character of the terminal's alternate set,
// or else a printable ASCII character.
#pragma once

#include <cstdint>

struct GlyphStandIn {
  char lineDrawing;  // the VT100 alternate-set letter ncurses' ACS table is
                     // indexed by ('l' upper left corner, 'q' line, ...), or 0
  char ascii;        // always printable ASCII (32-126)
};

// The stand-ins of code page 437 byte `code`. Printable ASCII stands for
// itself; no byte ever gives a control character.
GlyphStandIn glyphStandInOf(std::uint8_t code);
