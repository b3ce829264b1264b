// The typed line; see typed_line.h.
#include "platform/typed_line.h"

#include "platform/console.h"
#include "platform/keyboard.h"

// Keeps the typed text and its echo on the screen in step, key by key, until key 13 ends the line.
std::string readTypedLine(std::string_view prompt) {
  writeText(prompt);
  std::string text;
  for (;;) {
    KeyCode key = takeKey(true);
    if (key == 13) break;
    if (key == 8) {
      if (text.empty()) continue;
      text.pop_back();
      placeCursor(cursorRow(), cursorColumn() - 1);
      writeText(" ");
      placeCursor(cursorRow(), cursorColumn() - 1);
      continue;
    }
    if (key < 32 || key > 255) continue;
    // Nothing is taken in the last column, so the echo stays on one row and backspace can step
    // left.
    if (consoleState().pending || cursorColumn() >= kScreenColumns) continue;
    text += static_cast<char>(key);
    writeText(std::string(1, static_cast<char>(key)));
  }
  writeLineEnd();
  return text;
}
