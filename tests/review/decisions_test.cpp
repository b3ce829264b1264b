// Tests of taking back decisions on the review screen (F9): each kind of
// decision, several in a row, nothing left to take back, and new decisions
// after a take-back, for both programs. A review with decisions taken back
// must end exactly as the same review without them: the same table, the same
// change list, the same screen. An F2 group is taken back as one decision.
#include "review/decisions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/speaker.h"
#include "review/review_screen.h"
#include "tests/review/review_tables.h"
#include "textui/keys.h"

namespace {

using namespace review_test;

// One review typed in two ways. The moves stay in `sameAs` even where the decisions between them
// are gone, since F9 leaves the highlight where it is.
struct TakeBackCase {
  const char* label;
  std::vector<KeyCode> keys;    // with F9 (Esc follows)
  std::vector<KeyCode> sameAs;  // the same review without the decisions taken back
  int beeps;                    // F9s that found nothing to take back
};

// Types a text and the Enter that ends it; the Enter or F3 that opens the entry has to come before
// it in the list.
std::vector<KeyCode> line(const std::string& text) {
  return joined({typedKeys(text), {keys::enter}});
}

std::vector<TakeBackCase> takeBackCases() {
  using namespace keys;
  // Ctrl+F10 deletes the highlighted name; the short name keeps the key lists below readable.
  const KeyCode f2 = keys::f2, f9 = keys::f9, del = ctrlF10;
  // In "two in a row", position 2 is deleted, 3 merged into Nm004 and 4 renamed Zed; two F9s undo
  // the rename and the merge, so the deletion and all three moves remain. In the case of the F2
  // that merged nothing, F9 takes back the deletion before it, so the one extra tone comes from
  // the F2.
  return {
      {"a deletion", {down, del, f9}, {down}, 0},
      {"a merge into the next name", joined({{down, enter}, line("nm003"), {f9}}), {down}, 0},
      {"a merge into the name before", joined({{down, enter}, line("NM001"), {f9}}), {down}, 0},
      {"a change in place", joined({{down, enter}, line("Nm002x"), {f9}}), {down}, 0},
      {"a change in place to other capitals",
       joined({{down, enter}, line("NM002"), {f9}}),
       {down},
       0},
      {"the same name deleted twice, the second taken back", {down, del, del, f9}, {down, del}, 0},
      {"two in a row",
       joined({{down, del, down, enter}, line("nm004"), {down, enter}, line("Zed"), {f9, f9}}),
       {down, del, down, down},
       0},
      {"every decision, one by one",
       joined({{down, del, down, enter}, line("nm004"), {down, enter}, line("Zed"), {f9, f9, f9}}),
       {down, down, down},
       0},
      {"a change in place and a merge into its new text",
       joined({repeated(down, 4), {enter}, line("Nm0045"), {down, enter}, line("nm0045"), {f9}}),
       joined({repeated(down, 4), {enter}, line("Nm0045"), {down}}), 0},
      {"a change in place and a merge into its new text, both taken back",
       joined(
           {repeated(down, 4), {enter}, line("Nm0045"), {down, enter}, line("nm0045"), {f9, f9}}),
       repeated(down, 5), 0},
      {"a take-back followed by a new decision", {down, del, f9, down, del}, {down, down, del}, 0},
      {"a new text after a take-back of a new text",
       joined({{down, enter}, line("Alpha"), {f9, enter}, line("Omega")}),
       joined({{down, enter}, line("Omega")}), 0},
      {"an Enter that changed nothing is no decision",
       {down, del, down, enter, enter, f9},
       {down, down, enter, enter},
       0},
      {"the name's own text again is no decision",
       joined({{down, del, down, enter}, line("Nm003"), {f9}}),
       {down, down},
       0},
      {"on a later page, the highlight kept",
       {pageDown, right, down, del, f9},
       {pageDown, right, down},
       0},
      {"after a find", joined({{down, del, f3}, line("Nm050"), {f9}}),
       joined({{down, f3}, line("Nm050")}), 0},
      {"F3 between a decision and its take-back leaves the page found",
       joined({{down, enter}, line("Nm0015"), {f3}, line("Nm040"), {down, f9}}),
       joined({{down, f3}, line("Nm040"), {down}}), 0},
      // Positions 200-202 are spelled Nm200 exactly, 203 NM200: one F2 group.
      {"an F2 group", joined({{f3}, line("Nm200"), {f2, f9}}), joined({{f3}, line("Nm200")}), 0},
      {"an F2 group, the deletion before it stands",
       joined({{down, del, f3}, line("Nm200"), {f2, f9}}), joined({{down, del, f3}, line("Nm200")}),
       0},
      {"an F2 group and a deletion after it, both taken back",
       joined({{f3}, line("Nm200"), {f2, down, del, f9, f9}}),
       joined({{f3}, line("Nm200"), {down}}), 0},
      {"an F2 group taken back and made again from another member",
       joined({{f3}, line("Nm200"), {f2, f9, down, f2}}), joined({{f3}, line("Nm200"), {down, f2}}),
       0},
      {"an F2 that merged nothing is no decision", {down, del, f2, f9}, {down}, 1},
      {"nothing to take back", {down, f9}, {down}, 1},
      {"nothing left to take back", {down, del, f9, f9, f9}, {down}, 2},
      {"nothing to take back after a find", joined({{f3}, line("Nm007"), {f9}}),
       joined({{f3}, line("Nm007")}), 1},
  };
}

// Numbered names, with positions 201 and 202 spelled like 200 and 203 in
// other capitals.
std::vector<TestEntry> entriesWithEqualSpellings() {
  std::vector<TestEntry> list = numberedEntries(250);
  // The list counts from 0, so indexes 200 to 202 are positions 201 to 203. Position 200 is
  // already Nm200 by its number.
  list[200].name = list[201].name = "Nm200";
  list[202].name = "NM200";
  return list;
}

class TakeBackTest : public ::testing::TestWithParam<const ProgramConstants*> {
 protected:
  // Console and speaker are shared by all tests in the program, so cells and tones of an earlier
  // test must be cleared first.
  void SetUp() override {
    resetConsole();
    resetSpeaker();
  }

  // Runs the review with `keys` and Esc; returns the screen it ends with.
  ConsoleState review(ReviewTables& tables, std::vector<KeyCode> keys) {
    runReview(tables, keys);
    // Returned by value: the caller keeps this screen while a second review draws over the
    // console.
    return consoleState();
  }
};

// An ASSERT in this helper leaves the helper alone; the calling test goes on with its next check.
void expectSameTable(ReviewTables& got, ReviewTables& expected) {
  ASSERT_EQ(got.table.size, expected.table.size);
  for (int p = 1; p <= got.table.size; ++p) {
    const NameEntry a = fetchEntry(got.table, static_cast<std::int16_t>(p));
    const NameEntry b = fetchEntry(expected.table, static_cast<std::int16_t>(p));
    EXPECT_EQ(a.name, b.name) << "position " << p;
    EXPECT_EQ(a.number, b.number) << "position " << p;
    EXPECT_EQ(a.count, b.count) << "position " << p;
    // Links are held to 0 rather than to the other table, so links left behind in both tables
    // would still fail.
    EXPECT_EQ(a.leftLink, 0) << "position " << p;
    EXPECT_EQ(a.rightLink, 0) << "position " << p;
  }
  std::vector<ChangeRecord> a = got.records(), b = expected.records();
  // The loop reads `b` by the indexes of `a`, so the sizes must agree first.
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t k = 0; k < a.size(); ++k) {
    EXPECT_EQ(a[k].source, b[k].source) << "record " << k + 1;
    EXPECT_EQ(a[k].target, b[k].target) << "record " << k + 1;
  }
  // Lowering the count is not enough: a record taken back must also be cut from the file. With one
  // record standing, the file is one record long.
  EXPECT_EQ(fileLength(got.changes.file), std::int64_t{got.changes.count} * kChangeRecordLength)
      << "the change list holds exactly the records that stand";
}

void expectSameScreen(const ConsoleState& got, const ConsoleState& expected) {
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column) {
      // Rows and columns count from 1 as on the screen, the cells array from 0.
      const ScreenCell& a = got.cells[row - 1][column - 1];
      const ScreenCell& b = expected.cells[row - 1][column - 1];
      // Comparing the attribute as well catches a highlight on the wrong row. ASSERT stops at the
      // first differing cell, so a shifted screen gives one failure instead of hundreds.
      ASSERT_TRUE(a.character == b.character && a.attribute == b.attribute)
          << "row " << row << " column " << column;
    }
}

TEST_P(TakeBackTest, AReviewWithDecisionsTakenBackEndsAsTheReviewWithoutThem) {
  for (const TakeBackCase& c : takeBackCases()) {
    SCOPED_TRACE(c.label);
    // Each review changes its tables, so the two start from separate, equal ones.
    ReviewTables mine(*GetParam(), entriesWithEqualSpellings());
    ReviewTables other(*GetParam(), entriesWithEqualSpellings());
    resetSpeaker();
    const ConsoleState withTakeBacks = review(mine, c.keys);
    // Read before the reset below, which sets the count back for the second review.
    const int tones = toneCount();
    resetSpeaker();
    const ConsoleState without = review(other, c.sameAs);
    // Tones that both reviews make cancel out, which leaves those of the extra keys.
    EXPECT_EQ(tones - toneCount(), c.beeps) << "the line editor's beep for nothing to take back";
    expectSameTable(mine, other);
    expectSameScreen(withTakeBacks, without);
  }
}

TEST_P(TakeBackTest, ANameDeletedTwiceIsTakenBackOneRecordAtATime) {
  ReviewTables tables(*GetParam(), numberedEntries(10));
  // Two deletions of position 2 make two records; the single F9 removes the second.
  review(tables, {keys::down, keys::ctrlF10, keys::ctrlF10, keys::f9});
  ASSERT_EQ(tables.records().size(), 1u);
  EXPECT_EQ(tables.records()[0].source, tables.sourceOf(2));
  // The count stays negated because the first deletion still stands; putting back 2 here would
  // show the name as not acted on.
  EXPECT_EQ(tables.countAt(2), -2);
  EXPECT_EQ(screenText(2, 1, 8), "Nm002-2 ");
}

TEST_P(TakeBackTest, AGroupOfRecordsIsTakenBackTogether) {
  ReviewTables tables(*GetParam(), numberedEntries(10));
  // The log is filled by hand here, without the review screen, so a group of known size can be
  // tested by itself.
  DecisionLog log;
  // A deletion, then a group of three merges into position 6, as a review
  // notes them.
  appendChange(tables.changes, tables.sourceOf(1), 0);
  markActedOn(tables.table, 1);
  // The number after the kind is how many records the decision added to the end of the change
  // list; a take-back removes that many.
  noteDecision(log, Decision{DecisionKind::records, 1, 0, {}, {}});
  for (int p : {5, 7, 8}) {
    // `entries` is indexed by position from 1, but the record's target is the NameNumber found
    // there.
    appendChange(tables.changes, tables.sourceOf(p), tables.entries[6].number);
    markActedOn(tables.table, static_cast<std::int16_t>(p));
  }
  noteDecision(log, Decision{DecisionKind::records, 3, 0, {}, {}});
  // Neither this decision nor the default one below may use up a take-back: the first call must go
  // straight to the three merges.
  noteDecision(log, Decision{DecisionKind::records, 0, 0, {}, {}});  // a group that merged nothing
  noteDecision(log, Decision{});

  ASSERT_TRUE(takeBackLatest(log, tables.table, tables.changes));
  ASSERT_EQ(tables.records().size(), 1u);
  EXPECT_EQ(tables.records()[0].source, tables.sourceOf(1));
  // Four records of 4 bytes were written; removing the group's three leaves 4 of the 16 bytes.
  EXPECT_EQ(fileLength(tables.changes.file), 4);
  // Position p was loaded with count p, so positions 5, 7 and 8 must be positive again, and the
  // target 6 and the others unchanged.
  for (int p = 2; p <= 10; ++p) EXPECT_EQ(tables.countAt(p), p) << p;
  EXPECT_EQ(tables.countAt(1), -1);

  ASSERT_TRUE(takeBackLatest(log, tables.table, tables.changes));
  EXPECT_EQ(tables.changes.count, 0);
  EXPECT_EQ(tables.countAt(1), 1);
  // With both decisions taken back, the log has nothing left and the call reports false.
  EXPECT_FALSE(takeBackLatest(log, tables.table, tables.changes));
}

TEST_P(TakeBackTest, ATextTakenBackIsExactlyTheTextBefore) {
  // Texts the capitalisation would change, and one of 17 characters.
  ReviewTables tables(*GetParam(),
                      {{"de la Cruz", 3, 1}, {"McDONALD", 1, 2}, {"Abcdefghijklmnopq", 2, 3}});
  // The three F9s undo the changes from position 3 back to 1 while the highlight stays on 3, so a
  // take-back must find its name by what the log holds and not by the highlight.
  review(tables, joined({{keys::enter},
                         line("Zz"),
                         {keys::down, keys::enter},
                         line("mcdonald"),
                         {keys::down, keys::enter},
                         line("A"),
                         {keys::f9, keys::f9, keys::f9}}));
  EXPECT_EQ(tables.nameAt(1), "de la Cruz");
  EXPECT_EQ(tables.nameAt(2), "McDONALD");
  EXPECT_EQ(tables.nameAt(3), "Abcdefghijklmnopq");
  // Just one of the two programs keeps its names in a work file; its records are read directly, to
  // check what was written back.
  if (!tables.inMemory()) {
    // The work records: name, own NameNumber, links 0, as they were loaded.
    for (int p = 1; p <= 3; ++p) {
      WorkNameRecord record;
      readWorkName(tables.table.workFile.file, p, record);
      // The numbers 3, 1, 2 differ from the positions, so a record written back with its position
      // as number fails here.
      EXPECT_EQ(record.number, tables.entries[static_cast<std::size_t>(p)].number);
      EXPECT_EQ(record.leftLink, 0);
      EXPECT_EQ(record.rightLink, 0);
    }
  }
}

// Runs the four tests once for each program, eight runs in all.
INSTANTIATE_TEST_SUITE_P(BothPrograms, TakeBackTest, ::testing::Values(&kMemProgram, &kDiskProgram),
                         programParamName);

}  // namespace
