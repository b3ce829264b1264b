// Typed characters as keys: what a character typed at the terminal or the
// console is to the program, and the stand-ins for keys a terminal may keep
// for itself.
#pragma once

#include "platform/key_codes.h"

// Ctrl+O stands in for F1 and Ctrl+D for Ctrl+F10 in a terminal that keeps
// those keys for itself.
constexpr char32_t kF1StandIn = 0x0F;
constexpr char32_t kCtrlF10StandIn = 0x04;

// The KeyCode of a character typed in the terminal: Backspace (8 or 127)
// gives 8, a line end (10 or 13) gives 13, the stand-ins above give F1 and
// Ctrl+F10, other control characters and printable ASCII give their own code,
// NUL gives 0 (no key), any other character its code page 437 code from 128
// on; a character without one, or with one of the control codes' glyphs
// only, gives keys::uncodedCharacter.
KeyCode keyCodeOfTypedCharacter(char32_t character);
