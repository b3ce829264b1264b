// Key reading: the two readers every key passes through (the named KeyCodes
// are in platform/key_codes.h).
#pragma once

#include "platform/key_codes.h"

// The next key from the keyboard buffer, removed from it, or 0 when none is
// waiting. Never waits.
KeyCode pollKey();

// Waits for a key, removes it from the buffer and returns it (never 0).
KeyCode waitKey();
