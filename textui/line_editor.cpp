// The line editor; see line_editor.h.
#include "textui/line_editor.h"

#include <cstddef>

#include "platform/console.h"
#include "platform/speaker.h"
#include "textui/keys.h"

void lineEditorBeep() {
  soundTone(999, 1);
}

namespace {

// True when the place `p` holds a blank; a place after the end counts as
// not blank.
bool blankAt(const std::string& text, int p) {
  return p < static_cast<int>(text.size()) && text[static_cast<std::size_t>(p)] == ' ';
}

// Removes the character at `p`, moves the rest left and adds a blank at the
// end, so the text keeps its length.
void removeAt(std::string& text, int p) {
  text.erase(static_cast<std::size_t>(p), 1);
  text.push_back(' ');
}

// Ctrl+Left: to the start of the previous word.
int previousWord(const std::string& text, int p) {
  while (p > 0 && !blankAt(text, p)) --p;
  while (p > 0 && blankAt(text, p)) --p;
  while (p > 0 && !blankAt(text, p)) --p;
  if (p > 0) ++p;
  return p;
}

// Ctrl+Right: to the start of the next word, at most to the last character.
int nextWord(const std::string& text, int p) {
  const int last = static_cast<int>(text.size()) - 1;
  while (p < last && !blankAt(text, p)) ++p;
  while (p < last && blankAt(text, p)) ++p;
  return p;
}

// Types `c` at `p` in insert or overwrite mode, keeping the text within
// `maxLength` characters, and moves past it unless `p` is at the maximum.
void typeCharacter(std::string& text, int& p, char c, bool insertMode, int maxLength) {
  const int length = static_cast<int>(text.size());
  if (insertMode) {
    if (p <= length) {
      text.insert(static_cast<std::size_t>(p), 1, c);
      if (length + 1 > maxLength)
        text.resize(static_cast<std::size_t>(maxLength < 0 ? 0 : maxLength));
    }
  } else if (p < length) {
    text[static_cast<std::size_t>(p)] = c;
  } else if (p == length && length < maxLength) {
    text.push_back(c);
  }
  if (p < maxLength)
    ++p;
  else
    lineEditorBeep();
}

}  // namespace

void editLine(std::string& text, int maxLength) {
  const int startRow = cursorRow();
  const int startColumn = cursorColumn();
  int p = 0;
  bool insertMode = true;
  bool done = false;

  while (!done) {
    hideCursor();
    writeTextAt(startRow, startColumn, text);
    placeCursor(startRow, startColumn + p);
    if (insertMode)
      setCursorShape(6, 7);
    else
      setCursorShape(1, 7);
    showCursor();

    const KeyCode key = waitKey();
    const int length = static_cast<int>(text.size());
    switch (key) {
      case keys::insert:
        insertMode = !insertMode;
        break;
      case keys::backspace:
        if (p > 0) {
          if (p <= length) removeAt(text, p - 1);
          --p;
        }
        break;
      case keys::del:
        if (p < length) removeAt(text, p);
        break;
      case keys::left:
        if (p > 0) --p;
        break;
      case keys::right:
        if (p < length - 1) ++p;
        break;
      case keys::enter:
        done = true;
        break;
      case keys::home:
        p = 0;
        break;
      case keys::end:
        p = length > 0 ? length - 1 : 0;
        break;
      case keys::ctrlRight:
        p = nextWord(text, p);
        break;
      case keys::ctrlLeft:
        p = previousWord(text, p);
        break;
      default:
        if (key >= 32 && key <= 255)
          typeCharacter(text, p, static_cast<char>(key), insertMode, maxLength);
        else
          lineEditorBeep();
        break;
    }
  }

  std::size_t keep = text.find_last_not_of(' ');
  text.resize(keep == std::string::npos ? 0 : keep + 1);
}
