// The change box, the deletion and the new text of a name, and the scan for
// an equal name; see change_entry.h.
#include "review/change_entry.h"

#include <string>

#include "names/name_order.h"
#include "platform/console.h"
#include "textui/line_editor.h"

namespace {

constexpr int kFrameForeground = 14;  // yellow on black
constexpr int kFrameBackground = 0;
constexpr int kTextForeground = 7;  // light grey on blue
constexpr int kTextBackground = 1;
constexpr int kBlink = 16;

constexpr int kBoxTop = 10;
constexpr int kBoxBottom = 15;
constexpr int kBoxLeft = 25;
constexpr int kBoxInside = 29;  // columns between the two side lines
constexpr int kTextColumn = 27;
constexpr int kEntryRow = 14;
constexpr int kMaxNameLength = 16;

// The count right-aligned in four places, or in full behind "%" when it
// needs more.
std::string boxCount(std::int32_t count) {
  std::string digits = std::to_string(count);
  if (digits.size() > 4) return "%" + digits;
  return std::string(4 - digits.size(), ' ') + digits;
}

constexpr int kBoxWidth = kBoxInside + 2;
constexpr int kBoxRows = kBoxBottom - kBoxTop + 1;

// The box's frame as its cells: the frame lines in the frame colours, the
// inside blank in the text colours.
struct BoxFrame {
  ScreenCell cells[kBoxRows][kBoxWidth];
};

BoxFrame makeBoxFrame() {
  const std::uint8_t frame = attributeOf(kFrameForeground, kFrameBackground);
  const std::uint8_t inside = attributeOf(kTextForeground, kTextBackground);
  BoxFrame box;
  for (int r = 0; r < kBoxRows; ++r) {
    const bool top = r == 0, bottom = r == kBoxRows - 1;
    for (int c = 0; c < kBoxWidth; ++c) {
      const bool left = c == 0, right = c == kBoxWidth - 1;
      std::uint8_t character = 0xB3;  // a side line
      if (top || bottom)
        character = left ? (top ? 0xDA : 0xC0) : right ? (top ? 0xBF : 0xD9) : 0xC4;
      else if (!left && !right)
        character = ' ';
      const bool frameCell = top || bottom || left || right;
      box.cells[r][c] = ScreenCell{character, frameCell ? frame : inside};
    }
  }
  return box;
}

// Draws the box for `entry` with the cursor hidden and leaves the cursor where
// the new text is typed, in light grey on blue.
void drawChangeBox(const NameTable& table, const EntryView& entry) {
  hideCursor();
  static const BoxFrame frame = makeBoxFrame();
  for (int r = 0; r < kBoxRows; ++r) putCells(kBoxTop + r, kBoxLeft, frame.cells[r], kBoxWidth);
  setColours(kTextForeground, kTextBackground);
  placeCursor(kBoxTop + 1, kTextColumn);
  writeText("Old Name: ");
  writeText(entry.name);
  std::int32_t count = entry.count;
  if (table.program->changeBoxCountIn16Bits) count = static_cast<std::int16_t>(count);
  placeCursor(kBoxTop + 2, kTextColumn);
  writeText("Number: ");
  writeText(boxCount(count));
  placeCursor(kEntryRow, kTextColumn);
  writeText(table.program->changeEntryLabel);
  placeCursor(kEntryRow, table.program->changeEntryColumn);
}

}  // namespace

Decision editName(NameTable& table, ChangeList& changes, std::int16_t position, KeyCode key) {
  drawChangeBox(table, viewEntry(table, position));
  std::int16_t target = 0;
  if (key == keys::ctrlF10) {
    setColours(kTextForeground + kBlink, kTextBackground);
    writeText("Deleting name");
    setColours(kTextForeground, kTextBackground);
  } else if (key == keys::enter) {
    std::string text;
    editLine(text, kMaxNameLength);
    if (text.empty()) return Decision{};
    const std::string before(viewEntry(table, position).name);
    const int order = compareNames(text, before);
    const std::int16_t match = order == 0 ? 0 : scanForName(table, text, position, order > 0);
    if (match == 0) {
      renameEntry(table, position, text);
      if (text == before) return Decision{};
      return Decision{DecisionKind::textInPlace, 0, position, before};
    }
    target = viewEntry(table, match).number;
  } else {
    return Decision{};
  }
  appendChange(changes, changeSourceOf(table, position), target);
  turnCountSign(table, position);
  return Decision{DecisionKind::records, 1, 0, {}};
}

std::int16_t scanForName(NameTable& table, std::string_view text, std::int16_t position,
                         bool forward) {
  // Forward the scan passes the names the text sorts after and stops at the
  // first other one, backward the other way round; it finds a name only
  // when it stops at an equal one, and nothing when it passes the end.
  const std::int16_t n = table.size;
  if (forward ? position >= n : position <= 1) return 0;
  const std::int16_t from = static_cast<std::int16_t>(forward ? position + 1 : position - 1);
  const std::int16_t to = forward ? n : 1;
  const NameWalkStop stop = walkNames(table, text, from, to);
  return stop.position != 0 && stop.order == 0 ? stop.position : 0;
}
