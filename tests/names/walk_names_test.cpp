// Tests of the walks over the names: each stops where a walk comparing the
// text with every name in turn stops, in both directions, on tables full of
// names equal but for case or empty, out of order after changes in place, for
// both programs, also when names change before the first walk and between
// walks, and when the table is sorted again between walks. A walk that stops
// at an equal name gives that name's number.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "names/name_order.h"
#include "names/name_table.h"
#include "platform/ascii.h"
#include "tests/support/sorted_table.h"
#include "tests/test_support.h"

namespace {

// The walk name by name from `from` to `to`, stopping at the first name the
// text does not sort after (forward) or before (backward).
NameWalkStop literalWalk(NameTable& table, const std::string& text, int from, int to) {
  const int step = to >= from ? 1 : -1;
  for (int j = from;; j += step) {
    const int order = compareNames(text, fetchEntry(table, static_cast<std::int16_t>(j)).name);
    if (step > 0 ? order <= 0 : order >= 0)
      return NameWalkStop{static_cast<std::int16_t>(j), order};
    if (j == to) return NameWalkStop{0, 0};
  }
}

// A short text of few letters in both cases, now and then empty or starting
// with a byte above 127, so that many names share their first byte.
std::string randomText(std::mt19937& random) {
  static const char kLetters[] = "aAbBcC\x9A";
  if (random() % 40 == 0) return "";
  std::string text;
  const int length = 1 + static_cast<int>(random() % 3);
  for (int i = 0; i < length; ++i) text += kLetters[random() % 7];
  return text;
}

// A text of up to 18 bytes (now and then more) that starts as a prefix of
// one long text in either case, so that many names share their first 8 or 16 bytes and the
// walks compare them to their ends; now and then empty.
std::string randomLongText(std::mt19937& random) {
  static const char kLong[] = "aBcDeFgHiJkLmNoPqR";
  if (random() % 40 == 0) return "";
  std::string text(kLong, random() % 19);
  for (char& c : text)
    if (random() % 2) c ^= 0x20;
  if (text.size() < 18 && random() % 2) text += "aA\x9A"[random() % 3];
  // Now and then a text no name can hold, or one with a NUL in it: compared
  // through the entries' views.
  if (random() % 30 == 0) text += std::string(8, 'q');
  if (random() % 30 == 0) text.insert(text.size() / 2, 1, '\0');
  return text;
}

struct WalkScenario {
  int names;
  bool sorted;  // as the review's table starts; otherwise in no order at all
  int renamesBeforeFirstWalk;
  std::uint32_t seed;
  bool longTexts = false;  // randomLongText, not randomText
};

class WalkNamesTest : public ::testing::TestWithParam<const ProgramConstants*> {};

TEST_P(WalkNamesTest, EveryWalkStopsWhereTheWalkOverEveryNameStops) {
  // Sizes on both sides of the stretches the work file is read in.
  const std::vector<WalkScenario> scenarios = {
      {1, true, 0, 1},
      {2, true, 1, 2},
      {300, true, 0, 3},
      {2047, true, 5, 4},
      {2048, true, 0, 5},
      {2049, true, 3, 6},
      {4500, true, 0, 7},
      {300, false, 0, 8},
      {2049, false, 10, 9},
      {4500, false, 0, 10},
      {300, true, 0, 11, true},
      {4500, true, 4, 12, true},
      {2049, false, 0, 13, true},
  };
  for (const WalkScenario& s : scenarios) {
    std::mt19937 random(s.seed);
    const auto randomText = [&s](std::mt19937& r) {
      return s.longTexts ? randomLongText(r) : ::randomText(r);
    };
    std::vector<std::string> texts;
    for (int p = 0; p < s.names; ++p) texts.push_back(randomText(random));
    if (s.sorted)
      std::stable_sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
        return compareNames(a, b) < 0;
      });
    std::vector<NameEntry> entries;
    for (int p = 1; p <= s.names; ++p)
      entries.push_back(
          NameEntry{texts[static_cast<std::size_t>(p - 1)], static_cast<std::int16_t>(p), p, 0, 0});
    const std::string directory = scratchDir();
    NameTable table;
    makeSortedNameTable(table, *GetParam(), directory, entries);
    for (int k = 0; k < s.renamesBeforeFirstWalk; ++k)
      renameEntry(table, static_cast<std::int16_t>(1 + random() % s.names), randomText(random));
    for (int step = 0; step < 300; ++step) {
      const auto position = static_cast<std::int16_t>(1 + random() % s.names);
      if (random() % 5 == 0) {
        // A change in place: the table is out of order from now on.
        renameEntry(table, position, randomText(random));
        continue;
      }
      if (step % 97 == 96) {
        // Sorted again: the names move to other positions.
        alphabetizeNames(table);
        continue;
      }
      std::string text = randomText(random);
      if (step % 7 == 0) text = step % 2 ? "\x9A\x9A" : " !";  // after the last, before the first
      const bool forward = random() % 2 == 0;
      const auto left = static_cast<std::uint32_t>(forward ? s.names - position + 1 : position);
      const int reach =
          step % 3 == 0 ? static_cast<int>(left) - 1 : static_cast<int>(random() % left);
      const int to = forward ? position + reach : position - reach;
      const NameWalkStop expected = literalWalk(table, text, position, to);
      const NameWalkStop got = walkNames(table, text, position, static_cast<std::int16_t>(to));
      ASSERT_EQ(got.position, expected.position) << "seed " << s.seed << " step " << step << ": "
                                                 << text << " from " << position << " to " << to;
      ASSERT_EQ(got.order, expected.order) << "seed " << s.seed << " step " << step;
      if (got.position != 0 && got.order == 0) {
        ASSERT_EQ(got.number, viewEntry(table, got.position).number)
            << "seed " << s.seed << " step " << step << ": the equal name's number";
      }
    }
    closeNameTable(table);
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, WalkNamesTest,
                         ::testing::Values(&kMemProgram, &kDiskProgram), programParamName);

}  // namespace
