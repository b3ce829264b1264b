// The virtual 80x25 text screen and its write rules; see console.h.
#include "platform/console.h"

#include <bit>
#include <cstring>

namespace {

ConsoleState console;

void touch() {
  ++console.revision;
}

std::uint8_t currentAttribute() {
  return attributeOf(console.foreground, console.background);
}

// Puts `n` bytes of `text` into the cells from `cell` on, all in
// `attribute`, through a buffer of their own: compilers turn this into a few
// vector operations.
template <std::size_t n>
void fillChunk(ScreenCell* cell, const char* text, std::uint8_t attribute) {
  std::uint8_t bytes[n];
  std::memcpy(bytes, text, sizeof bytes);
  ScreenCell cells[n];
  for (std::size_t k = 0; k < n; ++k) cells[k] = ScreenCell{bytes[k], attribute};
  std::memcpy(cell, cells, sizeof cells);
}

// Puts `count` bytes of `text` into the cells from `cell` on, all in
// `attribute`: in pieces of 16, 8 or 4, the last piece reaching back over
// cells already filled with the same bytes where the count is not a multiple.
void fillCells(ScreenCell* cell, const char* text, std::size_t count, std::uint8_t attribute) {
  if (count >= 16) {
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) fillChunk<16>(cell + i, text + i, attribute);
    if (i < count) fillChunk<16>(cell + count - 16, text + count - 16, attribute);
  } else if (count >= 8) {
    fillChunk<8>(cell, text, attribute);
    fillChunk<8>(cell + count - 8, text + count - 8, attribute);
  } else if (count >= 4) {
    fillChunk<4>(cell, text, attribute);
    fillChunk<4>(cell + count - 4, text + count - 4, attribute);
  } else {
    for (std::size_t i = 0; i < count; ++i)
      cell[i] = ScreenCell{static_cast<std::uint8_t>(text[i]), attribute};
  }
}

// Moves to column 1 of the next row; false when that row would be below 25.
bool nextRow() {
  console.pending = false;
  console.column = 1;
  if (console.row >= kScreenRows) return false;
  ++console.row;
  return true;
}

// The rows with cells written since markCellsKept, bit r - 1 for row r.
constexpr std::uint32_t kAllRows = (std::uint32_t{1} << kScreenRows) - 1;
std::uint32_t rowsWritten = kAllRows;

// fillCells from (row, column) on, the row noted as written.
void fillRow(int row, int column, const char* text, std::size_t count, std::uint8_t attribute) {
  rowsWritten |= std::uint32_t{1} << (row - 1);
  fillCells(&console.cells[row - 1][column - 1], text, count, attribute);
}

}  // namespace

const ConsoleState& consoleState() {
  return console;
}

std::uint8_t attributeOf(int fg, int bg) {
  int blink = (fg & 16) ? 128 : 0;
  return static_cast<std::uint8_t>(blink + (bg & 7) * 16 + (fg & 15));
}

void resetConsole() {
  std::uint64_t revision = console.revision;
  console = ConsoleState{};
  console.revision = revision;
  console.foreground = 7;
  console.background = 0;
  clearScreen();
  console.cursorShown = true;
  console.cursorStart = 6;
  console.cursorEnd = 7;
}

void setColours(int foreground, int background) {
  console.foreground = foreground & 31;
  console.background = background & 7;
}

void setForeground(int foreground) {
  console.foreground = foreground & 31;
}

void clearScreen() {
  // One row of blanks, copied to the others.
  std::uint8_t attribute = currentAttribute();
  for (auto& cell : console.cells[0]) cell = ScreenCell{32, attribute};
  for (int row = 1; row < kScreenRows; ++row)
    std::memcpy(console.cells[row], console.cells[0], sizeof console.cells[0]);
  rowsWritten = kAllRows;
  console.row = 1;
  console.column = 1;
  console.pending = false;
  touch();
}

void markCellsKept() {
  rowsWritten = 0;
}

void restoreWrittenRows(const ScreenCell (&cells)[kScreenRows][kScreenColumns]) {
  for (std::uint32_t rows = rowsWritten; rows != 0; rows &= rows - 1) {
    const int row = std::countr_zero(rows);
    std::memcpy(console.cells[row], cells[row], sizeof console.cells[row]);
  }
  rowsWritten = kAllRows;
  touch();
}

void putCells(int row, int column, const ScreenCell* cells, int count) {
  rowsWritten |= std::uint32_t{1} << (row - 1);
  std::memcpy(&console.cells[row - 1][column - 1], cells,
              static_cast<std::size_t>(count) * sizeof(ScreenCell));
  touch();
}

void putText(int row, int column, std::string_view text, std::uint8_t attribute) {
  fillRow(row, column, text.data(), text.size(), attribute);
  touch();
}

void placeCursor(int row, int column) {
  if (row < 1) row = 1;
  if (row > kScreenRows) row = kScreenRows;
  if (column < 1) column = 1;
  if (column > kScreenColumns) column = kScreenColumns;
  console.row = row;
  console.column = column;
  console.pending = false;
  touch();
}

int cursorRow() {
  return console.row;
}
int cursorColumn() {
  return console.column;
}

void hideCursor() {
  console.cursorShown = false;
  touch();
}

void showCursor() {
  console.cursorShown = true;
  touch();
}

void setCursorShape(int startLine, int endLine) {
  console.cursorStart = startLine;
  console.cursorEnd = endLine;
  touch();
}

void writeText(std::string_view text) {
  if (text.empty()) return;
  bool fits =
      !console.pending && static_cast<int>(text.size()) <= kScreenColumns - console.column + 1;
  if (fits) {
    // The whole text on the rest of this row: what most writes are.
    fillRow(console.row, console.column, text.data(), text.size(), currentAttribute());
    console.column += static_cast<int>(text.size());
    if (console.column > kScreenColumns) {
      console.column = kScreenColumns;
      console.pending = true;
    }
    touch();
    return;
  }
  if (!fits && (console.pending || console.column != 1)) {
    if (!nextRow()) {
      console.pending = true;
      console.column = kScreenColumns;
      touch();
      return;
    }
  }
  std::uint8_t attribute = currentAttribute();
  std::size_t done = 0;
  while (done < text.size()) {
    if (console.pending && !nextRow()) {
      console.pending = true;
      console.column = kScreenColumns;
      break;
    }
    // The part that fits on the rest of this row.
    std::size_t room = static_cast<std::size_t>(kScreenColumns - console.column + 1);
    std::size_t run = text.size() - done < room ? text.size() - done : room;
    fillRow(console.row, console.column, text.data() + done, run, attribute);
    done += run;
    console.column += static_cast<int>(run);
    if (console.column > kScreenColumns) {
      console.column = kScreenColumns;
      console.pending = true;
    }
  }
  touch();
}

void writeTextAt(int row, int column, std::string_view text) {
  // What most calls are: a place on the screen and a text that fits on the
  // rest of its row, written as placeCursor and writeText would.
  if (row >= 1 && row <= kScreenRows && column >= 1 && column <= kScreenColumns && !text.empty() &&
      text.size() <= static_cast<std::size_t>(kScreenColumns - column + 1)) {
    fillRow(row, column, text.data(), text.size(), currentAttribute());
    const int after = column + static_cast<int>(text.size());
    console.row = row;
    console.pending = after > kScreenColumns;
    console.column = console.pending ? kScreenColumns : after;
    touch();
    return;
  }
  placeCursor(row, column);
  writeText(text);
}

void writeLineEnd() {
  nextRow();
  touch();
}

void showPageZero() {}
