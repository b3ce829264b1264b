// Tests of the block summaries behind the review's scans: every walk through
// them stops where the walk over every name stops, on tables full of names
// equal but for case, out of order after changes in place, for both programs;
// and the change entry and the taking back keep the summaries up to date.
#include "review/scan_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "names/name_order.h"
#include "review/change_entry.h"
#include "review/decisions.h"
#include "tests/review/review_tables.h"

namespace {

using namespace review_test;

// The walk as the review defines it: name by name from `from` to `to`,
// stopping at the first name the text does not sort after (forward) or
// before (backward).
NameWalkStop literalWalk(NameTable& table, const std::string& text, int from, int to) {
  const int step = to >= from ? 1 : -1;
  for (int j = from;; j += step) {
    const int order = compareNames(text, viewEntry(table, static_cast<std::int16_t>(j)).name);
    if (step > 0 ? order <= 0 : order >= 0)
      return NameWalkStop{static_cast<std::int16_t>(j), order};
    if (j == to) return NameWalkStop{0, 0};
  }
}

// A short text of few letters in both cases, so that many names are equal
// but for case and many are equal exactly.
std::string randomText(std::mt19937& random) {
  static const char kLetters[] = "aAbBcC";
  const int length = 1 + static_cast<int>(random() % 3);
  std::string text;
  for (int i = 0; i < length; ++i) text += kLetters[random() % 6];
  return text;
}

struct WalkScenario {
  int names;
  bool sorted;  // as the review's table starts; otherwise in no order at all
  std::uint32_t seed;
};

class ScanIndexTest : public ::testing::TestWithParam<const ProgramConstants*> {
 protected:
  void SetUp() override {
    resetConsole();
    setColours(7, 1);
    clearScreen();
  }
};

TEST_P(ScanIndexTest, EveryWalkStopsWhereTheWalkOverEveryNameStops) {
  // Sizes on both sides of whole blocks and of the shortest indexed walk.
  const std::vector<WalkScenario> scenarios = {
      {255, true, 1},  {256, true, 2},    {257, true, 3},    {300, true, 4},
      {1024, true, 5}, {1025, true, 6},   {2500, true, 7},   {3001, true, 8},
      {257, false, 9}, {1024, false, 10}, {1500, false, 11}, {3001, false, 12},
  };
  for (const WalkScenario& s : scenarios) {
    std::mt19937 random(s.seed);
    std::vector<std::string> texts;
    for (int p = 0; p < s.names; ++p) texts.push_back(randomText(random));
    if (s.sorted)
      std::stable_sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
        return compareNames(a, b) < 0;
      });
    std::vector<TestEntry> list;
    for (int p = 1; p <= s.names; ++p)
      list.push_back(
          TestEntry{texts[static_cast<std::size_t>(p - 1)], static_cast<std::int16_t>(p), p});
    ReviewTables tables(*GetParam(), list);
    ScanIndex index;
    for (int step = 0; step < 400; ++step) {
      const auto position = static_cast<std::int16_t>(1 + random() % s.names);
      if (random() % 5 == 0) {
        // A change in place: the table is out of order from now on.
        renameEntry(tables.table, position, randomText(random));
        noteRenamed(tables.table, index, position);
        continue;
      }
      std::string text = randomText(random);
      if (step % 7 == 0) text = step % 2 ? "\x9A" : " !";  // beyond the last, before the first
      const bool forward = random() % 2 == 0;
      // The whole rest of the table as the review's scans walk it, or a part.
      const auto left = static_cast<std::uint32_t>(forward ? s.names - position + 1 : position);
      const int reach =
          step % 3 == 0 ? static_cast<int>(left) - 1 : static_cast<int>(random() % left);
      const int to = forward ? position + reach : position - reach;
      const NameWalkStop expected = literalWalk(tables.table, text, position, to);
      const NameWalkStop got =
          indexedWalk(tables.table, index, text, position, static_cast<std::int16_t>(to));
      ASSERT_EQ(got.position, expected.position) << "seed " << s.seed << " step " << step << ": "
                                                 << text << " from " << position << " to " << to;
      ASSERT_EQ(got.order, expected.order) << "seed " << s.seed << " step " << step;
    }
  }
}

TEST_P(ScanIndexTest, ChangesInPlaceAndTheirTakingBackReachTheSummaries) {
  // Block 1 (positions 129-256) is walked by its summaries alone.
  ReviewTables tables(*GetParam(), numberedEntries(999));
  ScanIndex index;
  DecisionLog log;
  // A scan over the whole table makes the summaries.
  ASSERT_EQ(scanForName(tables.table, "zzzz", 1, true, &index), 0);
  ASSERT_EQ(index.size, 999);
  // Position 200 takes a text beyond every name, then gets its own back.
  useKeyScript(joined({typedKeys("Zzzz"), {keys::enter}}));
  noteDecision(log, editName(tables.table, tables.changes, 200, keys::enter, &index));
  ASSERT_EQ(tables.nameAt(200), "Zzzz");
  EXPECT_EQ(scanForName(tables.table, "zzzz", 1, true, &index), 200);
  EXPECT_EQ(scanForName(tables.table, "Nm200", 999, false, &index), 0);
  ASSERT_TRUE(takeBackLatest(log, tables.table, tables.changes, &index));
  EXPECT_EQ(scanForName(tables.table, "zzzz", 1, true, &index), 0);
  EXPECT_EQ(scanForName(tables.table, "nm200", 999, false, &index), 200);
  EXPECT_EQ(scanForName(tables.table, "nm250", 1, true, &index), 250);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ScanIndexTest,
                         ::testing::Values(&kMemProgram, &kDiskProgram), programParamName);

}  // namespace
