// Terminal key decoding: the byte sequences that terminals send for the keys
// the program acts on, the ncurses key codes, and typed characters, each
// turned into a KeyCode.
#pragma once

#include <span>
#include <string_view>

#include "platform/key_codes.h"

// One byte sequence a terminal sends for one key.
struct KeySequence {
  std::string_view bytes;
  KeyCode code;
};

// Ctrl+O stands in for F1 and Ctrl+D for Ctrl+F10 in a terminal that keeps
// those keys for itself.
constexpr char32_t kF1StandIn = 0x0F;
constexpr char32_t kCtrlF10StandIn = 0x04;

// Every byte sequence known to stand for a key of the program on xterm-like
// terminals, rxvt, the Linux console, screen and tmux. No two entries hold the
// same bytes and none is the beginning of another.
std::span<const KeySequence> knownKeySequences();

// The KeyCode of exactly `bytes`, or 0 when they are not a known sequence.
KeyCode keyCodeOfSequence(std::string_view bytes);

// The KeyCode of one of ncurses' predefined key codes (KEY_F(1), KEY_HOME,
// KEY_BACKSPACE, ...), or 0 for a key the program has no code for. Modified
// keys (F13 and beyond, the extended capabilities) are not predefined and
// give 0.
KeyCode keyCodeOfCursesKey(int cursesKey);

// The KeyCode of a character typed in the terminal: Backspace (8 or 127)
// gives 8, a line end (10 or 13) gives 13, the stand-ins above give F1 and
// Ctrl+F10, other control characters and printable ASCII give their own code,
// NUL gives 0 (no key), any other character its code page 437 code from 128
// on; a character without one, or with one of the control codes' glyphs
// only, gives keys::uncodedCharacter.
KeyCode keyCodeOfTypedCharacter(char32_t character);
