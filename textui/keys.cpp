// The two key readers; see keys.h.
#include "textui/keys.h"

#include "platform/keyboard.h"

KeyCode pollKey() {
  return takeKey(false);
}

KeyCode waitKey() {
  for (;;) {
    KeyCode key = takeKey(true);
    if (key != 0) return key;
  }
}
