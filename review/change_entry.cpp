// The change box, the deletion and the new text of a name, and the scan for
// an equal name; see change_entry.h.
#include "review/change_entry.h"

#include <charconv>
#include <cstring>
#include <string>

#include "names/name_order.h"
#include "platform/console.h"
#include "platform/palette.h"
#include "review/screen_layout.h"
#include "textui/line_editor.h"

namespace {

constexpr int kFrameForeground = colour::yellow;
constexpr int kFrameBackground = colour::black;
constexpr int kTextForeground = colour::lightGrey;
constexpr int kTextBackground = colour::blue;
constexpr int kBlink = 16;

constexpr int kBoxTop = 10;
constexpr int kBoxBottom = 15;
constexpr int kBoxLeft = 25;
constexpr int kBoxInside = 29;  // columns between the two side lines
constexpr int kTextColumn = 27;
constexpr int kEntryRow = 14;
constexpr int kMaxNameLength = 17;  // a whole name field

// The count right-aligned in four places, or in full behind "%" when it
// needs more: put from `out` on, which has room for kBoxCountRoom bytes;
// returns its length.
constexpr std::size_t kBoxCountRoom = 12;
std::size_t putBoxCount(std::int32_t count, char* out) {
  char digits[kBoxCountRoom];
  const std::size_t length =
      static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, count).ptr - digits);
  if (length > 4) {
    out[0] = '%';
    std::memcpy(out + 1, digits, length);
    return length + 1;
  }
  std::memset(out, ' ', 4 - length);
  std::memcpy(out + 4 - length, digits, length);
  return 4;
}

constexpr int kBoxWidth = kBoxInside + 2;
constexpr int kBoxRows = kBoxBottom - kBoxTop + 1;

// The box's frame as its cells: the frame lines in the frame colours, the
// inside blank in the text colours, and the labels inside written in the
// text colours: "Old Name: " on the first line, "Number: " on the second and
// the program's entry label on row 14, where they fit inside the frame.
struct BoxFrame {
  ScreenCell cells[kBoxRows][kBoxWidth];
  bool entryLabelInside;  // the entry label is among the cells
};

// Writes `label` into the box's cells of row `row` from column kTextColumn
// on, as writing it there in the text colours would; false, writing nothing,
// when it would not end inside the frame.
bool putLabel(BoxFrame& box, int row, std::string_view label) {
  const int from = kTextColumn - kBoxLeft;
  if (static_cast<int>(label.size()) > kBoxWidth - 1 - from) return false;
  const std::uint8_t inside = attributeOf(kTextForeground, kTextBackground);
  for (std::size_t c = 0; c < label.size(); ++c)
    box.cells[row - kBoxTop][from + static_cast<int>(c)] =
        ScreenCell{static_cast<std::uint8_t>(label[c]), inside};
  return true;
}

constexpr std::string_view kOldNameLabel = "Old Name: ";
constexpr std::string_view kNumberLabel = "Number: ";

BoxFrame makeBoxFrame(std::string_view entryLabel) {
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
  putLabel(box, kBoxTop + 1, kOldNameLabel);
  putLabel(box, kBoxTop + 2, kNumberLabel);
  box.entryLabelInside = putLabel(box, kEntryRow, entryLabel);
  return box;
}

// The box's cells for the program's entry label, made when the label
// differs from the last one's.
const BoxFrame& boxFrameFor(const char* entryLabel) {
  static BoxFrame box;
  static std::string madeFor;
  static bool made = false;
  if (!made || madeFor != entryLabel) {
    box = makeBoxFrame(entryLabel);
    madeFor = entryLabel;
    made = true;
  }
  return box;
}

// Draws the box for `entry` with the cursor hidden and leaves the cursor where
// the new text is typed, in light grey on blue.
void drawChangeBox(const NameTable& table, const EntryView& entry) {
  hideCursor();
  const BoxFrame& frame = boxFrameFor(screenLayoutOf(*table.program).changeEntryLabel);
  for (int r = 0; r < kBoxRows; ++r) putCells(kBoxTop + r, kBoxLeft, frame.cells[r], kBoxWidth);
  setColours(kTextForeground, kTextBackground);
  // The name and the count after their labels, which stand in the frame.
  placeCursor(kBoxTop + 1, kTextColumn + static_cast<int>(kOldNameLabel.size()));
  writeText(entry.name);
  std::int32_t count = entry.count;
  if (screenLayoutOf(*table.program).changeBoxCountIn16Bits)
    count = static_cast<std::int16_t>(count);
  placeCursor(kBoxTop + 2, kTextColumn + static_cast<int>(kNumberLabel.size()));
  char shown[kBoxCountRoom];
  writeText(std::string_view(shown, putBoxCount(count, shown)));
  if (!frame.entryLabelInside) {
    placeCursor(kEntryRow, kTextColumn);
    writeText(screenLayoutOf(*table.program).changeEntryLabel);
  }
  placeCursor(kEntryRow, screenLayoutOf(*table.program).changeEntryColumn);
}

}  // namespace

void editName(DecisionModel& model, std::int16_t position, KeyCode key) {
  NameTable& table = model.table;
  drawChangeBox(table, viewEntry(table, position));
  if (key == keys::ctrlF10) {
    setColours(kTextForeground + kBlink, kTextBackground);
    writeText("Deleting name");
    setColours(kTextForeground, kTextBackground);
    decideDeletion(model, position);
  } else if (key == keys::enter) {
    std::string text;
    editLine(text, kMaxNameLength);
    if (text.empty()) return;
    const int order = compareNames(text, viewEntry(table, position).name);
    std::int16_t matchNumber = 0;
    const std::int16_t match =
        order == 0 ? 0 : scanForName(table, text, position, order > 0, &matchNumber);
    if (match == 0)
      decideText(model, position, text);
    else
      decideMerge(model, position, matchNumber);
  }
}

std::int16_t scanForName(NameTable& table, std::string_view text, std::int16_t position,
                         bool forward, std::int16_t* number) {
  // Forward the scan passes the names the text sorts after and stops at the
  // first other one, backward the other way round; it finds a name only
  // when it stops at an equal one, and nothing when it passes the end.
  const std::int16_t n = table.size;
  if (forward ? position >= n : position <= 1) return 0;
  const std::int16_t from = static_cast<std::int16_t>(forward ? position + 1 : position - 1);
  const std::int16_t to = forward ? n : 1;
  const NameWalkStop stop = walkNames(table, text, from, to);
  if (stop.position == 0 || stop.order != 0) return 0;
  if (number) *number = stop.number;
  return stop.position;
}
