// The 80x25 text console: a virtual screen of code page 437 cells with
// colours, a cursor and the write rules of a DOS text screen. The screen held
// here is the truth; the terminal module mirrors it and the screen log
// prints it.
#pragma once

#include <cstdint>
#include <string_view>

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;

struct ScreenCell {
  std::uint8_t character;  // code page 437
  std::uint8_t attribute;  // blink*128 + background*16 + foreground(0-15)
};

struct ConsoleState {
  ScreenCell cells[kScreenRows][kScreenColumns];
  int row;         // 1-25
  int column;      // 1-80
  bool pending;    // a character went into column 80 of `row`; the next
                   // character or line end moves to the next row once
  int foreground;  // 0-31; 16-31 blink
  int background;  // 0-7
  bool cursorShown;
  int cursorStart;  // scan lines of the cursor shape
  int cursorEnd;
  std::uint64_t revision;  // grows with every change of cells or cursor
};

// The console's current state, for the terminal mirror, the screen log and
// tests.
const ConsoleState& consoleState();

// Puts the console into its start state: blanks in 7 on 0, cursor at (1, 1),
// shown, scan lines 6-7.
void resetConsole();

// The attribute byte of foreground `fg` (0-31) on background `bg` (0-7).
std::uint8_t attributeOf(int fg, int bg);

// Colours for the following writes. A foreground of 16-31 blinks.
void setColours(int foreground, int background);
void setForeground(int foreground);

// Fills the whole screen with blanks in the current colours and puts the
// cursor at (1, 1).
void clearScreen();

// Notes the cells as they stand now as kept: from here on the console
// knows which rows have had cells written since.
void markCellsKept();

// Puts back, from `cells`, the rows that had cells written since
// markCellsKept (all of them when it was not called since the cells were
// last cleared or put back): when `cells` holds the cells as they stood at
// markCellsKept, the screen is `cells` afterwards, every cell as `cells` holds
// it. The cursor and the colours stay as they are.
void restoreWrittenRows(const ScreenCell (&cells)[kScreenRows][kScreenColumns]);

// Puts `count` cells as given into row `row` from column `column` on (both
// 1-based; the cells end on that row); the cursor and the colours stay as
// they are.
void putCells(int row, int column, const ScreenCell* cells, int count);

// Puts the bytes of `text` as cells in `attribute` into row `row` from
// column `column` on (both 1-based; the text ends on that row), the cells
// writing it there would make; the cursor and the colours stay as they are.
void putText(int row, int column, std::string_view text, std::uint8_t attribute);

// Cursor place (1-based) and state.
void placeCursor(int row, int column);
int cursorRow();
int cursorColumn();
void hideCursor();
void showCursor();
void setCursorShape(int startLine, int endLine);

// Writes code page 437 bytes at the cursor in the current colours. A text that
// does not fit in what is left of the row, while the cursor is not in column 1,
// starts at column 1 of the next row. A character in column 80 leaves the
// cursor pending at the end of its row. Nothing ever scrolls: what would go
// below row 25 is dropped.
void writeText(std::string_view text);

// Places the cursor at (row, column) and writes `text` there, as
// placeCursor and writeText do one after the other.
void writeTextAt(int row, int column, std::string_view text);

// A line end: moves to column 1 of the next row (only once after a character
// in column 80); on row 25 it stays on row 25.
void writeLineEnd();

// Makes display page 0 the shown and written page (there is only one).
void showPageZero();
