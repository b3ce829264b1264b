// Tests of the block bounds behind the review's scans: every walk through
// them stops where the walk over every name stops, on tables full of names
// equal but for case or in their first eight bytes, out of order after
// changes in place, for both programs; the change entry and the taking back
// keep the bounds up to date; and the prefix keys keep the order of names.
#include "review/scan_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "names/name_order.h"
#include "platform/ascii.h"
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
// but for case and many are equal exactly; now and then one whose first
// eight letters many others share.
std::string randomText(std::mt19937& random) {
  static const char kLetters[] = "aAbBcC";
  std::string text;
  if (random() % 4 == 0)
    for (char c : std::string("smithson"))
      text += random() % 2 ? c : static_cast<char>(asciiUpper(c));
  const int length = 1 + static_cast<int>(random() % 3);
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
      {255, true, 1},
      {256, true, 2},
      {257, true, 3},
      {300, true, 4},
      {1024, true, 5},
      {1025, true, 6},
      {2500, true, 7},
      {3001, true, 8},
      {257, false, 9},
      {1024, false, 10},
      {1500, false, 11},
      {3001, false, 12},
      // More blocks than one walk bounds: walks pass blocks not bounded yet.
      {5000, true, 13},
      {4500, false, 14},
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

TEST_P(ScanIndexTest, ChangesInPlaceAndTheirTakingBackReachTheBounds) {
  // Block 1 (positions 129-256) is passed on its bounds alone.
  ReviewTables tables(*GetParam(), numberedEntries(999));
  ScanIndex index;
  DecisionLog log;
  // A scan over the whole table makes the bounds.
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

TEST_P(ScanIndexTest, AWalkPastMoreBlocksThanItBoundsFindsItsNameInTheRest) {
  // The first walk over a table of 40 blocks bounds only some of them and
  // walks the others name by name; the walks after it find the same names.
  std::vector<TestEntry> list;
  for (int p = 1; p <= 5000; ++p)
    list.push_back(TestEntry{"N" + std::to_string(10000 + p), static_cast<std::int16_t>(p), p});
  ReviewTables tables(*GetParam(), list);
  struct Case {
    int from;
    bool forward;
    int target;
  };
  for (const Case& c : {Case{1, true, 4900}, Case{5000, false, 50}, Case{2, true, 4999}}) {
    ScanIndex index;
    const std::string text = "n" + std::to_string(10000 + c.target);
    for (int walk = 1; walk <= 3; ++walk)
      EXPECT_EQ(
          scanForName(tables.table, text, static_cast<std::int16_t>(c.from), c.forward, &index),
          c.target)
          << text << " walk " << walk;
  }
}

TEST(PrefixKeyTest, ANameThatDoesNotSortAfterAnotherHasNoGreaterKey) {
  const std::vector<std::string> texts = {
      "",         "A",        "a",         "A\x01",     "AB",         "ab",        "Abcdefgh",
      "ABCDEFGH", "abcdefgh", "abcdefghi", "ABCDEFGHZ", "abcdefgha",  "B",         "\x9A",
      "\xFF",     "a\xE9",    "zzzzzzzz",  "ZZZZZZZZZ", "smithson a", "Smithsona", " !",
  };
  for (const std::string& a : texts)
    for (const std::string& b : texts)
      if (compareNames(a, b) <= 0) {
        EXPECT_LE(prefixKey(a), prefixKey(b)) << a << " / " << b;
      }
  // Every byte in every place, a-z alone put into capitals.
  for (int byte = 0; byte < 256; ++byte)
    for (std::size_t place = 0; place < 8; ++place) {
      std::string text(place, 'x');
      text += static_cast<char>(byte);
      const std::uint64_t expected =
          std::uint64_t{static_cast<unsigned char>(asciiUpper(static_cast<char>(byte)))}
          << (56 - 8 * place);
      ASSERT_EQ(prefixKey(text) & (std::uint64_t{0xFF} << (56 - 8 * place)), expected)
          << "byte " << byte << " at " << place;
    }
  EXPECT_EQ(prefixKey("Ab"), 0x4142000000000000u);
  EXPECT_EQ(prefixKey("abcdefghij"), prefixKey("ABCDEFGHIJ"));
  EXPECT_LT(prefixKey("abcdefgh"), prefixKey("abcdefgi"));
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ScanIndexTest,
                         ::testing::Values(&kMemProgram, &kDiskProgram), programParamName);

}  // namespace
