// Reading one typed line with a prompt: the typed-directory entry.
#pragma once

#include <string>
#include <string_view>

// Writes `prompt` at the cursor, then reads characters from the keyboard with
// echo until Enter: printable characters (32-255) are added while they fit on
// the row, Backspace removes the last one, other keys are ignored. After
// Enter the cursor moves to the next line. Returns the text as typed.
std::string readTypedLine(std::string_view prompt);
