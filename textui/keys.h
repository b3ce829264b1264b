// Key reading: the KeyCodes the program acts on, and the two readers every
// key passes through.
#pragma once

#include "platform/keyboard.h"

namespace keys {
constexpr KeyCode backspace = 8;
constexpr KeyCode enter = 13;
constexpr KeyCode escape = 27;
constexpr KeyCode f1 = 0x3B00;
constexpr KeyCode f3 = 0x3D00;
constexpr KeyCode f9 = 0x4300;
constexpr KeyCode home = 0x4700;
constexpr KeyCode up = 0x4800;
constexpr KeyCode pageUp = 0x4900;
constexpr KeyCode left = 0x4B00;
constexpr KeyCode right = 0x4D00;
constexpr KeyCode end = 0x4F00;
constexpr KeyCode down = 0x5000;
constexpr KeyCode pageDown = 0x5100;
constexpr KeyCode insert = 0x5200;
constexpr KeyCode del = 0x5300;
constexpr KeyCode ctrlF10 = 0x6700;
constexpr KeyCode ctrlLeft = 0x7300;
constexpr KeyCode ctrlRight = 0x7400;
}  // namespace keys

// The next key from the keyboard buffer, removed from it, or 0 when none is
// waiting. Never waits.
KeyCode pollKey();

// Waits for a key, removes it from the buffer and returns it (never 0).
KeyCode waitKey();
