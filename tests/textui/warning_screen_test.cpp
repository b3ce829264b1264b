// Tests of the warning screen.
#include "textui/warning_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "textui/keys.h"

namespace {

// Row and column count from 1, as on the screen, so the test subtracts one from each before
// indexing the cell array.
struct Placed {
  int row;
  int column;
  std::string text;
  bool blinks;
};

// The cells these texts leave free must be blank. Each "W A R N I N G ! ! !" is 19 characters
// long, so the one at row 5, column 50 covers columns 50 to 68.
const std::vector<Placed> kWarningScreen = {
    {5, 10, "W A R N I N G ! ! !", true},
    {5, 50, "W A R N I N G ! ! !", true},
    {6, 30, "W A R N I N G ! ! !", true},
    {7, 10, "W A R N I N G ! ! !", true},
    {7, 50, "W A R N I N G ! ! !", true},
    {11, 5, "This program will access and write to your Kindred Chronicle Books", false},
    {12, 5, "files.  You should have a back up copy or be using a copy of the KCB", false},
    {13, 5, "files with this program to insure that you can recover any information", false},
    {14, 5, "that may inadvertently be lost.", false},
    {17, 15, "HAVE YOU MADE A BACK UP OR ARE YOU USING A COPY?", false},
    {20, 14, "Push the F1 key to continue, any other key to abort.", false},
};

class WarningScreenTest : public ::testing::Test {
 protected:
  // Other colours and some leftover text are put on the screen first, so a warning that failed to
  // clear a cell or set its colours would show up in the cell comparison.
  void SetUp() override {
    resetConsole();
    setColours(2, 3);
    placeCursor(1, 1);
    writeText("left over");
  }
};

struct ColourCase {
  int foreground;
  int background;
};

class WarningColourTest : public WarningScreenTest,
                          public ::testing::WithParamInterface<ColourCase> {};

// Every cell of the screen is either part of a text, blinking or not, or a
// blank in the caller's colours.
TEST_P(WarningColourTest, DrawsEveryCellInTheCallersColours) {
  const ColourCase& c = GetParam();
  useKeyScript({keys::f1});
  showWarning(c.foreground, c.background);

  ScreenCell expected[kScreenRows][kScreenColumns];
  const std::uint8_t plain = attributeOf(c.foreground, c.background);
  // Adding 16 to the foreground asks for blinking. The checks at the end of the test tie this to
  // bit 0x80 of the attribute, which must be clear in the plain one.
  const std::uint8_t blinking = attributeOf(c.foreground + 16, c.background);
  for (auto& row : expected)
    for (auto& cell : row) cell = ScreenCell{32, plain};
  // The texts are laid over the blank cells filled in above, so the order of the two loops
  // matters.
  for (const Placed& p : kWarningScreen)
    for (std::size_t i = 0; i < p.text.size(); ++i)
      expected[p.row - 1][p.column - 1 + static_cast<int>(i)] =
          ScreenCell{static_cast<std::uint8_t>(p.text[i]), p.blinks ? blinking : plain};

  for (int row = 0; row < kScreenRows; ++row) {
    for (int col = 0; col < kScreenColumns; ++col) {
      const ScreenCell& got = consoleState().cells[row][col];
      EXPECT_EQ(got.character, expected[row][col].character) << row + 1 << "," << col + 1;
      EXPECT_EQ(got.attribute, expected[row][col].attribute) << row + 1 << "," << col + 1;
    }
  }
  EXPECT_EQ(blinking & 0x80, 0x80);
  EXPECT_EQ(plain & 0x80, 0);
  // The colours left set must be the plain pair, without the 16 added, or text written later would
  // blink.
  EXPECT_EQ(consoleState().foreground, c.foreground);
  EXPECT_EQ(consoleState().background, c.background);
}

INSTANTIATE_TEST_SUITE_P(Colours, WarningColourTest,
                         ::testing::Values(ColourCase{14, 4}, ColourCase{15, 1}, ColourCase{0, 7}));

TEST_F(WarningScreenTest, ReturnsTheKeyPressed) {
  for (KeyCode key : {keys::f1, keys::enter, keys::escape, KeyCode{'f'}, keys::ctrlF10}) {
    resetConsole();
    // The leading 0 stands for a poll that found no key and must be skipped. The 'z' behind the
    // key shows whether too much was read.
    useKeyScript({0, key, 'z'});
    EXPECT_EQ(showWarning(14, 4), key);
    EXPECT_EQ(pollKey(), 'z');  // exactly one key taken
  }
}

}  // namespace
