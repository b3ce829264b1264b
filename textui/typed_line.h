// Reading one typed line with a prompt: the typed-directory entry.
#pragma once

#include <string>
#include <string_view>

// Writes `prompt` at the cursor, then reads characters from the keyboard with
// echo until Enter: printable characters (32-255) are added while they fit on
// the row, Backspace removes the last one, a character typed at the terminal
// that code page 437 has no code for beeps (999 Hz, one tick), other keys are
// ignored. After Enter the cursor moves to the next line. Returns the text
// as typed, in code page 437.
std::string readTypedLine(std::string_view prompt);
