// Tests of the framed windows and selection menus.
#include "textui/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/run_end.h"
#include "tests/test_support.h"
#include "textui/keys.h"

namespace {

// Distinct colours for every part, so each cell tells which part wrote it.
constexpr int kFrameFg = 14, kFrameBg = 1;
constexpr int kTextFg = 15, kTextBg = 2;
constexpr int kHighFg = 0, kHighBg = 7;
constexpr int kCaptionFg = 12, kCaptionBg = 3;
constexpr int kFooterFg = 10, kFooterBg = 5;

// Builds a window with a different colour pair for each part. The empty braces zero the whole
// structure first, and result starts at 0, which a menu takes as no preset line.
TextWindow makeWindow(int mode, int edgeType, int top, int left) {
  TextWindow w{};
  w.mode = static_cast<std::int16_t>(mode);
  w.edgeType = static_cast<std::int16_t>(edgeType);
  w.top = static_cast<std::int16_t>(top);
  w.left = static_cast<std::int16_t>(left);
  w.frame = {kFrameFg, kFrameBg};
  w.text = {kTextFg, kTextBg};
  w.highlight = {kHighFg, kHighBg};
  w.caption = {kCaptionFg, kCaptionBg};
  w.footer = {kFooterFg, kFooterBg};
  w.result = 0;
  return w;
}

// Attribute bytes that the cell checks compare with. The plain one, 7 on 0, is what cells hold
// after resetConsole, so finding it means nothing was drawn there.
const std::uint8_t kFrameAttr = attributeOf(kFrameFg, kFrameBg);
const std::uint8_t kTextAttr = attributeOf(kTextFg, kTextBg);
const std::uint8_t kHighAttr = attributeOf(kHighFg, kHighBg);
const std::uint8_t kPlainAttr = attributeOf(7, 0);

class WindowTest : public ::testing::Test {
 protected:
  // The key script starts out empty, so a test whose window reads keys has to install its own
  // script before calling showWindow.
  void SetUp() override {
    resetConsole();
    useKeyScript({});
  }
};

TEST_F(WindowTest, DrawsFrameLinesAndBlankColumnsInTheirColours) {
  placeCursor(17, 9);
  TextWindow w = makeWindow(0, 2, 3, 5);
  // A non-zero start value makes it visible that mode 0 writes 0 to result itself.
  w.result = 5;
  showWindow(w, {"One", "Three"}, "", "");

  // w = 5: rows 3..6, columns 5..13.
  EXPECT_EQ(screenText(3, 5, 9), "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(screenText(4, 5, 9), "\xBA One   \xBA");
  EXPECT_EQ(screenText(5, 5, 9), "\xBA Three \xBA");
  EXPECT_EQ(screenText(6, 5, 9), "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC");
  EXPECT_TRUE(screenHasAttribute(3, 5, 9, kFrameAttr));
  EXPECT_TRUE(screenHasAttribute(6, 5, 9, kFrameAttr));
  // The seven inner cells, columns 6 to 12, are the five of the text plus one blank on either
  // side. Those blanks belong to the text colours, and only columns 5 and 13 carry the frame
  // colours.
  for (int row : {4, 5}) {
    EXPECT_EQ(screenCell(row, 5).attribute, kFrameAttr);
    EXPECT_TRUE(screenHasAttribute(row, 6, 7, kTextAttr));
    EXPECT_EQ(screenCell(row, 13).attribute, kFrameAttr);
  }
  // Nothing outside the box is touched.
  for (int row = 2; row <= 7; ++row) {
    EXPECT_EQ(screenCell(row, 4).attribute, kPlainAttr);
    EXPECT_EQ(screenCell(row, 14).attribute, kPlainAttr);
  }
  EXPECT_TRUE(screenHasAttribute(2, 5, 9, kPlainAttr));
  EXPECT_TRUE(screenHasAttribute(7, 5, 9, kPlainAttr));

  // Mode 0: result 0, cursor back and hidden.
  EXPECT_EQ(w.result, 0);
  EXPECT_EQ(cursorRow(), 17);
  EXPECT_EQ(cursorColumn(), 9);
  EXPECT_FALSE(consoleState().cursorShown);
}

// The expected characters of one edge type. They are unsigned because codes such as 218 lie above
// 127 and would turn negative in a signed char, never matching the unsigned character of a cell.
struct FrameCase {
  int edgeType;
  unsigned char topLeft, topRight, bottomLeft, bottomRight, vertical, horizontal;
};

class FrameStyleTest : public WindowTest, public ::testing::WithParamInterface<FrameCase> {};

// The box size must not depend on the edge type. With four characters of text and left column 20
// the right edge is at 20 + 4 + 3 = 27, and one line of text puts the bottom at 10 + 1 + 1 = 12.
TEST_P(FrameStyleTest, UsesTheStylesCharactersAtTheSameSize) {
  const FrameCase& c = GetParam();
  TextWindow w = makeWindow(0, c.edgeType, 10, 20);
  showWindow(w, {"abcd"}, "", "");
  // w = 4: rows 10..12, columns 20..27.
  EXPECT_EQ(screenCell(10, 20).character, c.topLeft);
  EXPECT_EQ(screenCell(10, 27).character, c.topRight);
  EXPECT_EQ(screenCell(12, 20).character, c.bottomLeft);
  EXPECT_EQ(screenCell(12, 27).character, c.bottomRight);
  EXPECT_EQ(screenCell(11, 20).character, c.vertical);
  EXPECT_EQ(screenCell(11, 27).character, c.vertical);
  // Columns 21 to 26 are the ones between the corners, which were checked above.
  for (int col = 21; col <= 26; ++col) {
    EXPECT_EQ(screenCell(10, col).character, c.horizontal);
    EXPECT_EQ(screenCell(12, col).character, c.horizontal);
  }
  EXPECT_TRUE(screenHasAttribute(10, 20, 8, kFrameAttr));
  EXPECT_TRUE(screenHasAttribute(12, 20, 8, kFrameAttr));
  EXPECT_EQ(screenCell(11, 20).attribute, kFrameAttr);
  EXPECT_EQ(screenCell(11, 27).attribute, kFrameAttr);
  EXPECT_EQ(screenCell(11, 28).attribute, kPlainAttr);
  EXPECT_EQ(screenCell(13, 20).attribute, kPlainAttr);
}

// Edge type 0 draws blanks, 1 single lines and 2 double lines. The blank frame still takes up its
// cells and is painted in the frame colours, which is why the same attribute checks serve all
// three.
INSTANTIATE_TEST_SUITE_P(AllStyles, FrameStyleTest,
                         ::testing::Values(FrameCase{0, 32, 32, 32, 32, 32, 32},
                                           FrameCase{1, 218, 191, 192, 217, 179, 196},
                                           FrameCase{2, 201, 187, 200, 188, 186, 205}));

// The start column is (left + right + 1 - length) / 2, rounded down. For the footer that is (1 +
// 14 + 1 - 3) / 2 = 13 / 2 = 6, so an odd remainder moves the text to the left.
TEST_F(WindowTest, CaptionAndFooterAreCentredInTheirColours) {
  TextWindow w = makeWindow(0, 1, 2, 1);
  showWindow(w, {"0123456789"}, "ab", "xyz");
  // right column 14; caption at (1 + 14 + 1 - 2) / 2 = 7, footer at 6.
  EXPECT_EQ(screenText(2, 7, 2), "ab");
  EXPECT_TRUE(screenHasAttribute(2, 7, 2, attributeOf(kCaptionFg, kCaptionBg)));
  // The cells directly beside the caption must still hold the horizontal line, so the caption is
  // written without blanks around it.
  EXPECT_EQ(screenCell(2, 6).character, 196);
  EXPECT_EQ(screenCell(2, 9).character, 196);
  EXPECT_EQ(screenText(4, 6, 3), "xyz");
  EXPECT_TRUE(screenHasAttribute(4, 6, 3, attributeOf(kFooterFg, kFooterBg)));
  EXPECT_EQ(screenCell(4, 5).character, 196);
  EXPECT_EQ(screenCell(4, 9).character, 196);
}

// The width of the box is that of the longest among the lines, the caption and the footer. An
// 11-character footer at left 10 gives a right column of 10 + 11 + 3 = 24 and a start at (10 + 24
// + 1 - 11) / 2 = 12.
TEST_F(WindowTest, LongCaptionOrFooterWidensTheBox) {
  TextWindow w = makeWindow(0, 1, 5, 10);
  showWindow(w, {"ab"}, "Caption", "");
  // w = 7: right column 20, caption from left + 2.
  EXPECT_EQ(screenCell(5, 10).character, 218);
  EXPECT_EQ(screenText(5, 12, 7), "Caption");
  EXPECT_EQ(screenCell(5, 11).character, 196);
  EXPECT_EQ(screenCell(5, 19).character, 196);
  EXPECT_EQ(screenCell(5, 20).character, 191);
  EXPECT_EQ(screenText(6, 10, 11), "\xB3 ab      \xB3");
  EXPECT_TRUE(screenHasAttribute(6, 11, 9, kTextAttr));

  // The screen is cleared so that cells of the first box cannot satisfy the checks of the second.
  resetConsole();
  TextWindow f = makeWindow(0, 1, 5, 10);
  showWindow(f, {"ab"}, "", "Footer text");
  EXPECT_EQ(screenCell(7, 24).character, 217);
  EXPECT_EQ(screenText(7, 12, 11), "Footer text");
}

// Places a box whose text is `width` wide with `count` lines at (top, left).
struct PlaceCase {
  int top;
  int left;
  int count;
  int width;
  // True when the whole frame, not just the text, lies within rows 1 to 25 and columns 1 to 80.
  bool fits;
};

class WindowPlaceTest : public WindowTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(WindowPlaceTest, DrawsOnlyWhatFitsOnTheScreen) {
  const PlaceCase& c = GetParam();
  std::vector<std::string> lines(static_cast<std::size_t>(c.count),
                                 std::string(static_cast<std::size_t>(c.width), 'x'));
  // The cursor is on row 1 because the error message appears at the cursor. That leaves rows 2 to
  // 25 to be checked for traces of a box.
  placeCursor(1, 3);
  // These colours belong to no part of the window, so the attribute check below proves that the
  // message uses the colours current at the call and not those of the frame.
  setColours(11, 0);
  TextWindow w = makeWindow(0, 2, c.top, c.left);
  if (c.fits) {
    showWindow(w, lines, "", "");
    // The frame adds one row below the text. To the right come a blank, the text, another blank
    // and the edge, which makes width + 3.
    const int bottom = c.top + c.count + 1;
    const int right = c.left + c.width + 3;
    EXPECT_EQ(screenCell(bottom, right).character, 188);
    EXPECT_EQ(screenCell(c.top, c.left).character, 201);
    EXPECT_EQ(cursorRow(), 1);
    EXPECT_EQ(cursorColumn(), 3);
  } else {
    // The exception is caught by hand rather than with EXPECT_THROW because its status has to be
    // read. A misplaced window ends the program with status 0.
    try {
      showWindow(w, lines, "", "");
      ADD_FAILURE() << "showWindow returned";
    } catch (const ProgramExit& e) {
      EXPECT_EQ(e.status, 0);
    }
    const std::string message = "Error: Windows - part of window is off screen";
    EXPECT_EQ(screenText(1, 3, static_cast<int>(message.size())), message);
    EXPECT_TRUE(screenHasAttribute(1, 3, static_cast<int>(message.size()), attributeOf(11, 0)));
    EXPECT_EQ(cursorRow(), 2);
    EXPECT_EQ(cursorColumn(), 1);
    // Nothing of the box was drawn.
    for (int row = 2; row <= kScreenRows; ++row)
      EXPECT_TRUE(screenHasAttribute(row, 1, 80, kPlainAttr));
  }
}

// The first four cases lie on either side of a limit: top 21 with three lines ends at 21 + 3 + 1 =
// 25 and fits, top 22 does not. The full screen case works out as 1 + 23 + 1 = 25 and 1 + 76 + 3 =
// 80. A top or left below 1 is refused as well, even though the far edge would be on the screen.
INSTANTIATE_TEST_SUITE_P(Edges, WindowPlaceTest,
                         ::testing::Values(PlaceCase{21, 5, 3, 4, true},    // bottom row 25
                                           PlaceCase{22, 5, 3, 4, false},   // bottom row 26
                                           PlaceCase{3, 67, 2, 10, true},   // right column 80
                                           PlaceCase{3, 68, 2, 10, false},  // right column 81
                                           PlaceCase{1, 1, 23, 76, true},   // the whole screen
                                           PlaceCase{0, 5, 1, 4, false},
                                           PlaceCase{5, 0, 1, 4, false},
                                           PlaceCase{-3, 5, 1, 4, false},
                                           PlaceCase{2, 1, 1, 77, false}));

// Runs showWindow expecting it to end the program instead of returning.
void expectWindowExit(TextWindow& w, const std::vector<std::string>& lines) {
  EXPECT_THROW(showWindow(w, lines, "", ""), ProgramExit);
}

// Several cases are wrong in more than one way, and the message tells which check came first: the
// number of lines, then the position, then the edge type. An empty list with edge type 9 at row 30
// fails all three and must report the text array.
TEST_F(WindowTest, ChecksRunInOrderBeforeAnythingIsDrawn) {
  struct Case {
    std::vector<std::string> lines;
    int edgeType;
    int top;
    const char* message;
  };
  const Case cases[] = {
      {{}, 2, 3, "Error: Windows - text array dimensioned incorrectly"},
      {{}, 9, 30, "Error: Windows - text array dimensioned incorrectly"},
      {{"a"}, 9, 30, "Error: Windows - part of window is off screen"},
      {{"a"}, 3, 3, "Error: Windows - Edge line type incorrect"},
      {{"a"}, -1, 3, "Error: Windows - Edge line type incorrect"},
  };
  for (const Case& c : cases) {
    resetConsole();
    placeCursor(20, 10);
    // Mode 2 would otherwise go on to run a menu, so the exit also has to come before any key is
    // read.
    TextWindow w = makeWindow(2, c.edgeType, c.top, 5);
    expectWindowExit(w, c.lines);
    const std::string message = c.message;
    EXPECT_EQ(screenText(20, 10, static_cast<int>(message.size())), message);
    EXPECT_EQ(cursorRow(), 21);
    EXPECT_EQ(cursorColumn(), 1);
    // Only the rows above the message are checked, since row 20 holds the message itself.
    for (int row = 1; row <= 19; ++row) EXPECT_TRUE(screenHasAttribute(row, 1, 80, kPlainAttr));
  }
}

// A 0 in the script is a poll that found no key. The window has to keep polling past both zeros,
// return F1 in result and leave the 'x' for the next reader.
TEST_F(WindowTest, ModeOneWaitsForANonZeroKey) {
  placeCursor(8, 40);
  useKeyScript({0, 0, keys::f1, 'x'});
  TextWindow w = makeWindow(1, 1, 2, 2);
  showWindow(w, {"Press a key"}, "", "");
  EXPECT_EQ(w.result, keys::f1);
  EXPECT_EQ(cursorRow(), 8);
  EXPECT_EQ(cursorColumn(), 40);
  EXPECT_EQ(pollKey(), 'x');  // only one key was taken
}

// One run of a menu. The preset is put into result before the call, and the expected value is what
// result holds afterwards: a line number from 1, or -1 for Escape. The name becomes part of the
// test name, so it must be unique and made of letters and digits.
struct MenuCase {
  const char* name;
  std::vector<std::string> lines;
  int preset;
  std::vector<KeyCode> keys;
  int expected;
};

class MenuTest : public WindowTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuTest, ReturnsTheChosenLine) {
  const MenuCase& c = GetParam();
  useKeyScript(c.keys);
  placeCursor(24, 70);
  TextWindow w = makeWindow(2, 2, 4, 25);
  // In a menu result works both ways: going in it names the line to highlight first, coming out it
  // holds the choice.
  w.result = static_cast<std::int16_t>(c.preset);
  showWindow(w, c.lines, "Where is it?", "");
  EXPECT_EQ(w.result, c.expected);
  EXPECT_EQ(cursorRow(), 24);
  EXPECT_EQ(cursorColumn(), 70);
  EXPECT_FALSE(consoleState().cursorShown);
}

// Each line begins with a different digit, so its choice key is simply its number.
const std::vector<std::string> kLocations = {"1. Current directory",
                                             "2. Drive A:", "3. Drive B:", "4. Type it in"};

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuTest,
    ::testing::Values(
        MenuCase{"DigitKey", kLocations, 0, {'3'}, 3},
        MenuCase{"EnterTakesStart", kLocations, 0, {keys::enter}, 1},
        MenuCase{"DownDownEnter", kLocations, 0, {keys::down, keys::down, keys::enter}, 3},
        MenuCase{"DownStopsAtLast",
                 kLocations,
                 0,
                 {keys::down, keys::down, keys::down, keys::down, keys::down, keys::enter},
                 4},
        MenuCase{"UpStopsAtFirst", kLocations, 2, {keys::up, keys::up, keys::up, keys::enter}, 1},
        MenuCase{"EscapeAfterMoving", kLocations, 0, {keys::down, keys::escape}, -1},
        MenuCase{"NoKeyPolled", kLocations, 0, {0, 0, 0, '2'}, 2},
        MenuCase{"PresetLast", kLocations, 4, {keys::enter}, 4},
        MenuCase{"PresetZero", kLocations, 0, {keys::enter}, 1},
        MenuCase{"PresetMinusOne", kLocations, -1, {keys::enter}, 1},
        MenuCase{"PresetAboveN", kLocations, 5, {keys::enter}, 1},
        MenuCase{
            "ExtendedKeysIgnored",
            kLocations,
            0,
            {keys::left, keys::right, keys::f1, keys::home, keys::pageDown, 0x3C00, keys::enter},
            1},
        MenuCase{"UnknownCharacterIgnored", kLocations, 0, {'z', '9', keys::backspace, '4'}, 4},
        MenuCase{"OneLineEnter", {"Only"}, 0, {keys::up, keys::down, keys::enter}, 1},
        MenuCase{"OneLineKey", {"Only"}, 0, {'o'}, 1},
        MenuCase{"CapitalA", {"Alpha", "apex"}, 0, {'A'}, 1},
        MenuCase{"SmallAIsLineOne", {"Alpha", "apex"}, 0, {'a'}, 1},
        MenuCase{"SmallP", {"Alpha", "apex"}, 0, {'p'}, 2},
        MenuCase{"CapitalP", {"Alpha", "apex"}, 0, {'P'}, 2},
        MenuCase{"LeadingBlanksSkipped", {"  xa", "xy"}, 0, {'Y'}, 2},
        MenuCase{"LeadingBlankLineKey", {"  xa", "xy"}, 0, {'x'}, 1},
        MenuCase{"BlankInsideIsAKey", {"ab", "a b"}, 0, {' '}, 2},
        MenuCase{"HighCharacterKey", {"\x82t", "tea"}, 0, {'t'}, 2},
        MenuCase{"HighCharacterTyped", {"t", "\x82t"}, 0, {0x82}, 2}),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

TEST_F(WindowTest, MenuMovesTheHighlightAndLeavesItOnEscape) {
  useKeyScript({keys::down, keys::escape});
  TextWindow w = makeWindow(2, 1, 3, 10);
  showWindow(w, {"one", "two", "three"}, "", "");
  EXPECT_EQ(w.result, -1);
  // w = 5: text columns 12..16, blank columns 11 and 17 stay in text colours.
  EXPECT_EQ(screenText(5, 12, 5), "two  ");
  // The highlight covers the full text width of five cells, including the two blanks that pad
  // "two", but not the blank column on either side.
  EXPECT_TRUE(screenHasAttribute(5, 12, 5, kHighAttr));
  EXPECT_EQ(screenCell(5, 11).attribute, kTextAttr);
  EXPECT_EQ(screenCell(5, 17).attribute, kTextAttr);
  EXPECT_EQ(screenText(4, 12, 5), "one  ");
  EXPECT_TRUE(screenHasAttribute(4, 11, 7, kTextAttr));
  EXPECT_TRUE(screenHasAttribute(6, 11, 7, kTextAttr));
}

TEST_F(WindowTest, MenuHighlightsThePresetLine) {
  useKeyScript({keys::enter});
  TextWindow w = makeWindow(2, 1, 3, 10);
  w.result = 3;
  showWindow(w, {"one", "two", "three"}, "", "");
  EXPECT_EQ(w.result, 3);
  EXPECT_TRUE(screenHasAttribute(6, 12, 5, kHighAttr));
  EXPECT_TRUE(screenHasAttribute(4, 11, 7, kTextAttr));
  EXPECT_TRUE(screenHasAttribute(5, 11, 7, kTextAttr));
}

// The script holds a single key, so choosing by character has to finish the menu without Enter.
// The highlight still moves to the chosen line before the call returns.
TEST_F(WindowTest, KeyChoiceMovesTheHighlight) {
  useKeyScript({'T'});
  TextWindow w = makeWindow(2, 1, 3, 10);
  showWindow(w, {"one", "two", "three"}, "", "");
  EXPECT_EQ(w.result, 2);  // "two" takes T, "three" takes H
  EXPECT_TRUE(screenHasAttribute(5, 12, 5, kHighAttr));
  EXPECT_TRUE(screenHasAttribute(4, 11, 7, kTextAttr));
}

// Each case has one line that can get no key: one made of blanks only, one whose letters were both
// taken by "ab" and "ba" regardless of case, and an empty one. Keys are given out after drawing,
// so unlike the earlier checks this error leaves a finished box on the screen.
TEST_F(WindowTest, LineWithoutAFreeCharacterEndsAfterTheBoxIsDrawn) {
  const std::vector<std::vector<std::string>> cases = {
      {"ab", "   "},
      {"ab", "ba", "AB"},
      {"x", ""},
  };
  for (const auto& lines : cases) {
    resetConsole();
    useKeyScript({keys::enter});
    placeCursor(20, 1);
    TextWindow w = makeWindow(2, 2, 2, 1);
    expectWindowExit(w, lines);
    int width = 0;
    // The same size rule as for any box. For "ab" and three blanks the width is 3, which puts the
    // corner at row 2 + 2 + 1 = 5 and column 1 + 3 + 3 = 7.
    for (const std::string& line : lines) width = std::max(width, static_cast<int>(line.size()));
    const int bottom = 2 + static_cast<int>(lines.size()) + 1;
    const int right = 1 + width + 3;
    EXPECT_EQ(screenCell(2, 1).character, 201);
    EXPECT_EQ(screenCell(bottom, right).character, 188);
    // The message follows the bottom-right corner, in the frame colours.
    const std::string message = "Error: Windows - No unique character";
    EXPECT_EQ(screenText(bottom, right + 1, static_cast<int>(message.size())), message);
    EXPECT_TRUE(
        screenHasAttribute(bottom, right + 1, static_cast<int>(message.size()), kFrameAttr));
    EXPECT_EQ(cursorRow(), bottom + 1);
    EXPECT_EQ(cursorColumn(), 1);
    // No line was highlighted and no key was taken.
    for (int row = 3; row < bottom; ++row)
      EXPECT_TRUE(screenHasAttribute(row, 2, width + 2, kTextAttr));
    // The Enter must still be first in the script, which shows that the program ended before the
    // menu polled for a key.
    EXPECT_EQ(pollKey(), keys::enter);
  }
}

}  // namespace
