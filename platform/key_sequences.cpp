// Terminal key decoding tables; see key_sequences.h.
#include "platform/key_sequences.h"

#include <cstdint>

#include "platform/codepage437.h"

#define NCURSES_NOMACROS 1
#include <curses.h>

namespace {

constexpr KeyCode extended(int scanCode) {
  return static_cast<KeyCode>(static_cast<std::uint16_t>(scanCode * 256));
}

constexpr KeyCode kEnter = 13;
constexpr KeyCode kF1 = extended(0x3B);
constexpr KeyCode kF2 = extended(0x3C);
constexpr KeyCode kF3 = extended(0x3D);
constexpr KeyCode kF4 = extended(0x3E);
constexpr KeyCode kF5 = extended(0x3F);
constexpr KeyCode kF6 = extended(0x40);
constexpr KeyCode kF7 = extended(0x41);
constexpr KeyCode kF8 = extended(0x42);
constexpr KeyCode kF9 = extended(0x43);
constexpr KeyCode kF10 = extended(0x44);
constexpr KeyCode kF11 = extended(0x85);
constexpr KeyCode kF12 = extended(0x86);
constexpr KeyCode kHome = extended(0x47);
constexpr KeyCode kUp = extended(0x48);
constexpr KeyCode kPageUp = extended(0x49);
constexpr KeyCode kLeft = extended(0x4B);
constexpr KeyCode kRight = extended(0x4D);
constexpr KeyCode kEnd = extended(0x4F);
constexpr KeyCode kDown = extended(0x50);
constexpr KeyCode kPageDown = extended(0x51);
constexpr KeyCode kInsert = extended(0x52);
constexpr KeyCode kDelete = extended(0x53);
constexpr KeyCode kCtrlF10 = extended(0x67);
constexpr KeyCode kCtrlLeft = extended(0x73);
constexpr KeyCode kCtrlRight = extended(0x74);

constexpr KeySequence kSequences[] = {
    // xterm and the terminals that follow it (VTE, Konsole, kitty, alacritty),
    // and tmux, which sends the same for its panes.
    {"\033OP", kF1},
    {"\033OQ", kF2},
    {"\033OR", kF3},
    {"\033OS", kF4},
    {"\033[15~", kF5},
    {"\033[17~", kF6},
    {"\033[18~", kF7},
    {"\033[19~", kF8},
    {"\033[20~", kF9},
    {"\033[21~", kF10},
    {"\033[23~", kF11},
    {"\033[24~", kF12},
    {"\033[A", kUp},
    {"\033[B", kDown},
    {"\033[C", kRight},
    {"\033[D", kLeft},
    {"\033OA", kUp},
    {"\033OB", kDown},
    {"\033OC", kRight},
    {"\033OD", kLeft},
    {"\033[H", kHome},
    {"\033[F", kEnd},
    {"\033OH", kHome},
    {"\033OF", kEnd},
    {"\033[2~", kInsert},
    {"\033[3~", kDelete},
    {"\033[5~", kPageUp},
    {"\033[6~", kPageDown},
    {"\033OM", kEnter},
    {"\033[21;5~", kCtrlF10},
    {"\033[1;5D", kCtrlLeft},
    {"\033[1;5C", kCtrlRight},
    // rxvt
    {"\033[11~", kF1},
    {"\033[12~", kF2},
    {"\033[13~", kF3},
    {"\033[14~", kF4},
    {"\033[7~", kHome},
    {"\033[8~", kEnd},
    {"\033[21^", kCtrlF10},
    {"\033Od", kCtrlLeft},
    {"\033Oc", kCtrlRight},
    // the Linux console
    {"\033[[A", kF1},
    {"\033[[B", kF2},
    {"\033[[C", kF3},
    {"\033[[D", kF4},
    {"\033[[E", kF5},
    // the Linux console, screen and tmux
    {"\033[1~", kHome},
    {"\033[4~", kEnd},
};

}  // namespace

std::span<const KeySequence> knownKeySequences() {
  return kSequences;
}

KeyCode keyCodeOfSequence(std::string_view bytes) {
  for (const KeySequence& sequence : kSequences)
    if (sequence.bytes == bytes) return sequence.code;
  return 0;
}

KeyCode keyCodeOfCursesKey(int cursesKey) {
  if (cursesKey >= KEY_F(1) && cursesKey <= KEY_F(10))
    return static_cast<KeyCode>(kF1 + (cursesKey - KEY_F(1)) * 256);
  switch (cursesKey) {
    case KEY_F(11):
      return kF11;
    case KEY_F(12):
      return kF12;
    case KEY_HOME:
    case KEY_FIND:
    case KEY_A1:
      return kHome;
    case KEY_END:
    case KEY_SELECT:
    case KEY_C1:
      return kEnd;
    case KEY_PPAGE:
    case KEY_A3:
      return kPageUp;
    case KEY_NPAGE:
    case KEY_C3:
      return kPageDown;
    case KEY_UP:
      return kUp;
    case KEY_DOWN:
      return kDown;
    case KEY_LEFT:
      return kLeft;
    case KEY_RIGHT:
      return kRight;
    case KEY_IC:
      return kInsert;
    case KEY_DC:
      return kDelete;
    case KEY_BACKSPACE:
      return 8;
    case KEY_ENTER:
      return kEnter;
    default:
      return 0;
  }
}

KeyCode keyCodeOfTypedCharacter(char32_t character) {
  if (character == 0) return 0;
  if (character == 8 || character == 127) return 8;
  if (character == 10 || character == 13) return kEnter;
  if (character == kF1StandIn) return kF1;
  if (character == kCtrlF10StandIn) return kCtrlF10;
  if (character < 127) return static_cast<KeyCode>(character);
  int code = codeOfGlyph(character);
  return code > 0 ? static_cast<KeyCode>(code) : 0;
}
