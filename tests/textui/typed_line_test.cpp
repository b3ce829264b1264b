// Tests of the typed line: echo, Backspace, keys that are ignored, the end of
// the row and Enter moving to the next line.
#include "textui/typed_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/run_end.h"
#include "tests/test_support.h"

namespace {

constexpr const char* kPrompt = "Location of NAME2.DAT: ";

class TypedLineTest : public testing::Test {
 protected:
  void SetUp() override {
    resetConsole();
    setColours(7, 0);
    placeCursor(21, 25);
  }
  std::string read(std::vector<KeyCode> keys) {
    useKeyScript(std::move(keys));
    return readTypedLine(kPrompt);
  }
};

TEST_F(TypedLineTest, TypedTextIsEchoedAfterThePrompt) {
  std::vector<KeyCode> keys = typedKeys("C:\\KCB\\DATA");
  keys.push_back(13);
  EXPECT_EQ(read(keys), "C:\\KCB\\DATA");
  EXPECT_EQ(screenText(21, 25, 34), std::string(kPrompt) + "C:\\KCB\\DATA");
  EXPECT_EQ(screenText(21, 59, 22), std::string(22, ' '));
  EXPECT_EQ(cursorRow(), 22);
  EXPECT_EQ(cursorColumn(), 1);
}

TEST_F(TypedLineTest, AnEmptyLine) {
  EXPECT_EQ(read({13}), "");
  EXPECT_EQ(screenText(21, 25, 23), kPrompt);
  EXPECT_EQ(cursorRow(), 22);
  EXPECT_EQ(cursorColumn(), 1);
}

TEST_F(TypedLineTest, BackspaceRemovesTheLastCharacterButNotThePrompt) {
  std::vector<KeyCode> keys = {8, 'a', 'b', 'x', 8, 'c', 8, 8, 8, 8, 'd', 'e', 8, 13};
  EXPECT_EQ(read(keys), "d");
  EXPECT_EQ(screenText(21, 25, 23), kPrompt);
  EXPECT_EQ(screenText(21, 48, 5), "d    ");
}

TEST_F(TypedLineTest, BackspaceMovesTheCursorBack) {
  useKeyScript({'a', 'b', 8});
  writeText(kPrompt);
  int start = cursorColumn();
  // Take the keys through the line reader up to the Backspace: the script
  // ends there, which ends the run, and the screen shows the state.
  EXPECT_THROW(readTypedLine(""), RunFailure);
  EXPECT_EQ(cursorColumn(), start + 1);
  EXPECT_EQ(screenText(21, start, 2), "a ");
}

TEST_F(TypedLineTest, ExtendedAndControlKeysAreIgnored) {
  std::vector<KeyCode> keys = {0x3B00, 'a', 0x4B00, 27, 9, -0x7B00, 0x6700, 130, 'b', 13};
  std::string text = read(keys);
  const std::string expected = {'a', '\x82', 'b'};  // 130 is e acute
  EXPECT_EQ(text, expected);
  EXPECT_EQ(screenText(21, 48, 4), expected + " ");
}

TEST_F(TypedLineTest, TypingFillsTheRowUpToColumn80AndNoFurther) {
  placeCursor(3, 50);
  std::vector<KeyCode> keys = typedKeys(std::string(40, 'x'));
  keys.push_back(13);
  std::string text = read(keys);  // the prompt ends in column 72
  EXPECT_EQ(text, std::string(8, 'x'));
  EXPECT_EQ(screenText(3, 73, 8), text);
  EXPECT_EQ(screenText(4, 1, 80), std::string(80, ' '));
  EXPECT_EQ(cursorRow(), 4);  // the line end after column 80 moves down once
  EXPECT_EQ(cursorColumn(), 1);
}

TEST_F(TypedLineTest, BackspaceFromColumn80) {
  placeCursor(3, 50);
  std::vector<KeyCode> keys = typedKeys("abcdefgh");  // columns 73-80
  keys.insert(keys.end(), {8, 8, 'Y', 'Z', 'W', 13});
  EXPECT_EQ(read(keys), "abcdefYZ");
  EXPECT_EQ(screenText(3, 73, 8), "abcdefYZ");
  EXPECT_EQ(screenText(4, 1, 80), std::string(80, ' '));
  EXPECT_EQ(cursorRow(), 4);
  EXPECT_EQ(cursorColumn(), 1);
}

TEST_F(TypedLineTest, APromptEndingInColumn80LeavesNoRoom) {
  placeCursor(5, 58);  // the prompt fills columns 58-80
  std::vector<KeyCode> keys = typedKeys("abc");
  keys.push_back(13);
  EXPECT_EQ(read(keys), "");
  EXPECT_EQ(screenText(5, 58, 23), kPrompt);
  EXPECT_EQ(screenText(6, 1, 80), std::string(80, ' '));
  EXPECT_EQ(cursorRow(), 6);
  EXPECT_EQ(cursorColumn(), 1);
}

TEST_F(TypedLineTest, AUsedUpScriptEndsTheRun) {
  useKeyScript(typedKeys("abc"));
  try {
    readTypedLine(kPrompt);
    FAIL() << "no failure";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.text, "Key script ended");
  }
}

}  // namespace
