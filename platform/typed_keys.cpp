// Typed characters as keys; see typed_keys.h.
#include "platform/typed_keys.h"

#include "platform/codepage437.h"

KeyCode keyCodeOfTypedCharacter(char32_t character) {
  if (character == 0) return 0;
  if (character == 8 || character == 127) return keys::backspace;
  if (character == 10 || character == 13) return keys::enter;
  if (character == kF1StandIn) return keys::f1;
  if (character == kCtrlF10StandIn) return keys::ctrlF10;
  if (character < 127) return static_cast<KeyCode>(character);
  // The glyphs of the control codes (the smiley, the arrows, ...) are no
  // way to type Esc or Enter: like characters without a code, they are keys
  // nothing acts on.
  int code = codeOfGlyph(character);
  return code >= 32 ? static_cast<KeyCode>(code) : keys::uncodedCharacter;
}
