// Tests of the title screen backdrop.
#include "textui/title_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/console.h"
#include "tests/test_support.h"

namespace {

// Grey is for the shading and the blank rows, yellow for the banner and the notice, both on black;
// the tests tell text from backdrop by these attributes.
const std::uint8_t kGrey = attributeOf(7, 0);
const std::uint8_t kYellow = attributeOf(14, 0);

class TitleScreenTest : public ::testing::Test {
 protected:
  // Starts from a screen full of other characters and colours, so the title
  // must cover every cell.
  void SetUp() override {
    resetConsole();
    setColours(12, 4);
    for (int row = 1; row <= kScreenRows; ++row) {
      placeCursor(row, 1);
      writeText(std::string(80, 'X'));
    }
    // Other colours and a cursor in mid-screen, so that drawing has to set its own and can't rely
    // on what it finds.
    setColours(13, 6);
    placeCursor(9, 33);
  }
};

TEST_F(TitleScreenTest, BannerOnShadedFieldAndBlankBottomRows) {
  drawTitleScreen();
  EXPECT_EQ(screenText(6, 31, 17), " * Name Mender * ");
  EXPECT_EQ(screenText(7, 31, 17), " *     for     * ");
  EXPECT_EQ(screenText(8, 25, 30), " Kindred Chronicle Books (tm) ");

  for (int row = 1; row <= 20; ++row) {
    for (int col = 1; col <= 80; ++col) {
      // The column ranges follow from the texts above: 17 characters from column 31 end at 47, and
      // 30 from column 25 end at 54. The blanks at both ends of each text belong to the banner and
      // must be yellow, not shaded.
      const bool banner = (row == 6 || row == 7) ? (col >= 31 && col <= 47)
                          : row == 8             ? (col >= 25 && col <= 54)
                                                 : false;
      const ScreenCell& c = screenCell(row, col);
      if (banner) {
        EXPECT_EQ(c.attribute, kYellow) << row << "," << col;
      } else if (row >= 12 && row <= 14) {
        // Notice rows: shaded outside the notice, yellow text inside.
        EXPECT_TRUE((c.character == 178 && c.attribute == kGrey) || c.attribute == kYellow)
            << row << "," << col;
      } else {
        // 178 is a shade block of the PC character set.
        EXPECT_EQ(c.character, 178) << row << "," << col;
        EXPECT_EQ(c.attribute, kGrey) << row << "," << col;
      }
    }
  }
  // These rows held X in other colours, so they must be written as grey blanks, not just skipped.
  for (int row = 21; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      EXPECT_EQ(screenCell(row, col).character, ' ') << row << "," << col;
      EXPECT_EQ(screenCell(row, col).attribute, kGrey) << row << "," << col;
    }
  }
}

TEST_F(TitleScreenTest, NoticeLinesAreCentredYellowText) {
  drawTitleScreen();
  for (int row = 12; row <= 14; ++row) {
    // Columns count from 1, so 0 means that no yellow cell has been found yet.
    int first = 0;
    int last = 0;
    for (int col = 1; col <= 80; ++col) {
      if (screenCell(row, col).attribute == kYellow) {
        if (first == 0) first = col;
        last = col;
      }
    }
    ASSERT_NE(first, 0) << "row " << row << " has no notice";
    // The notice must be one unbroken run: a shaded gap between its words would fail here.
    for (int col = first; col <= last; ++col) EXPECT_EQ(screenCell(row, col).attribute, kYellow);
    EXPECT_NE(screenCell(row, first).character, ' ');
    EXPECT_NE(screenCell(row, last).character, ' ');
    const int leftMargin = first - 1;
    const int rightMargin = 80 - last;
    // When the free columns are odd in number, the extra one goes to the right: a notice of 61
    // characters leaves 19, 9 on the left and 10 on the right.
    EXPECT_TRUE(rightMargin == leftMargin || rightMargin == leftMargin + 1)
        << "row " << row << ": " << leftMargin << " and " << rightMargin;
  }
}

TEST_F(TitleScreenTest, LeavesGreyOnBlackAndCursorAfterLastNotice) {
  // Drawing must keep the cursor hidden or shown as it was, so both states are tried.
  hideCursor();
  drawTitleScreen();
  EXPECT_EQ(consoleState().foreground, 7);
  EXPECT_EQ(consoleState().background, 0);
  EXPECT_FALSE(consoleState().cursorShown);
  EXPECT_EQ(cursorRow(), 14);
  // The column is checked through the colours on either side, not as a fixed number, so the
  // notice's wording can change without breaking the test.
  const int column = cursorColumn();
  EXPECT_EQ(screenCell(14, column - 1).attribute, kYellow);
  EXPECT_NE(screenCell(14, column).attribute, kYellow);

  showCursor();
  drawTitleScreen();
  EXPECT_TRUE(consoleState().cursorShown);
}

TEST_F(TitleScreenTest, DrawingTwiceGivesTheSameScreen) {
  drawTitleScreen();
  // A copy, because the second drawing changes the console's state. That drawing starts from a
  // finished title, not from the X screen of SetUp.
  ConsoleState first = consoleState();
  drawTitleScreen();
  EXPECT_EQ(std::memcmp(first.cells, consoleState().cells, sizeof first.cells), 0);
  EXPECT_EQ(first.row, cursorRow());
  EXPECT_EQ(first.column, cursorColumn());
}

}  // namespace
