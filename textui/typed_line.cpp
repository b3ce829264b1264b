// The typed line; see typed_line.h.
#include "textui/typed_line.h"

#include "platform/console.h"
#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "textui/line_editor.h"

std::string readTypedLine(std::string_view prompt) {
  writeText(prompt);
  // The text goes from here to column 80 of the row; after a prompt that
  // ended in column 80 nothing fits.
  int row = cursorRow();
  int firstColumn = consoleState().pending ? kScreenColumns + 1 : cursorColumn();
  std::size_t room = static_cast<std::size_t>(kScreenColumns + 1 - firstColumn);
  std::string text;
  for (;;) {
    KeyCode key = takeKey(true);
    if (key == keys::enter) break;
    if (key == keys::backspace) {
      if (text.empty()) continue;
      text.pop_back();
      int column = firstColumn + static_cast<int>(text.size());
      placeCursor(row, column);
      writeText(" ");
      placeCursor(row, column);
      continue;
    }
    if (key == keys::uncodedCharacter) {
      lineEditorBeep();
      continue;
    }
    if (key < 32 || key > 255) continue;
    if (text.size() >= room) continue;
    text += static_cast<char>(key);
    writeText(std::string(1, static_cast<char>(key)));
  }
  writeLineEnd();
  return text;
}
