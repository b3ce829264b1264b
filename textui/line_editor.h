// The line editor: typing or correcting one short text in place on the
// screen, with insert and overwrite modes and movement by character and word.
#pragma once

#include <string>

// Edits `text` in place on the screen, starting at the cursor, in the current
// colours; the text may grow to at most `maxLength` characters. Keys come
// from waitKey: Insert switches insert/overwrite mode (cursor shape 6-7 or
// 1-7), Backspace and Delete remove a character (a blank is added at the end),
// Left, Right, Home, End, Ctrl+Left and Ctrl+Right move, printable characters
// (32-255) are typed, Enter ends, and every other key beeps (999 Hz, one
// tick), a character typed at the terminal that code page 437 has no code for
// (keys::uncodedCharacter) among them. Returns on Enter with trailing blanks removed from `text`;
// the cursor is left visible at its last place. There is no way to cancel.
void editLine(std::string& text, int maxLength);

// The editor's beep for a key it cannot use: 999 Hz for one clock tick.
void lineEditorBeep();
