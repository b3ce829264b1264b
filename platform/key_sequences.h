// Terminal key decoding: the byte sequences that terminals send for the keys
// the program acts on and the ncurses key codes, each turned into a KeyCode
// (typed characters are in typed_keys.h).
#pragma once

#include <span>
#include <string_view>

#include "platform/key_codes.h"
#include "platform/typed_keys.h"

// One byte sequence a terminal sends for one key.
struct KeySequence {
  std::string_view bytes;
  KeyCode code;
};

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
