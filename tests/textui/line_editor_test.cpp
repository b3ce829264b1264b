// Tests of the line editor.
#include "textui/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"
#include "tests/test_support.h"
#include "textui/keys.h"

namespace {

// The field starts away from the screen's edges, so that an editor counting from row 1 or column 1
// would fail.
constexpr int kRow = 14;
constexpr int kColumn = 27;

std::string fieldText(int length) {
  return screenText(kRow, kColumn, length);
}

std::vector<KeyCode> join(std::vector<KeyCode> a, const std::vector<KeyCode>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class LineEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetConsole();
    resetSpeaker();
    setColours(15, 1);
    placeCursor(kRow, kColumn);
  }

  // Edits `text` with `keys` (an Enter is added at the end) and returns the
  // result.
  std::string edit(std::string text, int maxLength, std::vector<KeyCode> keys) {
    // Enter ends the edit, so the cases list only the keys before it. The text is passed by value,
    // which leaves the case's own string unchanged.
    keys.push_back(keys::enter);
    useKeyScript(keys);
    editLine(text, maxLength);
    return text;
  }

  // Counts from 0 on the first character; a place equal to the text's length is just after the
  // last one.
  int place() const { return cursorColumn() - kColumn; }
};

struct EditCase {
  const char* name;
  std::string text;
  int maxLength;
  std::vector<KeyCode> keys;
  std::string result;
  // Blanks cut off at Enter don't move the cursor: typing "A B  " returns "A B" with place 5.
  int place;  // cursor place p when Enter is pressed
  // A beep answers a key without a use here, or a character typed after the end of a text of
  // maximum length. Movement and deleting keys that have nothing to do stay silent, as
  // EmptyTextMovesNowhere shows.
  int beeps;
};

// Ctrl-Left goes to the start of the word before the cursor's own word, not to the start of its
// own: in "AB   CD   EF", End stands on place 11 and Ctrl-Left leads to 5, passing over 10.
// Without an earlier word it goes to 0. Ctrl-Right goes to the start of the next word, or to the
// last character when there is none.
class EditCaseTest : public LineEditorTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditCaseTest, GivesTextCursorPlaceAndBeeps) {
  const EditCase& c = GetParam();
  // The edit has to run first: the checks below read the cursor and the speaker counts it leaves
  // behind. SetUp clears those counts for each case.
  EXPECT_EQ(edit(c.text, c.maxLength, c.keys), c.result);
  EXPECT_EQ(place(), c.place);
  EXPECT_EQ(cursorRow(), kRow);
  EXPECT_EQ(toneCount(), c.beeps);
  // Beeps are speaker tones; the bell is counted separately and must stay unused.
  EXPECT_EQ(bellCount(), 0);
  EXPECT_TRUE(consoleState().cursorShown);
}

// Exactly 16 characters, the maximum length of most cases, so one more no longer fits.
const std::string kFull = "ABCDEFGHIJKLMNOP";

// Editing starts in insert mode, and the Insert key switches to overwriting and back. End and
// Right stop on the last character, not after it, so End and x turn "Smith" into "Smitxh". When
// overwriting, "xyz" there replaces the h and then appends, giving "Smitxyz"; with a maximum of 6
// the z is refused with a beep. Inserting inside a full text pushes its last character out without
// a beep.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditCaseTest,
    ::testing::Values(
        EditCase{"EmptyTextMovesNowhere",
                 "",
                 16,
                 {keys::home, keys::end, keys::left, keys::right, keys::ctrlLeft, keys::ctrlRight,
                  keys::backspace, keys::del},
                 "",
                 0,
                 0},
        EditCase{"EmptyTextEnter", "", 16, {}, "", 0, 0},
        EditCase{"TypeABC", "", 16, typedKeys("ABC"), "ABC", 3, 0},
        EditCase{"TypeABCBackspace", "", 16, join(typedKeys("ABC"), {keys::backspace}), "AB", 2, 0},
        EditCase{"SixteenthCharacter", "", 16, typedKeys(kFull), kFull, 16, 0},
        EditCase{"SeventeenthCharacterBeeps", "", 16, typedKeys(kFull + "Q"), kFull, 16, 1},
        EditCase{"InsertIntoFullTextDropsLast",
                 kFull,
                 16,
                 {keys::right, keys::right, 'x'},
                 "ABxCDEFGHIJKLMNO",
                 3,
                 0},
        EditCase{"InsertAtStartOfFullText", kFull, 16, {'-'}, "-ABCDEFGHIJKLMNO", 1, 0},
        EditCase{"OverwriteReplaces", "Smith", 16, join({keys::insert}, typedKeys("Jo")), "Joith",
                 2, 0},
        EditCase{"OverwriteAppendsAtEnd", "Smith", 16,
                 join({keys::insert, keys::end}, typedKeys("xyz")), "Smitxyz", 7, 0},
        EditCase{"OverwriteAppendsUpToMaximum", "Smith", 6,
                 join({keys::insert, keys::end}, typedKeys("xyz")), "Smitxy", 6, 1},
        EditCase{"InsertTwiceIsInsertAgain",
                 "Smith",
                 16,
                 {keys::insert, keys::insert, 'x'},
                 "xSmith",
                 1,
                 0},
        EditCase{"EndThenInsertGoesBeforeLast", "Smith", 16, {keys::end, 'x'}, "Smitxh", 5, 0},
        EditCase{"EndThenOverwriteReplacesLast",
                 "Smith",
                 16,
                 {keys::insert, keys::end, 'x'},
                 "Smitx",
                 5,
                 0},
        EditCase{"RightStopsOnLast",
                 "AB",
                 16,
                 {keys::right, keys::right, keys::right, 'x'},
                 "AxB",
                 2,
                 0},
        EditCase{"EndIsOnLast", "AB CD", 16, {keys::end}, "AB CD", 4, 0},
        EditCase{"HomeAfterTyping", "AB", 16, join(typedKeys("xy"), {keys::home}), "xyAB", 0, 0},
        EditCase{
            "LeftStopsAtStart", "AB", 16, {keys::right, keys::left, keys::left, 'x'}, "xAB", 1, 0},
        EditCase{"BackspaceInMiddle", "ABCD", 16, {keys::end, keys::backspace}, "ABD", 2, 0},
        EditCase{"BackspaceAtStartDoesNothing", "ABCD", 16, {keys::backspace}, "ABCD", 0, 0},
        EditCase{"DeleteAtCursor", "ABCD", 16, {keys::right, keys::del}, "ACD", 1, 0},
        EditCase{"DeleteTwiceKeepsLength", "ABCD", 16, {keys::del, keys::del, 'x'}, "xCD", 1, 0},
        EditCase{"DeleteAfterEndDoesNothing", "", 16, join(typedKeys("AB"), {keys::del}), "AB", 2,
                 0},
        EditCase{"CtrlLeftFromAfterEnd", "", 16, join(typedKeys("AB CD"), {keys::ctrlLeft}),
                 "AB CD", 0, 0},
        EditCase{"CtrlLeftFromSecondWord",
                 "AB CD",
                 16,
                 {keys::right, keys::right, keys::right, keys::ctrlLeft},
                 "AB CD",
                 0,
                 0},
        EditCase{"CtrlLeftOnFirstWord", "AB CD", 16, {keys::ctrlLeft}, "AB CD", 0, 0},
        EditCase{"CtrlLeftToStartOfMiddleWord",
                 "AB CD EF",
                 16,
                 {keys::end, keys::left, keys::ctrlLeft},
                 "AB CD EF",
                 3,
                 0},
        EditCase{"CtrlLeftOverSeveralBlanks",
                 "AB   CD   EF",
                 16,
                 {keys::end, keys::ctrlLeft},
                 "AB   CD   EF",
                 5,
                 0},
        EditCase{"CtrlRightToNextWord", "AB CD", 16, {keys::ctrlRight}, "AB CD", 3, 0},
        EditCase{
            "CtrlRightStopsOnLast", "AB CD", 16, {keys::ctrlRight, keys::ctrlRight}, "AB CD", 4, 0},
        EditCase{"CtrlRightOverSeveralBlanks", "A   B", 16, {keys::ctrlRight}, "A   B", 4, 0},
        EditCase{"CtrlRightFromBlank",
                 "AB  CD",
                 16,
                 {keys::right, keys::right, keys::ctrlRight},
                 "AB  CD",
                 4,
                 0},
        EditCase{"UnusableKeysBeep",
                 "Ab",
                 16,
                 {keys::escape, 9, keys::f1, 0x3C00, keys::up, keys::down, keys::pageUp,
                  keys::ctrlF10, 1, 31},
                 "Ab",
                 0,
                 10},
        EditCase{"CharactersWithoutACodeBeepInEitherMode",
                 "Ab",
                 16,
                 {keys::right, keys::uncodedCharacter, keys::insert, keys::uncodedCharacter},
                 "Ab",
                 1,
                 2},
        EditCase{"HighCharacterTyped", "", 16, {0x82, 0xFF}, "\x82\xFF", 2, 0},
        EditCase{"TrailingBlanksRemoved", "Ab   ", 16, {}, "Ab", 0, 0},
        EditCase{"AllBlankBecomesEmpty", "    ", 16, {}, "", 0, 0},
        EditCase{"InnerBlanksKept", "", 16, typedKeys("A B  "), "A B", 5, 0}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST_F(LineEditorTest, ShowsTheTextInTheCallersColoursAfterEveryKey) {
  // The marker starts four columns into the field, within the 16 allowed characters but beyond the
  // three typed, so an editor that blanked the whole field would wipe it out.
  placeCursor(kRow, kColumn + 4);
  setColours(2, 0);
  writeText("zz");  // beyond the text, left alone
  setColours(15, 1);
  // Writing the marker moved the cursor, and the edit begins wherever the cursor stands.
  placeCursor(kRow, kColumn);
  EXPECT_EQ(edit("", 16, join(typedKeys("ABC"), {keys::backspace})), "AB");
  // Backspace must blank the cell where C stood, or the row would still read "ABC".
  EXPECT_EQ(fieldText(6), "AB  zz");
  for (int c = kColumn; c < kColumn + 3; ++c)
    EXPECT_EQ(consoleState().cells[kRow - 1][c - 1].attribute, attributeOf(15, 1));
  // The cells count from 0 but rows and columns from 1, hence each - 1. The marker must keep its
  // own colours as well as its characters.
  EXPECT_EQ(consoleState().cells[kRow - 1][kColumn - 1 + 4].attribute, attributeOf(2, 0));
}

TEST_F(LineEditorTest, DeleteShiftsTheShownText) {
  EXPECT_EQ(edit("ABCD", 16, {keys::right, keys::del}), "ACD");
  // After the shift, a blank has to cover the old D in the fourth cell.
  EXPECT_EQ(fieldText(4), "ACD ");
}

TEST_F(LineEditorTest, CursorShapeFollowsTheMode) {
  edit("Smith", 16, {});
  EXPECT_EQ(consoleState().cursorStart, 6);
  EXPECT_EQ(consoleState().cursorEnd, 7);

  placeCursor(kRow, kColumn);
  edit("Smith", 16, {keys::insert});
  EXPECT_EQ(consoleState().cursorStart, 1);
  EXPECT_EQ(consoleState().cursorEnd, 7);
}

TEST_F(LineEditorTest, EditsWhereTheCursorWas) {
  // The field now starts at column 60. End stands on the s in column 64, and x goes in before it,
  // which moves the cursor to 65.
  placeCursor(3, 60);
  useKeyScript({keys::end, 'x', keys::enter});
  std::string text = "Jones";
  editLine(text, 16);
  EXPECT_EQ(text, "Jonexs");
  EXPECT_EQ(cursorRow(), 3);
  EXPECT_EQ(cursorColumn(), 65);
  EXPECT_EQ(screenText(3, 60, 6), "Jonexs");
  EXPECT_TRUE(consoleState().cursorShown);
}

}  // namespace
