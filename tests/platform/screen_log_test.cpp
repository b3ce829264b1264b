// Tests of the screen log: the snapshot's header line, its 25 glyph lines and
// 25 attribute lines, and the numbering of the snapshots per key taken.
#include "platform/screen_log.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/run_end.h"
#include "platform/speaker.h"
#include "tests/test_support.h"

namespace {

// Splits at newlines. A newline at the end of the text adds no empty last line, so the line counts
// checked below are of real lines.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string fileText(const std::string& path) {
  Bytes bytes = readFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

class ScreenLogTest : public testing::Test {
 protected:
  // The header line reports running counts of bells and tones, so both the console and the speaker
  // start afresh before each test.
  void SetUp() override {
    resetConsole();
    resetSpeaker();
    path = scratchDir() + "screen.log";
  }
  // A failed ASSERT leaves a test before its logEndSnapshot; closing the log here keeps it from
  // recording the keys of the next test.
  void TearDown() override {
    if (screenLogOpen()) logEndSnapshot();
  }
  std::string path;
};

TEST_F(ScreenLogTest, HeaderLine) {
  placeCursor(7, 33);
  EXPECT_EQ(linesOf(screenSnapshot("@key 4"))[0],
            "@key 4 cursor=7,33 shown shape=6-7 bells=0 tones=0");
  hideCursor();
  setCursorShape(0, 13);
  soundBell();
  soundTone(999, 1);
  soundTone(999, 1);
  placeCursor(25, 80);
  EXPECT_EQ(linesOf(screenSnapshot("@end"))[0],
            "@end cursor=25,80 hidden shape=0-13 bells=1 tones=2");
}

TEST_F(ScreenLogTest, GlyphAndAttributeLines) {
  setColours(15, 1);
  placeCursor(1, 1);
  // The length 8 is given because the text holds a NUL, where a plain C string would end.
  writeText(std::string("A\0\xB2\xC9\xCD\x01\x82\xFF", 8));
  setColours(30, 4);  // blinking yellow on red
  placeCursor(25, 79);
  writeText("zz");

  std::vector<std::string> lines = linesOf(screenSnapshot("@key 1"));
  // One header, 25 glyph lines and 25 attribute lines. Screen row r has its glyphs at index r and
  // its attributes at index 25 + r.
  ASSERT_EQ(lines.size(), 51u);
  // Code 0 as a blank, 178 as a dark shade, the frame glyphs, a smiley, é and
  // byte 255 as a no-break space.
  EXPECT_EQ(lines[1], "A \xE2\x96\x93\xE2\x95\x94\xE2\x95\x90\xE2\x98\xBA\xC3\xA9\xC2\xA0" +
                          std::string(72, ' '));
  for (int r = 2; r <= 24; ++r) EXPECT_EQ(lines[r], std::string(80, ' ')) << "row " << r;
  EXPECT_EQ(lines[25], std::string(78, ' ') + "zz");

  // Two hex digits per cell, the background first: 1 * 16 + 15 is 1F.
  std::string firstRow = "1F1F1F1F1F1F1F1F";  // the eight cells written in 15 on 1
  for (int c = 9; c <= 80; ++c) firstRow += "07";
  EXPECT_EQ(lines[26], firstRow);
  for (int r = 27; r <= 49; ++r) {
    ASSERT_EQ(lines[r].size(), 160u);
    std::string expected;
    for (int c = 1; c <= 80; ++c) expected += "07";
    EXPECT_EQ(lines[r], expected) << "row " << r - 25;
  }
  // Offset 154 skips 77 cells, which leaves columns 78 to 80. Foreground 30 is 16 + 14: the 14
  // gives the E, and the 16 asks for blinking, which raises background 4 to C.
  EXPECT_EQ(lines[50].substr(154), "07CECE");
}

TEST_F(ScreenLogTest, AttributesAreUpperCaseHex) {
  setColours(11, 2);
  clearScreen();
  std::vector<std::string> lines = linesOf(screenSnapshot("@end"));
  std::string expected;
  for (int c = 1; c <= 80; ++c) expected += "2B";
  EXPECT_EQ(lines[26], expected);
  EXPECT_EQ(lines[50], expected);
}

TEST_F(ScreenLogTest, ASnapshotForEveryKeyTakenThenTheEnd) {
  writeFileBytes(path, Bytes(1000, 'x'));  // emptied by opening
  ASSERT_TRUE(openScreenLog(path));
  EXPECT_TRUE(screenLogOpen());
  useKeyScript({0x3B00, 'a', 13});
  placeCursor(2, 2);
  EXPECT_EQ(takeKey(true), 0x3B00);
  writeText("a");
  EXPECT_EQ(takeKey(false), 'a');
  soundBell();
  EXPECT_EQ(takeKey(true), 13);
  placeCursor(9, 9);
  EXPECT_THROW(takeKey(true), RunFailure);  // no key, no snapshot
  logEndSnapshot();
  EXPECT_FALSE(screenLogOpen());

  std::vector<std::string> lines = linesOf(fileText(path));
  // Three keys and the end make four blocks of 51 lines, with headers at 0, 51, 102 and 153. The
  // failed takeKey added none.
  ASSERT_EQ(lines.size(), 4u * 51);
  EXPECT_EQ(lines[0], "@key 1 cursor=2,2 shown shape=6-7 bells=0 tones=0");
  // The a was written after key 1 was taken, so it first shows at key 2, with the cursor one
  // column on.
  EXPECT_EQ(lines[51], "@key 2 cursor=2,3 shown shape=6-7 bells=0 tones=0");
  EXPECT_EQ(lines[51 + 2].substr(0, 3), " a ");
  EXPECT_EQ(lines[102], "@key 3 cursor=2,3 shown shape=6-7 bells=1 tones=0");
  EXPECT_EQ(lines[153], "@end cursor=9,9 shown shape=6-7 bells=1 tones=0");

  // A new log starts counting at 1 again.
  ASSERT_TRUE(openScreenLog(path));
  useKeyScript({27});
  takeKey(true);
  logEndSnapshot();
  lines = linesOf(fileText(path));
  ASSERT_EQ(lines.size(), 2u * 51);
  EXPECT_EQ(lines[0].substr(0, 7), "@key 1 ");
  EXPECT_EQ(lines[51].substr(0, 5), "@end ");
}

TEST_F(ScreenLogTest, NoLogWritesNothing) {
  useKeyScript({27});
  EXPECT_EQ(takeKey(true), 27);
  logEndSnapshot();
  EXPECT_FALSE(pathExists(path));
}

}  // namespace
