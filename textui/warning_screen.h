// The warning screen shown before anything is touched: it asks the user to
// work on a backup of the database files.
#pragma once

#include "platform/keyboard.h"

// Clears the screen to `background` and draws the warning in `foreground`,
// its five headlines blinking (foreground + 16); waits for one key (waitKey)
// and returns its KeyCode. The colours stay `foreground` on `background`.
KeyCode showWarning(int foreground, int background);
