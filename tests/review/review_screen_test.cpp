// Tests of the name list browser: the page layout, paging, the highlight
// moves at every edge, the long-entry wrap, and the redraw after an action,
// for both programs.
#include "review/review_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/speaker.h"
#include "tests/review/review_tables.h"
#include "textui/keys.h"

namespace {

using namespace review_test;

// Left edge of each 20-cell column, counted from 1 like the screen functions; the index is slot /
// 20, so slot 45 stands in the column that begins at cell 41.
constexpr int kSlotColumns[4] = {1, 21, 41, 61};

// The position whose numbered name ("Nm" and three digits) stands at (row,
// column), or 0 when the cell holds none.
int positionShownAt(int row, int column) {
  // Five cells hold a whole numbered name, so a name with more than three digits would be cut and
  // read as a wrong position.
  std::string text = screenText(row, column, 5);
  // Blank cells and names of another form, such as "Zed", both give 0, the value expectPage uses
  // for an empty slot.
  if (text.substr(0, 2) != "Nm") return 0;
  for (int k = 2; k < 5; ++k)
    if (text[static_cast<std::size_t>(k)] < '0' || text[static_cast<std::size_t>(k)] > '9')
      return 0;
  // The loop has checked the three digits, so stoi cannot throw; it reads base 10, and "007" gives
  // 7.
  return std::stoi(text.substr(2));
}

// Row and column count from 1 on the screen, while position counts through the whole list. With a
// page that starts at 81, row 2 of column 21 is slot 21 and so position 102.
struct Highlight {
  int row;
  int column;
  int position;
};

// Where the yellow-on-red cells of the list stand: they must form one run on
// one row (a single entry), whose place gives row, column and position.
Highlight shownHighlight() {
  // Zeros mean that no highlighted cell was met; screen rows start at 1, so they match no expected
  // place.
  Highlight found{0, 0, 0};
  int cells = 0;
  int lastColumn = 0;
  // Row 21 is scanned although the list has 20 rows, because a count that does not fit behind a
  // name on row 20 is written there. The help lines and the key bar below are left out.
  for (int row = 1; row <= 21; ++row)
    for (int column = 1; column <= kScreenColumns; ++column)
      if (screenCell(row, column).attribute == kHighlight) {
        // The first highlighted cell fixes the result, and each later one must continue the same
        // run. An entry whose count has moved to the next row forms two runs and fails here, so
        // the long-entry tests check attributes directly instead.
        if (cells++ == 0)
          found = Highlight{row, column, positionShownAt(row, column)};
        else
          EXPECT_TRUE(row == found.row && column == lastColumn + 1)
              << "more than one entry in the highlight colours";
        lastColumn = column;
      }
  // The shortest numbered entry, "Nm001 1 ", takes 8 cells: five for the name, then sign, digit
  // and closing blank.
  EXPECT_GE(cells, 8) << "no whole entry in the highlight colours";
  return found;
}

// Checks that the list shows positions first..last filled column by column,
// every other slot empty, and every cell outside the highlight plain.
void expectPage(int first, int last) {
  // The loop covers the 80 slots even on a short page, so a numbered name left over from an
  // earlier page is caught. Only the first five cells of a slot are compared, which leaves counts
  // and colours to the callers.
  for (int slot = 0; slot < 80; ++slot) {
    const int row = slot % 20 + 1;
    const int column = kSlotColumns[slot / 20];
    // With first 81 and last 110, slot 29 expects 110 and slots 30 to 79 expect 0.
    const int expected = first + slot <= last ? first + slot : 0;
    EXPECT_EQ(positionShownAt(row, column), expected) << "row " << row << " column " << column;
  }
}

// One row of the browsing table: a list size, the keys pressed on it, and the page and highlight
// they must lead to. The rows are filled by position, so the order of the fields matters.
struct BrowseCase {
  const char* label;
  int names;
  // A case that opens the F3 prompt must close it with Enter. The prompt ignores Esc, so the
  // closing Esc would otherwise be taken there and not end the review.
  std::vector<KeyCode> keys;  // Esc follows
  int first;                  // the page shown at the last key wait
  // The smaller of first + 79 and the number of names: a page from 172 of 250 names ends at 250,
  // not at 251.
  int last;
  Highlight highlight;
};

// Expected pages after Page Up follow from the last position shown: subtract 160 and start one
// after that, but start at 1 when the difference is 1 or less. From 161-170 this gives 170 - 160 +
// 1 = 11. A last position of 161 gives 1 and 162 gives 3, so the two neighbouring cases differ by
// two.
std::vector<BrowseCase> browseCases() {
  using namespace keys;
  const KeyCode tab = 9;
  // Arrows work on slots and never scroll. On the page 81-110, Right from row 15 aims at slot 34,
  // position 115, which does not exist, so it goes one row down instead, to 96. Left from row 5
  // aims at row 4 of column 61, slot 63 or position 144; that is missing too, and here the
  // highlight stays.
  return {
      // 80 names: one page.
      {"80: first page", 80, {}, 1, 80, {1, 1, 1}},
      {"80: Page Down is ignored", 80, {down, pageDown}, 1, 80, {2, 1, 2}},
      {"80: End shows 1-80", 80, {down, end}, 1, 80, {1, 1, 1}},
      {"80: Home shows 1-80", 80, {right, home}, 1, 80, {1, 1, 1}},
      {"80: Page Up shows 1-80", 80, {down, pageUp}, 1, 80, {1, 1, 1}},
      // 81 names.
      {"81: End shows 2-81", 81, {end}, 2, 81, {1, 1, 2}},
      {"81: Page Down shows 81 alone", 81, {pageDown}, 81, 81, {1, 1, 81}},
      {"81: Page Down on the last page is ignored", 81, {pageDown, pageDown}, 81, 81, {1, 1, 81}},
      {"81: Page Down after End is ignored", 81, {end, down, pageDown}, 2, 81, {2, 1, 3}},
      {"81: Home after End", 81, {end, home}, 1, 80, {1, 1, 1}},
      {"81: Page Up from the lone last name", 81, {pageDown, pageUp}, 1, 80, {1, 1, 1}},
      {"81: arrows on the lone last name stay",
       81,
       {pageDown, down, right, left, up},
       81,
       81,
       {1, 1, 81}},
      // 170 names.
      {"170: Page Up from 161-170 shows 11-90",
       170,
       {pageDown, pageDown, pageUp},
       11,
       90,
       {1, 1, 11}},
      {"170: Page Up from 81-160 shows 1-80", 170, {pageDown, pageUp}, 1, 80, {1, 1, 1}},
      {"170: Page Up on the first page", 170, {down, down, pageUp}, 1, 80, {1, 1, 1}},
      {"170: End shows 91-170", 170, {end}, 91, 170, {1, 1, 91}},
      {"170: Page Up after End shows 11-90", 170, {end, pageUp}, 11, 90, {1, 1, 11}},
      {"170: Page Down after End is ignored", 170, {end, pageDown}, 91, 170, {1, 1, 91}},
      // Page Up from a last drawn position of 161 or 162.
      {"161: Page Up from 161 alone shows 1-80",
       161,
       {pageDown, pageDown, pageUp},
       1,
       80,
       {1, 1, 1}},
      {"162: Page Up from 161-162 shows 3-82", 162, {pageDown, pageDown, pageUp}, 3, 82, {1, 1, 3}},
      // 250 names: full pages step back one page.
      {"250: Page Down three times", 250, {pageDown, pageDown, pageDown}, 241, 250, {1, 1, 241}},
      {"250: Page Up from 161-240 shows 81-160",
       250,
       {pageDown, pageDown, pageUp},
       81,
       160,
       {1, 1, 81}},
      {"250: Page Up from 241-250 shows 91-170",
       250,
       {pageDown, pageDown, pageDown, pageUp},
       91,
       170,
       {1, 1, 91}},
      {"250: moves on a later page", 250, {pageDown, down, right}, 81, 160, {2, 21, 102}},
      // 110 names: a last page of 30 (column 1 full, column 2 rows 1-10).
      {"30 on the last page: Right from row 15 goes to row 16",
       110,
       joined({{pageDown}, repeated(down, 14), {right}}),
       81,
       110,
       {16, 1, 96}},
      {"30 on the last page: Left from row 5 stays",
       110,
       joined({{pageDown}, repeated(down, 4), {left}}),
       81,
       110,
       {5, 1, 85}},
      {"30 on the last page: Right from column 21 goes to column 1 a row down",
       110,
       joined({{pageDown, right}, repeated(down, 2), {right}}),
       81,
       110,
       {4, 1, 84}},
      {"30 on the last page: Right on row 20 stays",
       110,
       joined({{pageDown}, repeated(down, 19), {right}}),
       81,
       110,
       {20, 1, 100}},
      {"30 on the last page: Down from row 20 to column 21",
       110,
       joined({{pageDown}, repeated(down, 20)}),
       81,
       110,
       {1, 21, 101}},
      {"30 on the last page: Down on the last name stays",
       110,
       joined({{pageDown, right}, repeated(down, 10)}),
       81,
       110,
       {10, 21, 110}},
      {"30 on the last page: Up from column 21 row 1",
       110,
       {pageDown, right, up},
       81,
       110,
       {20, 1, 100}},
      // Every edge of a full page.
      {"Up at row 1 column 1 stays", 100, {up}, 1, 80, {1, 1, 1}},
      {"Left at row 1 column 1 stays", 100, {left}, 1, 80, {1, 1, 1}},
      {"Down from row 20 to row 1 of the next column", 100, repeated(down, 20), 1, 80, {1, 21, 21}},
      {"Up from row 1 to row 20 of the column to the left",
       100,
       {right, right, up},
       1,
       80,
       {20, 21, 40}},
      {"Right from column 61 to column 1 of the next row",
       100,
       {right, right, right, right},
       1,
       80,
       {2, 1, 2}},
      {"Left from column 1 to column 61 of the row above", 100, {down, left}, 1, 80, {1, 61, 61}},
      {"Left from column 41",
       100,
       joined({repeated(down, 6), {right, right, left}}),
       1,
       80,
       {7, 21, 27}},
      {"Down at row 20 of column 61 stays",
       100,
       joined({{right, right, right}, repeated(down, 19), {down}}),
       1,
       80,
       {20, 61, 80}},
      {"Right at row 20 of column 61 stays",
       100,
       joined({{right, right, right}, repeated(down, 19), {right}}),
       1,
       80,
       {20, 61, 80}},
      {"Right on row 20 of column 1 goes on the row",
       100,
       joined({repeated(down, 19), {right}}),
       1,
       80,
       {20, 21, 40}},
      // Fewer names than a column.
      {"12 names: Right goes down column 1", 12, {right, right}, 1, 12, {3, 1, 3}},
      {"12 names: Right on the last name stays",
       12,
       joined({repeated(down, 11), {right}}),
       1,
       12,
       {12, 1, 12}},
      {"12 names: Down on the last name stays", 12, repeated(down, 12), 1, 12, {12, 1, 12}},
      {"12 names: Left from row 2 stays", 12, {down, left}, 1, 12, {2, 1, 2}},
      // F3: the page drawn from the first name that does not sort before the
      // typed text, the highlight on it; an empty text keeps the page.
      {"F3 with an exact name",
       250,
       joined({{f3}, typedKeys("Nm123"), {enter}}),
       123,
       202,
       {1, 1, 123}},
      {"F3 ignores letter case",
       250,
       joined({{f3}, typedKeys("NM050"), {enter}}),
       50,
       129,
       {1, 1, 50}},
      {"F3 with a prefix stops at its first extension",
       250,
       joined({{f3}, typedKeys("nm12"), {enter}}),
       120,
       199,
       {1, 1, 120}},
      {"F3 near the end draws to the last name",
       250,
       joined({{f3}, typedKeys("Nm240"), {enter}}),
       240,
       250,
       {1, 1, 240}},
      {"F3 with a text before every name",
       250,
       joined({{pageDown, down, f3}, typedKeys("A"), {enter}}),
       1,
       80,
       {1, 1, 1}},
      {"F3 with a text after every name shows the last name",
       250,
       joined({{f3}, typedKeys("Zz"), {enter}}),
       250,
       250,
       {1, 1, 250}},
      {"F3 between two names finds the later",
       250,
       joined({{f3}, typedKeys("Nm0995"), {enter}}),
       100,
       179,
       {1, 1, 100}},
      {"F3 with an empty text keeps the page and the highlight",
       250,
       {pageDown, right, down, f3, enter},
       81,
       160,
       {2, 21, 102}},
      {"F3 with blanks only keeps the page and the highlight",
       250,
       joined({{down, f3}, typedKeys("   "), {enter}}),
       1,
       80,
       {2, 1, 2}},
      {"F3 with editing keys inside the prompt",
       250,
       joined({{f3},
               typedKeys("Nmx17"),
               {home, right, right, del, end, insert},
               typedKeys("2"),
               {enter}}),
       172,
       250,
       {1, 1, 172}},
      {"F3 on a table shorter than a page",
       12,
       joined({{f3}, typedKeys("Nm007"), {enter}}),
       7,
       12,
       {1, 1, 7}},
      {"F3 then the arrows and Page Up",
       250,
       joined({{f3}, typedKeys("Nm123"), {enter, down, right, pageUp}}),
       43,
       122,
       {1, 1, 43}},
      // Keys outside the table.
      {"other keys are ignored",
       100,
       {down, 'a', ' ', f1, insert, del, tab, backspace, ctrlLeft, ctrlRight, 0x3F00},
       1,
       80,
       {2, 1, 2}},
  };
}

// The parameter points to the constants of one program, so each TEST_P body runs once for each
// program and must hold for both.
class ReviewScreenTest : public ::testing::TestWithParam<const ProgramConstants*> {
 protected:
  // Console and speaker state outlives a test, so both are reset before each one. This happens
  // once per test, not once per row in tests that loop over cases.
  void SetUp() override {
    resetConsole();
    resetSpeaker();
  }

  // The keys are taken by value, which leaves the vectors of a case table untouched.
  void review(ReviewTables& tables, std::vector<KeyCode> keys) { runReview(tables, keys); }
};

TEST_P(ReviewScreenTest, KeySequencesShowTheWantedPageAndHighlight) {
  for (const BrowseCase& c : browseCases()) {
    SCOPED_TRACE(c.label);
    // Each case gets its own tables, so a failure cannot come from data changed by the case
    // before.
    ReviewTables tables(*GetParam(), numberedEntries(c.names));
    review(tables, c.keys);
    expectPage(c.first, c.last);
    Highlight h = shownHighlight();
    EXPECT_EQ(h.row, c.highlight.row);
    EXPECT_EQ(h.column, c.highlight.column);
    EXPECT_EQ(h.position, c.highlight.position);
    // These keys only browse or search: they must record no decision, and even the ignored ones
    // must stay silent.
    EXPECT_TRUE(tables.records().empty());
    EXPECT_EQ(toneCount() + bellCount(), 0);
  }
}

TEST_P(ReviewScreenTest, PageLayoutHelpLinesAndColours) {
  ReviewTables tables(*GetParam(), numberedEntries(100));
  review(tables, {});
  // Entries: the name, then sign, digits and a blank, in four columns.
  EXPECT_EQ(screenText(1, 1, 9), "Nm001 1  ");
  // A count that is not negative has a blank where the minus would stand, hence five name cells, a
  // blank, two digits and the closing blank.
  EXPECT_EQ(screenText(20, 1, 9), "Nm020 20 ");
  EXPECT_EQ(screenText(1, 21, 9), "Nm021 21 ");
  EXPECT_EQ(screenText(20, 61, 9), "Nm080 80 ");
  // The first entry is highlighted, name and count; the next cell is plain.
  EXPECT_TRUE(screenHasAttribute(1, 1, 8, kHighlight));
  // The entry "Nm001 1 " ends at cell 8, its closing blank coloured with it; cell 9 shows that the
  // colour does not run on to the full column width.
  EXPECT_EQ(screenCell(1, 9).attribute, kPlain);
  EXPECT_TRUE(screenHasAttribute(2, 1, 80, kPlain));
  // Row 21 separates the list from the help lines and stays blank unless a moved count from row 20
  // lands on it.
  EXPECT_TRUE(screenHasAttribute(21, 1, 80, kPlain));
  EXPECT_EQ(screenText(21, 1, 80), std::string(80, ' '));
  // The help lines.
  const std::string help1 =
      "Use <PageUp>, <PageDown> to view names, \x18 \x19 \x1A \x1B to high light names,";
  const std::string help2 = "<Esc> to quit, <Ctrl-F10> to delete the highlighted name,";
  const std::string help3 = "and <Home> and <End> to go to the beginning and end of names.";
  // The whole row is compared, margins and filling included, so stray characters around the text
  // fail as well. The bytes 18 to 1B hex in the text are the code page 437 arrows up, down, right
  // and left.
  EXPECT_EQ(screenText(22, 1, 80), "    " + help1 + std::string(76 - help1.size(), ' '));
  EXPECT_EQ(screenText(23, 1, 80),
            std::string(9, ' ') + help2 + std::string(71 - help2.size(), ' '));
  EXPECT_EQ(screenText(24, 1, 80),
            std::string(7, ' ') + help3 + std::string(73 - help3.size(), ' '));
  for (int row = 22; row <= 24; ++row) EXPECT_TRUE(screenHasAttribute(row, 1, 80, kPlain)) << row;
  expectKeyBar("a first page");
  // The bar moved neither the cursor (right after the last help line) nor
  // the colours.
  EXPECT_EQ(consoleState().row, 24);
  // The third help line starts in column 8, so the cell after its last character is 8 plus its
  // length: 8 + 61 = 69.
  EXPECT_EQ(consoleState().column, 8 + static_cast<int>(help3.size()));
  EXPECT_FALSE(consoleState().pending);
  // Drawing the highlight and the key bar changes colours on the way; 7 on 1, light grey on blue,
  // must be in force again afterwards.
  EXPECT_EQ(consoleState().foreground, 7);
  EXPECT_EQ(consoleState().background, 1);
}

TEST_P(ReviewScreenTest, MovingTheHighlightRewritesBothEntries) {
  ReviewTables tables(*GetParam(), numberedEntries(100));
  // The highlight goes from position 1 to 2 and then to 22, so two entries have to be turned plain
  // again on the way.
  review(tables, {keys::down, keys::right});
  EXPECT_TRUE(screenHasAttribute(1, 1, 80, kPlain));
  EXPECT_TRUE(screenHasAttribute(2, 1, 20, kPlain));
  EXPECT_TRUE(screenHasAttribute(2, 21, 9, kHighlight));
  EXPECT_EQ(screenText(2, 21, 9), "Nm022 22 ");
  // The entry ends at cell 29, and the remaining 51 cells run from 30 to 80.
  EXPECT_TRUE(screenHasAttribute(2, 30, 51, kPlain));
  EXPECT_EQ(consoleState().foreground, 7);
  EXPECT_EQ(consoleState().background, 1);
}

TEST_P(ReviewScreenTest, NegativeAndZeroCountsAreShownWithTheirSign) {
  // The middle value is the entry's number and the last its count. The numbers are out of list
  // order here, so showing a number in place of a count would fail.
  ReviewTables tables(*GetParam(), {{"Adams", 3, -12}, {"Baker", 1, 0}, {"Carter", 2, 12}});
  review(tables, {});
  EXPECT_EQ(screenText(1, 1, 12), "Adams-12    ");
  EXPECT_EQ(screenText(2, 1, 12), "Baker 0     ");
  EXPECT_EQ(screenText(3, 1, 12), "Carter 12   ");
}

TEST_P(ReviewScreenTest, CountsOfEveryWidthAreShownInFull) {
  // Around each change in the number of digits, both signs, and the widest.
  struct Case {
    // The value given to the entry; the text beside it is what must follow the name: sign or
    // blank, digits, closing blank.
    std::int32_t count;
    const char* shown;
  };
  const Case cases[] = {
      {1, " 1 "},
      {-1, "-1 "},
      {9, " 9 "},
      {-9, "-9 "},
      {10, " 10 "},
      {-10, "-10 "},
      {99, " 99 "},
      {-99, "-99 "},
      {100, " 100 "},
      {-100, "-100 "},
      {999, " 999 "},
      {12345, " 12345 "},
      {-99999, "-99999 "},
      {2147483647, " 2147483647 "},
      {-2147483647, "-2147483647 "},
  };
  std::vector<TestEntry> entries;
  // Entry k stands on row k + 1 of the first column, which the check below relies on. That holds
  // for up to 20 cases; a 21st would move to column 21.
  for (std::size_t k = 0; k < std::size(cases); ++k)
    entries.push_back(TestEntry{"N", static_cast<std::int16_t>(k + 1), cases[k].count});
  ReviewTables tables(*GetParam(), entries);
  review(tables, {});
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const std::string expected = std::string("N") + cases[k].shown;
    // The first entry carries the highlight; every entry is on its own row.
    EXPECT_EQ(screenText(static_cast<int>(k) + 1, 1, static_cast<int>(expected.size())), expected)
        << cases[k].count;
  }
}

// A 17-character name in column 61 ends in column 77: a one-digit count
// (three cells) fits behind it, a longer one goes to column 1 of the next row.
class LongEntryTest : public ReviewScreenTest {
 protected:
  // The vector counts from 0, so index 60 is position 61, the top of the fourth column. The
  // entries keep their numbers and change only name and count.
  static std::vector<TestEntry> entries() {
    std::vector<TestEntry> list = numberedEntries(100);
    list[60] = {"Abcdefghijklmnopq", list[60].number, 7};   // row 1, column 61
    list[61] = {"Bcdefghijklmnopqr", list[61].number, 12};  // row 2, column 61
    list[79] = {"Cdefghijklmnopqrs", list[79].number, 45};  // row 20, column 61
    return list;
  }
};

// The moved " 12 " replaces the first four cells of "Nm003 3 ", which leaves "3 3 " behind it and
// reads " 12 3 3 ". The order of drawing matters: column 1 is written before column 61, so the
// count ends up on top.
TEST_P(LongEntryTest, CountsThatDoNotFitGoToColumnOneOfTheNextRow) {
  ReviewTables tables(*GetParam(), entries());
  review(tables, {});
  EXPECT_EQ(screenText(1, 61, 20), "Abcdefghijklmnopq 7 ");
  EXPECT_EQ(screenText(2, 61, 20), "Bcdefghijklmnopqr   ");
  // Written over the entry of row 3, column 1 ("Nm003 3 "), drawn before it.
  EXPECT_EQ(screenText(3, 1, 9), " 12 3 3  ");
  // The three cells behind the name stay blank: the count moves as a whole and is not split
  // between the rows.
  EXPECT_EQ(screenText(20, 61, 20), "Cdefghijklmnopqrs   ");
  // From row 20 the count goes to row 21, below the list, where it covers no entry.
  EXPECT_EQ(screenText(21, 1, 5), " 45  ");
  EXPECT_TRUE(screenHasAttribute(3, 1, 80, kPlain));
  EXPECT_TRUE(screenHasAttribute(21, 1, 80, kPlain));
}

TEST_P(LongEntryTest, AMovedCountTakesTheHighlightColours) {
  ReviewTables tables(*GetParam(), entries());
  // Three times Right leads to slot 60 and Down to slot 61, the entry on row 2 whose count stands
  // on row 3.
  review(tables, {keys::right, keys::right, keys::right, keys::down});
  EXPECT_TRUE(screenHasAttribute(2, 61, 17, kHighlight));
  // Cells 78 to 80 belong to neither part of the entry, so they keep the plain colours between the
  // two highlighted runs.
  EXPECT_TRUE(screenHasAttribute(2, 78, 3, kPlain));
  EXPECT_EQ(screenText(3, 1, 4), " 12 ");
  EXPECT_TRUE(screenHasAttribute(3, 1, 4, kHighlight));
  EXPECT_TRUE(screenHasAttribute(3, 5, 76, kPlain));
  EXPECT_TRUE(screenHasAttribute(1, 61, 20, kPlain));
}

TEST_P(LongEntryTest, AOneDigitCountStaysOnItsRowWhenHighlighted) {
  ReviewTables tables(*GetParam(), entries());
  review(tables, {keys::right, keys::right, keys::right});
  EXPECT_EQ(screenText(1, 61, 20), "Abcdefghijklmnopq 7 ");
  // Name and count fill the column exactly, up to cell 80 of the screen; the check of row 2 shows
  // that nothing spills over the edge.
  EXPECT_TRUE(screenHasAttribute(1, 61, 20, kHighlight));
  EXPECT_TRUE(screenHasAttribute(2, 1, 80, kPlain));
}

TEST_P(LongEntryTest, LeavingTheEntryRewritesTheMovedCountPlain) {
  ReviewTables tables(*GetParam(), entries());
  // The second Down moves to position 63 on row 3, the same row that holds the moved count of
  // position 62. Both parts of the old entry must turn plain while the new one is lit.
  review(tables, {keys::right, keys::right, keys::right, keys::down, keys::down});
  EXPECT_EQ(screenText(3, 1, 4), " 12 ");
  EXPECT_TRUE(screenHasAttribute(3, 1, 4, kPlain));
  EXPECT_TRUE(screenHasAttribute(2, 61, 20, kPlain));
  EXPECT_TRUE(screenHasAttribute(3, 61, 9, kHighlight));
}

TEST_P(ReviewScreenTest, NoNamesEndsAtOnceWithoutReadingAKey) {
  ReviewTables tables(*GetParam(), {});
  setColours(7, 1);
  clearScreen();
  // The script is empty, without even an Esc, because an empty list must return before it waits
  // for a key. The test therefore calls reviewNames itself and sets up colours and screen first.
  useKeyScript({});
  reviewNames(tables.table, tables.changes);
  for (int row = 1; row <= kScreenRows; ++row) {
    EXPECT_EQ(screenText(row, 1, 80), std::string(80, ' '));
    EXPECT_TRUE(screenHasAttribute(row, 1, 80, kPlain));
  }
}

TEST_P(ReviewScreenTest, DeletionRedrawsThePageWithTheHighlightInPlace) {
  ReviewTables tables(*GetParam(), numberedEntries(110));
  // Page Down shows 81-110, Right leads to 101 and three times Down to 104, which is slot 23: row
  // 4 of column 21.
  review(tables, joined({{keys::pageDown, keys::right}, repeated(keys::down, 3), {keys::ctrlF10}}));
  expectPage(81, 110);
  Highlight h = shownHighlight();
  EXPECT_EQ(h.row, 4);
  EXPECT_EQ(h.column, 21);
  EXPECT_EQ(h.position, 104);
  EXPECT_EQ(screenText(4, 21, 10), "Nm104-104 ");
  // The box is gone and the help lines are back.
  EXPECT_EQ(screenText(10, 41, 15), std::string(15, ' '));
  // A page of 30 names leaves the column at 41 empty, so remains of the box would show here
  // instead of being covered by an entry.
  EXPECT_TRUE(screenHasAttribute(10, 41, 15, kPlain));
  EXPECT_EQ(screenText(23, 10, 5), "<Esc>");
  auto records = tables.records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].source, tables.sourceOf(104));
  // A target of 0 marks a deletion; a merge records the number of the name it goes to.
  EXPECT_EQ(records[0].target, 0);
}

TEST_P(ReviewScreenTest, ANameActedOnTwiceShowsItsCountPositiveAgain) {
  ReviewTables tables(*GetParam(), numberedEntries(110));
  // Each Ctrl+F10 reverses the sign, so the count goes 2, -2, 2. The last Down makes the entry be
  // written once more, this time plain.
  review(tables, {keys::down, keys::ctrlF10, keys::ctrlF10, keys::down});
  EXPECT_EQ(screenText(2, 1, 8), "Nm002 2 ");
  EXPECT_TRUE(screenHasAttribute(2, 1, 8, kPlain));
  EXPECT_TRUE(screenHasAttribute(3, 1, 8, kHighlight));
  // The second press does not cancel the first record: both remain.
  EXPECT_EQ(tables.records().size(), 2u);
}

TEST_P(ReviewScreenTest, MergeAndChangeInPlaceRedrawTheSamePage) {
  ReviewTables tables(*GetParam(), numberedEntries(250));
  // On 81-160: position 103 takes the text of 104 (a merge), then position
  // 105 a new text of its own (a change in place).
  review(tables, joined({{keys::pageDown, keys::right},
                         repeated(keys::down, 2),
                         {keys::enter},
                         typedKeys("nm104"),
                         {keys::enter, keys::down, keys::down, keys::enter},
                         typedKeys("Nm105b"),
                         {keys::enter}}));
  // The renamed "Nm105b" still counts as position 105, because only its first five cells are read.
  expectPage(81, 160);
  Highlight h = shownHighlight();
  EXPECT_EQ(h.row, 5);
  EXPECT_EQ(h.column, 21);
  EXPECT_EQ(h.position, 105);
  // The merged name keeps its own text on the screen and shows a negative count, while 104 keeps
  // its count as it was.
  EXPECT_EQ(screenText(3, 21, 10), "Nm103-103 ");
  EXPECT_EQ(screenText(4, 21, 10), "Nm104 104 ");
  EXPECT_EQ(screenText(5, 21, 11), "Nm105b 105 ");
  auto records = tables.records();
  // Only the merge leaves a record; the change in place alters the text alone.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].source, tables.sourceOf(103));
  EXPECT_EQ(records[0].target, tables.entries[104].number);
}

TEST_P(ReviewScreenTest, EnterWithAnEmptyTextRedrawsUnchanged) {
  ReviewTables tables(*GetParam(), numberedEntries(100));
  // The first Enter opens the prompt and the second closes it with nothing typed.
  review(tables, {keys::right, keys::enter, keys::enter});
  expectPage(1, 80);
  Highlight h = shownHighlight();
  EXPECT_EQ(h.position, 21);
  EXPECT_EQ(screenText(1, 21, 9), "Nm021 21 ");
  EXPECT_TRUE(tables.records().empty());
}

TEST_P(ReviewScreenTest, FindLeavesTheKeyBarOnRowTwentyFiveAndRecordsNothing) {
  ReviewTables tables(*GetParam(), numberedEntries(250));
  // Esc and Up inside the prompt beep and are otherwise ignored.
  review(tables, joined({{keys::f3, keys::escape, keys::up}, typedKeys("Nm200"), {keys::enter}}));
  expectPage(200, 250);
  EXPECT_EQ(shownHighlight().position, 200);
  expectKeyBar("the page drawn after F3");
  EXPECT_EQ(screenText(23, 10, 5), "<Esc>");
  // One beep for Esc and one for Up; the Esc that ends the review comes after the prompt and adds
  // none.
  EXPECT_EQ(toneCount(), 2);
  EXPECT_TRUE(tables.records().empty());
  // A numbered entry has its position as its count, so a changed sign or value shows up; ASSERT
  // stops at the first one.
  for (int p = 1; p <= 250; ++p) ASSERT_EQ(tables.countAt(p), p) << p;
}

TEST_P(ReviewScreenTest, FindComparesTheTextsAsTheyStandAfterAChangeInPlace) {
  // Position 2 becomes "Zed" in place, out of order: the search stops there
  // for any text from "Nm003" on, and passes it for a text after "Zed".
  const std::vector<KeyCode> rename =
      joined({{keys::down, keys::enter}, typedKeys("Zed"), {keys::enter}});
  // "Nm001" does not sort before "Nm050"'s place until position 2: the search passes "Nm001" and
  // stops at "Zed", the first text not before the typed one. "Zee" sorts after all the names, so
  // the last one, 100, is shown.
  struct Case {
    const char* text;
    int position;
  } cases[] = {{"Nm050", 2}, {"Nm002", 2}, {"Nm001", 1}, {"Zed", 2}, {"Zee", 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ReviewTables fresh(*GetParam(), numberedEntries(100));
    review(fresh, joined({rename, {keys::f3}, typedKeys(c.text), {keys::enter}}));
    // Without the rename the expected positions mean nothing, so the test stops here if it failed.
    ASSERT_EQ(fresh.nameAt(2), "Zed");
    // Six cells are the length of "Zed 2 ", the shortest entry that can be found here, so the
    // check fits each case.
    EXPECT_TRUE(screenHasAttribute(1, 1, 6, kHighlight));
    if (c.position == 2) {
      EXPECT_EQ(screenText(1, 1, 7), "Zed 2  ");
      EXPECT_EQ(positionShownAt(2, 1), 3);
      // A page that starts at 2 ends 79 positions later, at 81, in the last slot.
      EXPECT_EQ(positionShownAt(20, 61), 81);
    } else {
      EXPECT_EQ(positionShownAt(1, 1), c.position);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ReviewScreenTest,
                         ::testing::Values(&kMemProgram, &kDiskProgram), programParamName);
// A derived fixture does not inherit the instantiation of its base, so the long-entry tests need
// this one to run.
INSTANTIATE_TEST_SUITE_P(BothPrograms, LongEntryTest,
                         ::testing::Values(&kMemProgram, &kDiskProgram), programParamName);

// Only the disk program is used. 70000 lies beyond 16 bits and would show as 4464 if it were cut
// to them.
TEST(ReviewScreenDiskTest, TheListShowsThe32BitCount) {
  resetConsole();
  ReviewTables tables(kDiskProgram, {{"Adams", 2, 70000}, {"Baker", 1, -70000}});
  setColours(7, 1);
  clearScreen();
  // The Esc is part of the script here, because the test calls reviewNames directly and not
  // through the fixture.
  useKeyScript({keys::escape});
  reviewNames(tables.table, tables.changes);
  EXPECT_EQ(screenText(1, 1, 12), "Adams 70000 ");
  EXPECT_EQ(screenText(2, 1, 12), "Baker-70000 ");
}

}  // namespace
