// Tests of merging equal spellings: F2 on the review screen, with the
// highlight on each member of a group of one name in different capitals, on names with nothing to
// merge, on deleted and merged names, after a change in place, and followed by Enter or Ctrl+F10;
// and the merges of --merge-duplicates, with ties, against the same decisions made with F2. Both
// programs.
#include "review/merge_spellings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/speaker.h"
#include "review/review_screen.h"
#include "tests/review/review_tables.h"
#include "textui/keys.h"

namespace {

using namespace review_test;

// One name in three spellings of its capitals, at positions 2 to 5 ("Smith"
// twice, "SMITH", "smith"), next to Smyth; NameNumbers differ from the
// positions.
std::vector<TestEntry> smithGroup() {
  return {{"Abel", 7, 1},  {"Smith", 5, 4}, {"SMITH", 2, 3}, {"smith", 6, 0},
          {"Smith", 1, 9}, {"Smyth", 3, 2}, {"Zed", 4, 1}};
}

// Element p - 1 holds the count of position p, for the cases in which F2 changes nothing or F9 has
// undone it all.
const std::vector<std::int32_t> kSmithCounts = {1, 4, 3, 0, 9, 2, 1};

// A record by positions: the name merged (or deleted) and the name taking
// over its references (0 for a deletion).
struct ExpectedRecord {
  int sourcePosition;
  int targetPosition;
};

class MergeSpellingsTest : public ::testing::TestWithParam<const ProgramConstants*> {
 protected:
  void SetUp() override {
    resetConsole();
    resetSpeaker();
  }

  // `keys` is taken by value, so the Esc appended here does not get into the caller's list.
  void review(ReviewTables& tables, std::vector<KeyCode> keys, bool mergeDuplicatesFirst = false) {
    keys.push_back(keys::escape);
    // The colours are set before the clearing because the cleared cells take them, and the tests
    // expect those cells as kPlain.
    setColours(7, 1);
    clearScreen();
    useKeyScript(keys);
    reviewNames(tables.table, tables.changes, mergeDuplicatesFirst);
    EXPECT_FALSE(takeFinalKey()) << "keys left after Esc";
  }

  // Compares in order, so the sequence of the records counts too. An expected {4, 2} on the Smith
  // table means a source equal to sourceOf(4) and a target of 5, the NameNumber at position 2.
  void expectRecords(ReviewTables& tables, const std::vector<ExpectedRecord>& expected) {
    auto records = tables.records();
    // A failed ASSERT leaves just this helper, before the loop could index past the shorter list;
    // the calling test goes on.
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t k = 0; k < records.size(); ++k) {
      EXPECT_EQ(records[k].source, tables.sourceOf(expected[k].sourcePosition)) << "record " << k;
      const int target = expected[k].targetPosition;
      EXPECT_EQ(records[k].target,
                target == 0 ? 0 : tables.entries[static_cast<std::size_t>(target)].number)
          << "record " << k;
    }
  }
};

// One run of keys on a fresh Smith table, and what it must leave in the change list, the counts,
// the sounds and the highlight.
struct F2Case {
  const char* label;
  std::vector<KeyCode> keys;  // Esc follows
  std::vector<ExpectedRecord> records;
  std::vector<std::int32_t> counts;  // positions 1-7 afterwards
  int tones;                         // line-editor beeps
  int highlight;                     // the highlighted position at the end
};

std::vector<KeyCode> downs(int times) {
  return repeated(keys::down, times);
}

std::vector<F2Case> f2Cases() {
  const KeyCode f2 = keys::f2, del = keys::ctrlF10, enter = keys::enter;
  return {
      {"on the first of the group",
       {keys::down, f2},
       {{3, 2}, {4, 2}, {5, 2}},
       {1, 4, -3, 0, -9, 2, 1},
       0,
       2},
      {"on one in small letters",
       joined({downs(3), {f2}}),
       {{2, 4}, {3, 4}, {5, 4}},
       {1, -4, -3, 0, -9, 2, 1},
       0,
       4},
      {"on the last one",
       joined({downs(4), {f2}}),
       {{2, 5}, {3, 5}, {4, 5}},
       {1, -4, -3, 0, 9, 2, 1},
       0,
       5},
      {"a name spelled once beeps", {f2}, {}, kSmithCounts, 1, 1},
      {"on the one in capitals",
       joined({downs(2), {f2}}),
       {{2, 3}, {4, 3}, {5, 3}},
       {1, -4, 3, 0, -9, 2, 1},
       0,
       3},
      {"a deleted name beeps", {keys::down, del, f2}, {{2, 0}}, {1, -4, 3, 0, 9, 2, 1}, 1, 2},
      {"a merged name beeps",
       joined({downs(3), {f2}, downs(1), {f2}}),
       {{2, 4}, {3, 4}, {5, 4}},
       {1, -4, -3, 0, -9, 2, 1},
       1,
       5},
      {"a merged or deleted member is passed over",
       joined({downs(4), {del}, {keys::up, keys::up, keys::up, f2}}),
       {{5, 0}, {3, 2}, {4, 2}},
       {1, 4, -3, 0, -9, 2, 1},
       0,
       2},
      // A count of 0 keeps no mark, so such a name is merged again.
      {"F2 again merges only the member without references",
       {keys::down, f2, f2},
       {{3, 2}, {4, 2}, {5, 2}, {4, 2}},
       {1, 4, -3, 0, -9, 2, 1},
       0,
       2},
      {"a change in place to other capitals stays in the group",
       joined({downs(2), {enter}, typedKeys("sMITH"), {enter, f2}}),
       {{2, 3}, {4, 3}, {5, 3}},
       {1, -4, 3, 0, -9, 2, 1},
       0,
       3},
      {"Ctrl+F10 on a merged member records a deletion",
       joined({{keys::down, f2}, downs(3), {del}}),
       {{3, 2}, {4, 2}, {5, 2}, {5, 0}},
       {1, 4, -3, 0, 9, 2, 1},
       0,
       5},
      {"Enter on a merged member merges it on",
       joined({{keys::down, f2}, downs(3), {enter}, typedKeys("smyth"), {enter}}),
       {{3, 2}, {4, 2}, {5, 2}, {5, 6}},
       {1, 4, -3, 0, 9, 2, 1},
       0,
       5},
      {"F9 takes back the whole group", {keys::down, f2, keys::f9}, {}, kSmithCounts, 0, 2},
      {"F9 takes back the group and then the decision before it",
       joined({{keys::down, del}, downs(2), {f2, keys::f9, keys::f9}}),
       {},
       kSmithCounts,
       0,
       4},
      {"Enter with its own text on a merged member changes it in place",
       joined({{keys::down, f2}, downs(3), {enter}, typedKeys("SMITH"), {enter}}),
       {{3, 2}, {4, 2}, {5, 2}},
       {1, 4, -3, 0, -9, 2, 1},
       0,
       5},
  };
}

TEST_P(MergeSpellingsTest, F2MergesEveryEqualSpellingIntoTheHighlightedName) {
  for (const F2Case& c : f2Cases()) {
    SCOPED_TRACE(c.label);
    // SetUp runs once for the whole loop, so the tones of the case before must be cleared here.
    resetSpeaker();
    ReviewTables tables(*GetParam(), smithGroup());
    review(tables, c.keys);
    expectRecords(tables, c.records);
    for (int p = 1; p <= 7; ++p) {
      EXPECT_EQ(tables.countAt(p), c.counts[static_cast<std::size_t>(p - 1)]) << "position " << p;
      // A merge leaves the NameNumbers in the table alone; it shows in the change list and in the
      // signs of the counts.
      EXPECT_EQ(fetchEntry(tables.table, static_cast<std::int16_t>(p)).number,
                tables.entries[static_cast<std::size_t>(p)].number);
    }
    EXPECT_EQ(toneCount(), c.tones);
    EXPECT_EQ(bellCount(), 0);
    // The page is drawn again with the highlight in its place and no box.
    EXPECT_TRUE(screenHasAttribute(c.highlight, 1, 5, kHighlight));
    // Row 10, columns 25 to 55, is where the top edge of the change box stands while it is open.
    EXPECT_EQ(screenText(10, 25, 31), std::string(31, ' '));
    EXPECT_TRUE(screenHasAttribute(10, 25, 31, kPlain));
    EXPECT_EQ(screenText(23, 10, 5), "<Esc>");
  }
}

// Every member keeps its own capitals, the name kept too.
TEST_P(MergeSpellingsTest, TheMarksShowOnThePageDrawnAgain) {
  ReviewTables tables(*GetParam(), smithGroup());
  review(tables, {keys::down, keys::f2});
  EXPECT_EQ(screenText(2, 1, 8), "Smith 4 ");
  EXPECT_EQ(screenText(3, 1, 8), "SMITH-3 ");
  EXPECT_EQ(screenText(4, 1, 8), "smith 0 ");
  EXPECT_EQ(screenText(5, 1, 8), "Smith-9 ");
  EXPECT_EQ(tables.nameAt(3), "SMITH");
  EXPECT_EQ(tables.nameAt(4), "smith");
}

TEST_P(MergeSpellingsTest, MergeSpellingsTellsHowManyRecordsItAppended) {
  ReviewTables tables(*GetParam(), smithGroup());
  DecisionModel model{tables.table, tables.changes, {}};
  EXPECT_EQ(mergeSpellings(model, 5), 3);
  EXPECT_EQ(mergeSpellings(model, 2), 0) << "its count is negative now";
  EXPECT_EQ(mergeSpellings(model, 1), 0);
  EXPECT_EQ(tables.changes.count, 3);
}

// Groups: Baker at 2 to 5 in two spellings (2, 3 and 4 tie at the most
// references), Cole at 6-8 (all without references), Dunn at 9-10 (the
// second has more). NameNumbers run backwards, so that on a tie the lowest
// number is the last in table order.
std::vector<TestEntry> groupsWithTies() {
  const std::vector<std::pair<const char*, std::int32_t>> names = {
      {"Abel", 2}, {"Baker", 5}, {"BAKER", 5}, {"Baker", 5}, {"Baker", 1}, {"Cole", 0},
      {"Cole", 0}, {"Cole", 0},  {"Dunn", 3},  {"Dunn", 7},  {"Eve", 4}};
  std::vector<TestEntry> list;
  for (std::size_t k = 0; k < names.size(); ++k)
    list.push_back(
        TestEntry{names[k].first, static_cast<std::int16_t>(names.size() - k), names[k].second});
  return list;
}

TEST_P(MergeSpellingsTest, MergeDuplicatesTakesTheMostReferencedMemberTheLowestNumberOnATie) {
  ReviewTables tables(*GetParam(), groupsWithTies());
  DecisionModel model{tables.table, tables.changes, {}};
  std::vector<int> appended = mergeDuplicates(model);
  EXPECT_EQ(appended, (std::vector<int>{3, 2, 1}));
  expectRecords(tables, {{2, 4}, {3, 4}, {5, 4}, {6, 8}, {7, 8}, {9, 10}});
  const std::vector<std::int32_t> counts = {2, -5, -5, 5, -1, 0, 0, 0, -3, 7, 4};
  for (int p = 1; p <= 11; ++p)
    EXPECT_EQ(tables.countAt(p), counts[static_cast<std::size_t>(p - 1)]) << "position " << p;
}

TEST_P(MergeSpellingsTest, MergeDuplicatesIsF2OnEachChosenMember) {
  auto listText = [] {
    std::string text;
    for (int row = 1; row <= 11; ++row) text += screenText(row, 1, 20);
    return text;
  };
  ReviewTables automatic(*GetParam(), groupsWithTies());
  review(automatic, {}, true);
  const std::string automaticList = listText();
  ReviewTables byHand(*GetParam(), groupsWithTies());
  review(byHand, joined({downs(3), {keys::f2}, downs(4), {keys::f2}, downs(2), {keys::f2}}));
  auto a = automatic.records(), b = byHand.records();
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t k = 0; k < a.size(); ++k) {
    EXPECT_EQ(a[k].source, b[k].source) << k;
    EXPECT_EQ(a[k].target, b[k].target) << k;
  }
  for (int p = 1; p <= 11; ++p) EXPECT_EQ(automatic.countAt(p), byHand.countAt(p)) << p;
  EXPECT_EQ(automaticList, listText());
  EXPECT_EQ(toneCount(), 0);
}

TEST_P(MergeSpellingsTest, F9TakesBackOneGroupOfMergeDuplicatesAtATime) {
  ReviewTables tables(*GetParam(), groupsWithTies());
  review(tables, {keys::f9}, true);
  expectRecords(tables, {{2, 4}, {3, 4}, {5, 4}, {6, 8}, {7, 8}});
  EXPECT_EQ(tables.countAt(9), 3);
  ReviewTables twice(*GetParam(), groupsWithTies());
  review(twice, {keys::f9, keys::f9}, true);
  expectRecords(twice, {{2, 4}, {3, 4}, {5, 4}});
  ReviewTables all(*GetParam(), groupsWithTies());
  resetSpeaker();
  review(all, {keys::f9, keys::f9, keys::f9, keys::f9}, true);
  expectRecords(all, {});
  EXPECT_EQ(toneCount(), 1) << "the fourth F9 finds nothing to take back";
  for (int p = 1; p <= 11; ++p)
    EXPECT_EQ(all.countAt(p), all.entries[static_cast<std::size_t>(p)].count) << p;
}

TEST_P(MergeSpellingsTest, TheReviewStartsOnThePageShowingTheMarks) {
  ReviewTables tables(*GetParam(), groupsWithTies());
  review(tables, {}, true);
  EXPECT_EQ(screenText(2, 1, 8), "Baker-5 ");
  EXPECT_EQ(screenText(3, 1, 8), "BAKER-5 ");
  EXPECT_EQ(screenText(4, 1, 8), "Baker 5 ");
  EXPECT_EQ(screenText(9, 1, 7), "Dunn-3 ");
  EXPECT_TRUE(screenHasAttribute(1, 1, 6, kHighlight));
}

TEST_P(MergeSpellingsTest, MergeDuplicatesWithoutDuplicatesRecordsNothing) {
  ReviewTables tables(*GetParam(), numberedEntries(30));
  DecisionModel model{tables.table, tables.changes, {}};
  EXPECT_TRUE(mergeDuplicates(model).empty());
  EXPECT_EQ(tables.changes.count, 0);
  ReviewTables empty(*GetParam(), {});
  DecisionModel emptyModel{empty.table, empty.changes, {}};
  EXPECT_TRUE(mergeDuplicates(emptyModel).empty());
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, MergeSpellingsTest,
                         ::testing::Values(&kMemProgram, &kDiskProgram), programParamName);

}  // namespace
