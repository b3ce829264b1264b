// Tests of the virtual text console: the wrap rule, the pending column-80
// rule, no scrolling at row 25, clearing, the attribute bytes and cells put
// as given.
#include "platform/console.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/test_support.h"

namespace {

// 80 characters that differ from row to row.
std::string fullRow(int k) {
  std::string text;
  for (int c = 0; c < kScreenColumns; ++c) text.push_back(static_cast<char>('A' + (k + c) % 26));
  return text;
}

void expectCursor(int row, int column) {
  EXPECT_EQ(cursorRow(), row);
  EXPECT_EQ(cursorColumn(), column);
}

class ConsoleTest : public testing::Test {
 protected:
  void SetUp() override { resetConsole(); }
};

TEST_F(ConsoleTest, StartState) {
  const ConsoleState& screen = consoleState();
  expectCursor(1, 1);
  EXPECT_TRUE(screen.cursorShown);
  for (int r = 0; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenColumns; ++c) {
      ASSERT_EQ(screen.cells[r][c].character, ' ');
      ASSERT_EQ(screen.cells[r][c].attribute, 0x07);
    }
}

TEST_F(ConsoleTest, TextThatFitsStaysOnTheRow) {
  placeCursor(3, 71);
  writeText("0123456789");  // exactly the ten columns left
  EXPECT_EQ(screenText(3, 71, 10), "0123456789");
  EXPECT_EQ(screenRowText(4), std::string(80, ' '));
  EXPECT_EQ(cursorRow(), 3);
}

TEST_F(ConsoleTest, TextThatDoesNotFitStartsAtColumnOneOfTheNextRow) {
  placeCursor(3, 72);
  writeText("0123456789");  // one column short
  EXPECT_EQ(screenRowText(3), std::string(80, ' '));
  EXPECT_EQ(screenText(4, 1, 10), "0123456789");
  expectCursor(4, 11);

  // From column 2, a text of 80 does not fit either; it moves down and fills
  // the next row.
  placeCursor(10, 2);
  writeText(fullRow(0));
  EXPECT_EQ(screenRowText(10), std::string(80, ' '));
  EXPECT_EQ(screenRowText(11), fullRow(0));
}

TEST_F(ConsoleTest, AtColumnOneALongTextRunsOnToTheNextRow) {
  std::string text = fullRow(0) + "tail of it";
  placeCursor(5, 1);
  writeText(text);
  EXPECT_EQ(screenRowText(5), fullRow(0));
  EXPECT_EQ(screenText(6, 1, 10), "tail of it");
  expectCursor(6, 11);

  // The same after moving down from a row where it did not fit: it runs on
  // from column 1 of the next row.
  placeCursor(8, 40);
  writeText(text);
  EXPECT_EQ(screenRowText(8), std::string(80, ' '));
  EXPECT_EQ(screenRowText(9), fullRow(0));
  EXPECT_EQ(screenText(10, 1, 10), "tail of it");
}

TEST_F(ConsoleTest, EightyCharactersThenALineEndMoveDownOnce) {
  placeCursor(2, 1);
  writeText(fullRow(1));
  EXPECT_TRUE(consoleState().pending);
  EXPECT_EQ(cursorRow(), 2);  // still on its row until something follows
  writeLineEnd();
  expectCursor(3, 1);
  EXPECT_FALSE(consoleState().pending);

  // A line end with nothing pending moves down one row as well.
  writeLineEnd();
  expectCursor(4, 1);
}

TEST_F(ConsoleTest, ACharacterAfterColumnEightyGoesToTheNextRow) {
  placeCursor(2, 75);
  writeText("abcdef");  // ends in column 80
  EXPECT_EQ(screenText(2, 75, 6), "abcdef");
  writeText("g");
  EXPECT_EQ(screenText(3, 1, 1), "g");
  expectCursor(3, 2);
  EXPECT_EQ(screenText(2, 75, 6), "abcdef");
}

TEST_F(ConsoleTest, PlacingTheCursorEndsThePendingState) {
  placeCursor(2, 71);
  writeText("0123456789");
  placeCursor(2, 80);
  writeText("X");
  EXPECT_EQ(screenText(2, 80, 1), "X");
  EXPECT_EQ(screenRowText(3), std::string(80, ' '));
}

TEST_F(ConsoleTest, RowsOfEightyWithLineEndsLeaveNoBlankRow) {
  // The title screen's way of writing: 20 full rows, each with a line end.
  placeCursor(1, 1);
  for (int k = 1; k <= 20; ++k) {
    writeText(fullRow(k));
    writeLineEnd();
  }
  for (int k = 1; k <= 20; ++k) EXPECT_EQ(screenRowText(k), fullRow(k)) << "row " << k;
  EXPECT_EQ(screenRowText(21), std::string(80, ' '));
  expectCursor(21, 1);
}

TEST_F(ConsoleTest, NothingScrollsAtRow25) {
  for (int k = 1; k <= 24; ++k) {
    placeCursor(k, 1);
    writeText(fullRow(k));
  }
  placeCursor(25, 1);
  writeText(fullRow(25));
  writeLineEnd();
  EXPECT_EQ(cursorRow(), 25);
  writeText("more text that would need a new row");
  writeLineEnd();
  writeLineEnd();
  EXPECT_EQ(cursorRow(), 25);
  placeCursor(25, 60);
  writeText(fullRow(3));  // does not fit, and there is no next row
  EXPECT_EQ(cursorRow(), 25);
  placeCursor(25, 1);
  writeText(fullRow(4) + fullRow(5));  // runs past the last cell
  EXPECT_EQ(cursorRow(), 25);
  EXPECT_EQ(screenRowText(25), fullRow(4));
  for (int k = 1; k <= 24; ++k) EXPECT_EQ(screenRowText(k), fullRow(k)) << "row " << k;
}

TEST_F(ConsoleTest, ClearFillsWithBlanksInTheCurrentColours) {
  placeCursor(7, 7);
  writeText("something");
  setColours(14, 1);
  clearScreen();
  expectCursor(1, 1);
  const ConsoleState& screen = consoleState();
  for (int r = 0; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenColumns; ++c) {
      ASSERT_EQ(screen.cells[r][c].character, ' ') << r << "," << c;
      ASSERT_EQ(screen.cells[r][c].attribute, 0x1E) << r << "," << c;
    }
  setColours(20, 6);  // blinking red on brown
  clearScreen();
  EXPECT_EQ(screen.cells[24][79].attribute, 0xE4);
}

TEST_F(ConsoleTest, AttributeBytes) {
  struct Case {
    int foreground, background;
    std::uint8_t attribute;
  };
  const Case cases[] = {
      {7, 0, 0x07},  {15, 1, 0x1F}, {14, 4, 0x4E}, {0, 7, 0x70},
      {16, 0, 0x80}, {30, 4, 0xCE}, {31, 7, 0xFF}, {23, 1, 0x97},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(attributeOf(c.foreground, c.background), c.attribute)
        << c.foreground << " on " << c.background;
    setColours(c.foreground, c.background);
    placeCursor(12, 40);
    writeText("Z");
    EXPECT_EQ(consoleState().cells[11][39].attribute, c.attribute)
        << c.foreground << " on " << c.background;
  }
}

TEST_F(ConsoleTest, ColoursApplyToTheFollowingWritesOnly) {
  setColours(15, 1);
  placeCursor(1, 1);
  writeText("ab");
  setForeground(14);
  writeText("cd");
  const ConsoleState& screen = consoleState();
  EXPECT_EQ(screen.cells[0][0].attribute, 0x1F);
  EXPECT_EQ(screen.cells[0][1].attribute, 0x1F);
  EXPECT_EQ(screen.cells[0][2].attribute, 0x1E);
  EXPECT_EQ(screen.cells[0][3].attribute, 0x1E);
  EXPECT_EQ(screen.cells[0][4].attribute, 0x07);
}

TEST_F(ConsoleTest, CodePage437BytesAreStoredAsTheyAre) {
  placeCursor(1, 1);
  writeText("\xC9\xCD\xBB\x01\xFF");
  EXPECT_EQ(screenText(1, 1, 5), "\xC9\xCD\xBB\x01\xFF");
}

TEST_F(ConsoleTest, CursorStateAndShape) {
  hideCursor();
  setCursorShape(0, 7);
  EXPECT_FALSE(consoleState().cursorShown);
  EXPECT_EQ(consoleState().cursorStart, 0);
  EXPECT_EQ(consoleState().cursorEnd, 7);
  showCursor();
  EXPECT_TRUE(consoleState().cursorShown);
  placeCursor(25, 80);
  expectCursor(25, 80);
}

// Every length a write can have on a row, from several columns: exactly the
// text's cells take its bytes in the current colours, the cells around it
// keep theirs, and the cursor ends right after it.
TEST_F(ConsoleTest, EachLengthFillsExactlyItsCells) {
  for (int column : {1, 2, 7, 25, 41}) {
    for (int length = 0; column + length <= kScreenColumns + 1; ++length) {
      resetConsole();
      setColours(2, 5);
      placeCursor(1, 1);
      writeText(fullRow(3));  // row 1 in other bytes and colours than the write
      setColours(14, 1);
      placeCursor(1, column);
      std::string text;
      for (int k = 0; k < length; ++k) text.push_back(static_cast<char>(0x80 + k));
      writeText(text);
      const auto& row = consoleState().cells[0];
      for (int c = 0; c < kScreenColumns; ++c) {
        const bool written = c + 1 >= column && c + 1 < column + length;
        const auto expected = written ? static_cast<std::uint8_t>(0x80 + c + 1 - column)
                                      : static_cast<std::uint8_t>(fullRow(3)[c]);
        ASSERT_EQ(row[c].character, expected) << "column " << column << " length " << length;
        ASSERT_EQ(row[c].attribute, written ? 0x1E : 0x52)
            << "column " << column << " length " << length;
      }
      if (length > 0 && column + length <= kScreenColumns) expectCursor(1, column + length);
    }
  }
}

TEST_F(ConsoleTest, PutCellsPlacesCellsAsGivenAndLeavesCursorAndColours) {
  setColours(3, 2);
  placeCursor(7, 9);
  const std::uint64_t before = consoleState().revision;
  const ScreenCell cells[3] = {{'x', 0x4E}, {0xB3, 0x8F}, {'z', 0x01}};
  putCells(12, 78, cells, 3);
  const ConsoleState& screen = consoleState();
  EXPECT_GT(screen.revision, before);
  EXPECT_EQ(screen.cells[11][76].character, ' ');
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(screen.cells[11][77 + k].character, cells[k].character);
    EXPECT_EQ(screen.cells[11][77 + k].attribute, cells[k].attribute);
  }
  EXPECT_EQ(screenRowText(13), std::string(80, ' '));
  expectCursor(7, 9);
  writeText("q");
  EXPECT_EQ(screen.cells[6][8].attribute, 0x23);
}

}  // namespace

TEST_F(ConsoleTest, PutTextMakesTheCellsWritingTheTextMakesAndLeavesCursorAndColours) {
  // Every length from 0 to what is left of the row, at columns near both
  // ends of it, against writeText at the same place.
  for (int column : {1, 2, 17, 40, 61, 65, 77, 80}) {
    for (int length = 0; column + length <= kScreenColumns + 1; ++length) {
      std::string text;
      for (int k = 0; k < length; ++k) text.push_back(static_cast<char>(0x41 + (k * 7) % 190));
      resetConsole();
      setColours(14, 4);
      placeCursor(9, column);
      writeText(text);
      ScreenCell written[kScreenRows][kScreenColumns];
      std::memcpy(written, consoleState().cells, sizeof written);
      resetConsole();
      setColours(3, 2);
      placeCursor(7, 9);
      const std::uint64_t before = consoleState().revision;
      putText(9, column, text, attributeOf(14, 4));
      const ConsoleState& screen = consoleState();
      ASSERT_EQ(std::memcmp(written, screen.cells, sizeof written), 0)
          << "column " << column << " length " << length;
      EXPECT_GT(screen.revision, before);
      expectCursor(7, 9);
      writeText("q");
      EXPECT_EQ(screen.cells[6][8].attribute, 0x23);
    }
  }
}

TEST_F(ConsoleTest, PuttingBackTheWrittenRowsRestoresTheKeptCells) {
  // Cells kept, then written by each kind of write (a text wrapping onto
  // the next row among them), and put back: the screen is the kept cells
  // again. A row no write reached is left as it stands, so a copy that
  // differs there shows that only the written rows are put back.
  setColours(2, 5);
  for (int row = 1; row <= kScreenRows; ++row) writeTextAt(row, 1, std::string(80, 'a' + row % 26));
  ScreenCell kept[kScreenRows][kScreenColumns];
  std::memcpy(kept, consoleState().cells, sizeof kept);
  markCellsKept();
  setColours(14, 4);
  writeTextAt(3, 75, "wrapping onto row four");
  writeTextAt(10, 5, "at");
  placeCursor(12, 1);
  writeText("text");
  putText(16, 40, "put", 0x4E);
  const ScreenCell cells[2] = {{'x', 0x4E}, {'y', 0x4E}};
  putCells(25, 79, cells, 2);
  ScreenCell copy[kScreenRows][kScreenColumns];
  std::memcpy(copy, kept, sizeof copy);
  copy[6][0] = ScreenCell{'!', 0x70};  // row 7: no write reached it
  restoreWrittenRows(copy);
  const ConsoleState& screen = consoleState();
  for (int row = 1; row <= kScreenRows; ++row)
    EXPECT_EQ(std::memcmp(screen.cells[row - 1], kept[row - 1], sizeof kept[0]), 0)
        << "row " << row;
  // After a put back every row counts as written until the cells are kept
  // again: the row no write reached is put back too.
  restoreWrittenRows(copy);
  EXPECT_EQ(screen.cells[6][0].character, '!');
  // A cleared screen has every row written.
  std::memcpy(kept, screen.cells, sizeof kept);
  markCellsKept();
  clearScreen();
  restoreWrittenRows(kept);
  EXPECT_EQ(std::memcmp(screen.cells, kept, sizeof kept), 0);
}
