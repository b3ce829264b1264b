// The keyboard buffer: keys come either from the terminal or from a key
// script given on the command line. Every key taken is first recorded in the
// screen log.
#pragma once

#include <vector>

#include "platform/key_codes.h"

// Feeds the keyboard from `keys` instead of the terminal.
void useKeyScript(std::vector<KeyCode> keys);

// Feeds the keyboard from the terminal (the terminal must be started).
void useTerminalKeys();

// Takes the next key and returns it. With `wait` false, returns 0 when no key
// is waiting (a terminal is looked at once). With a key script, a used-up
// script ends the run with "Key script ended".
KeyCode takeKey(bool wait);

// The failure report's wait: takes one key; returns false at once when a key
// script is used up.
bool takeFinalKey();
