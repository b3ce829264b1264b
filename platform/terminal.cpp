// Placeholder terminal until the ncurses mirror lands: no terminal is ever
// active, so the program runs only with a key script.
#include "platform/terminal.h"

#include <unistd.h>

bool terminalAvailable() { return isatty(0) && isatty(1); }
void startTerminal() {}
void stopTerminal() {}
bool terminalActive() { return false; }
void refreshTerminal() {}
void terminalTick() {}
KeyCode terminalTakeKey(bool) { return 0; }
void terminalBell() {}
