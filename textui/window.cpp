// Framed windows and selection menus; see window.h.
#include "textui/window.h"

#include <cstddef>

#include "platform/ascii.h"
#include "platform/console.h"
#include "platform/run_end.h"
#include "textui/keys.h"

namespace {

// The six characters of one frame style, code page 437.
struct FrameCharacters {
  char topLeft;
  char topRight;
  char bottomLeft;
  char bottomRight;
  char vertical;
  char horizontal;
};

// Code 32 is the blank, so this style still writes its border and covers whatever was under it.
constexpr FrameCharacters kBlankFrame{32, 32, 32, 32, 32, 32};
constexpr FrameCharacters kSingleFrame{'\xDA', '\xBF', '\xC0', '\xD9', '\xB3', '\xC4'};
constexpr FrameCharacters kDoubleFrame{'\xC9', '\xBB', '\xC8', '\xBC', '\xBA', '\xCD'};

// Writes `message` at the cursor in the current colours, then ends the
// program with status 0.
[[noreturn]] void windowError(std::string_view message) {
  showPageZero();
  writeText(message);
  writeLineEnd();
  exitProgram(0);
}

// `text` padded with blanks to `width` characters.
std::string padded(const std::string& text, std::size_t width) {
  std::string result = text;
  if (result.size() < width) result.append(width - result.size(), ' ');
  return result;
}

// Writes line `line` (1-based) of the box at its text place in the given
// colours, blank-padded to the box's width.
void setPartColours(ColourPair colours) {
  setColours(colours.foreground, colours.background);
}

void writeMenuLine(const TextWindow& window, const std::vector<std::string>& lines, int line,
                   std::size_t width, ColourPair colours) {
  setPartColours(colours);
  placeCursor(window.top + line, window.left + 2);
  writeText(padded(lines[static_cast<std::size_t>(line - 1)], width));
}

// One selection key per line: the first character of the line, leading
// blanks removed and a-z made capitals, that no earlier line has taken.
// Ends the program when a line has no such character.
std::string selectionKeys(const std::vector<std::string>& lines) {
  // The place of a key in this string is the index of its line, which runMenu relies on. "Add",
  // "Alter", "Delete" give "ALD": Alter finds A taken and falls to L. Only leading blanks are
  // skipped; a later one can become a key.
  std::string keyString;
  for (const std::string& line : lines) {
    std::size_t start = line.find_first_not_of(' ');
    bool found = false;
    if (start != std::string::npos) {
      for (std::size_t i = start; i < line.size(); ++i) {
        char c = asciiUpper(line[i]);
        if (keyString.find(c) == std::string::npos) {
          keyString.push_back(c);
          found = true;
          break;
        }
      }
    }
    if (!found) windowError("Error: Windows - No unique character");
  }
  return keyString;
}

// The selection menu of mode 2 over the drawn box.
void runMenu(TextWindow& window, const std::vector<std::string>& lines, std::size_t width) {
  const int count = static_cast<int>(lines.size());
  int selected = (window.result >= 1 && window.result <= count) ? window.result : 1;
  window.result = 0;
  const std::string keyString = selectionKeys(lines);

  writeMenuLine(window, lines, selected, width, window.highlight);
  int shown = selected;
  while (window.result == 0) {
    // pollKey does not wait, so 0 comes back while no key is there and the loop simply goes round
    // again.
    KeyCode key = pollKey();
    // Capitals match the stored keys. Codes above 127 are left alone, as narrowing them to char
    // would change them.
    if (key >= 0 && key <= 127) key = asciiUpper(static_cast<char>(key));
    if (key == keys::up) {
      if (selected > 1) --selected;
    } else if (key == keys::down) {
      if (selected < count) ++selected;
    } else if (key == keys::enter) {
      window.result = static_cast<std::int16_t>(selected);
    } else if (key == keys::escape) {
      window.result = -1;
    } else if (key >= 1 && key <= 255) {
      std::size_t place = keyString.find(static_cast<char>(key));
      if (place != std::string::npos) {
        selected = static_cast<int>(place) + 1;
        window.result = static_cast<std::int16_t>(selected);
      }
    }
    // Runs after a choice by letter too, so the chosen line is highlighted before the loop ends.
    if (selected != shown) {
      writeMenuLine(window, lines, shown, width, window.text);
      writeMenuLine(window, lines, selected, width, window.highlight);
      shown = selected;
    }
  }
}

}  // namespace

// Measures and checks the box before drawing any of it, so a bad size, place or edge type ends the
// program with no partial frame. The frame and text come first, then caption and footer over the
// border, then the mode decides what goes into the result. The cursor returns to its entry place
// but stays hidden, and the colours are those last used.
void showWindow(TextWindow& window, const std::vector<std::string>& lines, std::string_view caption,
                std::string_view footer) {
  const int entryRow = cursorRow();
  const int entryColumn = cursorColumn();

  if (lines.empty()) windowError("Error: Windows - text array dimensioned incorrectly");

  std::size_t width = 0;
  for (const std::string& line : lines)
    if (line.size() > width) width = line.size();
  if (caption.size() > width) width = caption.size();
  if (footer.size() > width) width = footer.size();

  // The edges are inclusive. Across the box lie frame, blank, text, blank, frame: with left 10 and
  // width 20 the text fills columns 12 to 31 and right is 33. The wide type keeps large sizes from
  // overflowing before the check.
  const long long top = window.top;
  const long long left = window.left;
  const long long bottom = top + static_cast<long long>(lines.size()) + 1;
  const long long right = left + static_cast<long long>(width) + 3;
  if (top < 1 || left < 1 || bottom > kScreenRows || right > kScreenColumns)
    windowError("Error: Windows - part of window is off screen");

  FrameCharacters frame{};
  switch (window.edgeType) {
    case edgeType::blank:
      frame = kBlankFrame;
      break;
    case edgeType::singleLine:
      frame = kSingleFrame;
      break;
    case edgeType::doubleLine:
      frame = kDoubleFrame;
      break;
    default:
      windowError("Error: Windows - Edge line type incorrect");
  }

  hideCursor();
  // Two more than the text width, for the blanks on either side of the text.
  const std::string run(width + 2, frame.horizontal);
  setPartColours(window.frame);
  placeCursor(window.top, window.left);
  writeText(frame.topLeft + run + frame.topRight);

  const std::string vertical(1, frame.vertical);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    setPartColours(window.frame);
    placeCursor(window.top + static_cast<int>(i) + 1, window.left);
    writeText(vertical);
    setPartColours(window.text);
    std::string text(1, ' ');
    text += padded(lines[i], width);
    text += ' ';
    writeText(text);
    setPartColours(window.frame);
    writeText(vertical);
  }

  setPartColours(window.frame);
  placeCursor(static_cast<int>(bottom), window.left);
  writeText(frame.bottomLeft + run + frame.bottomRight);

  if (!caption.empty()) {
    setPartColours(window.caption);
    // Centred between the edges: with left 10, right 33 and 7 characters it starts at 37 / 2 = 18.
    // Since width is at least the caption's length, it starts no further left than left + 2 and
    // spares the corners.
    placeCursor(window.top,
                static_cast<int>((left + right + 1 - static_cast<long long>(caption.size())) / 2));
    writeText(caption);
  }
  if (!footer.empty()) {
    setPartColours(window.footer);
    placeCursor(static_cast<int>(bottom),
                static_cast<int>((left + right + 1 - static_cast<long long>(footer.size())) / 2));
    writeText(footer);
  }

  if (window.mode == windowMode::waitForKey) {
    KeyCode key = 0;
    while (key == 0) key = pollKey();
    // The result is the raw key code, not 0, with no change to capitals.
    window.result = key;
  } else if (window.mode == windowMode::selectionMenu) {
    runMenu(window, lines, width);
  } else {
    // In other modes nothing is read, and a result left from an earlier call is cleared.
    window.result = 0;
  }
  placeCursor(entryRow, entryColumn);
}
