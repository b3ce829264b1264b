// The display half of the terminal: the mirror of the virtual console through
// ncursesw (only changed cells are sent, at most about 30 times a second), in
// the colours, glyphs and cursor shapes the terminal has, and the notice for a
// window that is too small. The terminal module (terminal.h) starts and ends
// it; these routines expect a started ncurses screen.
#pragma once

#include <string>

// The string of a terminfo capability, or null when the terminal has none.
const char* terminalCapability(const char* name);

// Chooses colours, glyphs and cursor styles for the terminal just taken over.
void setUpDisplay();

// Sends what changed since the last draw, or all of it after redrawDisplay.
void drawDisplay();

// After a resize or a pause: everything is drawn again.
void redrawDisplay();

// True when the console changed since the last draw, or nothing was drawn yet.
bool consoleChangedSinceDrawn();

// Cheap to call often: true when the console `changed` or enough calls went
// by to look at the clock, and the last refresh is about 1/30 s ago.
bool displayRefreshDue(bool changed);

// Notes that the display was refreshed now.
void noteDisplayRefreshed();

// Shows `text` over row 25 of the screen in the terminal only (the console
// and the screen log do not hold it) until it is shown again with another
// text; an empty text takes it away.
void showDisplayNotice(const std::wstring& text);

// True while the window is smaller than 80x25 and shows the size notice.
bool displayTooSmall();

// Gives the terminal its own cursor style back (before giving it up).
void resetCursorStyle();

// Leaves a blank screen in the terminal's own colours and the cursor in its
// normal shape, for the way back to the shell.
void blankDisplay();

// Rings the terminal's bell, or flashes its screen when it has none.
void ringDisplayBell();
