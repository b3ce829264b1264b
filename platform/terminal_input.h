// The input half of the terminal: the keys the terminal sends, decoded into
// KeyCodes and queued; resizes noticed; a terminal that is gone noted as a
// stop; and the looks for a key that find none counted, so that a loop that
// only waits for a key does not spin. The terminal module (terminal.h) starts
// it and takes the keys.
#pragma once

#include "platform/key_codes.h"

// Teaches ncurses the key sequences and empties the queue and the counts.
void setUpInput();

// Forgets the keys not yet taken.
void dropInput();

// Reads what the terminal sent into the key queue, waiting up to
// `milliseconds` for the first of it (0: not at all). Handles resizes; drops
// the keys that come while the window is too small.
// Returns false when nothing came.
bool readKeys(int milliseconds);

// The first queued key, removed, or 0 when none is queued or the window is
// too small to use. A character that code page 437 has no code for
// (keys::uncodedCharacter) is named on row 25 of the terminal until the next
// key is taken.
KeyCode popKey();

// A look for a key begins: a waiting look, or one after the console changed,
// starts the count of empty looks again.
void beginKeyLook(bool wait);

// True when the looks without a key are many enough in a row (and none is
// queued) that this one should wait a little for one.
bool idleKeyLooking();

// A look for a key ended with `key` (0: none).
void endKeyLook(KeyCode key);

// Something other than a look for a key happened: the count starts again.
void resetKeyLooks();
