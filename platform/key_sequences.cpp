// Terminal key decoding tables; see key_sequences.h.
#include "platform/key_sequences.h"

// Turns what a terminal sends for a key, either raw bytes or an ncurses key number, into one
// KeyCode. Bytes are looked up in a constant table, ncurses numbers go through a sum or a switch,
// and both give 0 for what they do not know. The define must come before curses.h, which would
// otherwise add macros with common names such as move and clear.
#define NCURSES_NOMACROS 1
#include <curses.h>

namespace {

constexpr KeySequence kSequences[] = {
    // xterm and the terminals that follow it (VTE, Konsole, kitty, alacritty),
    // and tmux, which sends the same for its panes.
    {"\033OP", keys::f1},
    {"\033OQ", keys::f2},
    {"\033OR", keys::f3},
    {"\033OS", keys::f4},
    {"\033[15~", keys::f5},
    {"\033[17~", keys::f6},
    {"\033[18~", keys::f7},
    {"\033[19~", keys::f8},
    {"\033[20~", keys::f9},
    {"\033[21~", keys::f10},
    {"\033[23~", keys::f11},
    {"\033[24~", keys::f12},
    {"\033[A", keys::up},
    {"\033[B", keys::down},
    {"\033[C", keys::right},
    {"\033[D", keys::left},
    {"\033OA", keys::up},
    {"\033OB", keys::down},
    {"\033OC", keys::right},
    {"\033OD", keys::left},
    {"\033[H", keys::home},
    {"\033[F", keys::end},
    {"\033OH", keys::home},
    {"\033OF", keys::end},
    {"\033[2~", keys::insert},
    {"\033[3~", keys::del},
    {"\033[5~", keys::pageUp},
    {"\033[6~", keys::pageDown},
    {"\033OM", keys::enter},
    {"\033[21;5~", keys::ctrlF10},
    {"\033[1;5D", keys::ctrlLeft},
    {"\033[1;5C", keys::ctrlRight},
    // rxvt
    {"\033[11~", keys::f1},
    {"\033[12~", keys::f2},
    {"\033[13~", keys::f3},
    {"\033[14~", keys::f4},
    {"\033[7~", keys::home},
    {"\033[8~", keys::end},
    {"\033[21^", keys::ctrlF10},
    {"\033Od", keys::ctrlLeft},
    {"\033Oc", keys::ctrlRight},
    // the Linux console
    {"\033[[A", keys::f1},
    {"\033[[B", keys::f2},
    {"\033[[C", keys::f3},
    {"\033[[D", keys::f4},
    {"\033[[E", keys::f5},
    // the Linux console, screen and tmux
    {"\033[1~", keys::home},
    {"\033[4~", keys::end},
};

}  // namespace

std::span<const KeySequence> knownKeySequences() {
  return kSequences;
}

// Only a whole match counts: the mere start of a sequence, such as ESC [ 1, gives 0 just as
// unknown bytes do.
KeyCode keyCodeOfSequence(std::string_view bytes) {
  for (const KeySequence& sequence : kSequences)
    if (sequence.bytes == bytes) return sequence.code;
  return 0;
}

KeyCode keyCodeOfCursesKey(int cursesKey) {
  // F1 to F10 have consecutive scan codes, one step being 256 in a KeyCode: KEY_F(10) gives 0x3B00
  // + 9 * 256 = 0x4400, which is keys::f10.
  if (cursesKey >= KEY_F(1) && cursesKey <= KEY_F(10))
    return static_cast<KeyCode>(keys::f1 + (cursesKey - KEY_F(1)) * 256);
  switch (cursesKey) {
    // The scan codes of F11 and F12, 0x85 and 0x86, do not follow the 0x44 of F10, so the sum
    // above cannot give them.
    case KEY_F(11):
      return keys::f11;
    case KEY_F(12):
      return keys::f12;
    case KEY_HOME:
    case KEY_FIND:
    // A1, A3, C1 and C3 are the corners of the keypad, where Home, PageUp, End and PageDown lie.
    case KEY_A1:
      return keys::home;
    case KEY_END:
    case KEY_SELECT:
    case KEY_C1:
      return keys::end;
    case KEY_PPAGE:
    case KEY_A3:
      return keys::pageUp;
    case KEY_NPAGE:
    case KEY_C3:
      return keys::pageDown;
    case KEY_UP:
      return keys::up;
    case KEY_DOWN:
      return keys::down;
    case KEY_LEFT:
      return keys::left;
    case KEY_RIGHT:
      return keys::right;
    case KEY_IC:
      return keys::insert;
    case KEY_DC:
      return keys::del;
    case KEY_BACKSPACE:
      return keys::backspace;
    case KEY_ENTER:
      return keys::enter;
    default:
      return 0;
  }
}
