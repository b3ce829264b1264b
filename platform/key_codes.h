// Key codes: what a key press is to the program, and the one table of the
// keys that have names. The key script looks names up in it; the terminal's
// key decoding and the screens use the named codes below, taken from it.
#pragma once

#include <cstdint>
#include <string_view>

// A key press: the character code (1-255) of an ordinary key, or 256 times the
// scan code of an extended key; 0 means no key.
using KeyCode = std::int16_t;

// The code of the extended key with `scanCode`.
constexpr KeyCode extendedKey(int scanCode) {
  return static_cast<KeyCode>(static_cast<std::uint16_t>(scanCode * 256));
}

// A key by its name (as written in a key script, letter case ignored there).
struct NamedKey {
  std::string_view name;
  KeyCode code;
};

inline constexpr NamedKey kNamedKeys[] = {
    {"F1", extendedKey(0x3B)},
    {"F2", extendedKey(0x3C)},
    {"F3", extendedKey(0x3D)},
    {"F4", extendedKey(0x3E)},
    {"F5", extendedKey(0x3F)},
    {"F6", extendedKey(0x40)},
    {"F7", extendedKey(0x41)},
    {"F8", extendedKey(0x42)},
    {"F9", extendedKey(0x43)},
    {"F10", extendedKey(0x44)},
    {"F11", extendedKey(0x85)},
    {"F12", extendedKey(0x86)},
    {"Enter", 13},
    {"Esc", 27},
    {"Tab", 9},
    {"Backspace", 8},
    {"Insert", extendedKey(0x52)},
    {"Delete", extendedKey(0x53)},
    {"Home", extendedKey(0x47)},
    {"End", extendedKey(0x4F)},
    {"PageUp", extendedKey(0x49)},
    {"PageDown", extendedKey(0x51)},
    {"Up", extendedKey(0x48)},
    {"Down", extendedKey(0x50)},
    {"Left", extendedKey(0x4B)},
    {"Right", extendedKey(0x4D)},
    {"Ctrl+F10", extendedKey(0x67)},
    {"Ctrl+Left", extendedKey(0x73)},
    {"Ctrl+Right", extendedKey(0x74)},
};

// The code of the key named exactly `name` in kNamedKeys; a name that is not
// there does not compile.
consteval KeyCode namedKey(std::string_view name) {
  for (const NamedKey& key : kNamedKeys)
    if (key.name == name) return key.code;
  throw "no key of that name";
}

namespace keys {
inline constexpr KeyCode backspace = namedKey("Backspace");
inline constexpr KeyCode tab = namedKey("Tab");
inline constexpr KeyCode enter = namedKey("Enter");
inline constexpr KeyCode escape = namedKey("Esc");
inline constexpr KeyCode f1 = namedKey("F1");
inline constexpr KeyCode f2 = namedKey("F2");
inline constexpr KeyCode f3 = namedKey("F3");
inline constexpr KeyCode f4 = namedKey("F4");
inline constexpr KeyCode f5 = namedKey("F5");
inline constexpr KeyCode f6 = namedKey("F6");
inline constexpr KeyCode f7 = namedKey("F7");
inline constexpr KeyCode f8 = namedKey("F8");
inline constexpr KeyCode f9 = namedKey("F9");
inline constexpr KeyCode f10 = namedKey("F10");
inline constexpr KeyCode f11 = namedKey("F11");
inline constexpr KeyCode f12 = namedKey("F12");
inline constexpr KeyCode home = namedKey("Home");
inline constexpr KeyCode up = namedKey("Up");
inline constexpr KeyCode pageUp = namedKey("PageUp");
inline constexpr KeyCode left = namedKey("Left");
inline constexpr KeyCode right = namedKey("Right");
inline constexpr KeyCode end = namedKey("End");
inline constexpr KeyCode down = namedKey("Down");
inline constexpr KeyCode pageDown = namedKey("PageDown");
inline constexpr KeyCode insert = namedKey("Insert");
inline constexpr KeyCode del = namedKey("Delete");
inline constexpr KeyCode ctrlF10 = namedKey("Ctrl+F10");
inline constexpr KeyCode ctrlLeft = namedKey("Ctrl+Left");
inline constexpr KeyCode ctrlRight = namedKey("Ctrl+Right");
// A character typed at the terminal that code page 437 has no code for: a
// key that nothing acts on, so that the line editors beep at it.
inline constexpr KeyCode uncodedCharacter = extendedKey(0xFF);
}  // namespace keys
