// F4 on the review screen, for both programs: the page drawn from the next
// name that sounds like the highlighted one, from the first, a middle and the
// last name, wrapping past the end, passing names equal but for letter case
// and names acted on, and the beep when the code is empty or no other name
// has it; F4 records nothing, so F9 after it takes back what came before.
// And the key bar under every page, whatever drew it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/speaker.h"
#include "tests/review/review_tables.h"
#include "textui/keys.h"

namespace {

using namespace review_test;

// Positions 1-15; the comment gives each name's code.
std::vector<TestEntry> alikeEntries() {
  return {
      {"1881", 15, 3},      // 1  (none)
      {"Aaron", 14, 1},     // 2  A650
      {"Aaronn", 13, 0},    // 3  A650
      {"Abgail", 12, 2},    // 4  A124
      {"Abigail", 11, 5},   // 5  A124
      {"Lee", 10, 1},       // 6  L000
      {"Miller", 9, 7},     // 7  M460
      {"miller", 8, 1},     // 8  M460, equal to 7 but for case
      {"Mueller", 7, 2},    // 9  M460
      {"M\x81ller", 6, 4},  // 10 M460
      {"Schmidt", 5, 1},    // 11 S530
      {"Smith", 4, 9},      // 12 S530
      {"Smyth", 3, 2},      // 13 S530
      {"Zed", 2, 1},        // 14 Z300
      {"ZED", 1, 1},        // 15 Z300, equal to 14 but for case
  };
}

struct AlikeCase {
  const char* label;
  std::vector<KeyCode> keys;  // Esc follows
  int first;                  // the first position of the page shown last
  int highlight;              // the highlighted position
  int tones;
  int records;
};

std::vector<AlikeCase> alikeCases() {
  using namespace keys;
  auto downs = [](int n, std::vector<KeyCode> after) {
    return joined({repeated(keys::down, n), after});
  };
  return {
      {"the first name, whose code is empty, beeps", {f4}, 1, 1, 1, 0},
      {"Aaron finds Aaronn", downs(1, {f4}), 3, 3, 0, 0},
      {"Abgail finds Abigail", downs(3, {f4}), 5, 5, 0, 0},
      {"Abigail wraps to Abgail, before it", downs(4, {f4}), 4, 4, 0, 0},
      {"Lee has no other name of its code and beeps", downs(5, {f4}), 1, 6, 1, 0},
      {"Miller passes miller", downs(6, {f4}), 9, 9, 0, 0},
      {"miller passes Miller", downs(7, {f4}), 9, 9, 0, 0},
      {"a name deleted is passed", downs(8, {ctrlF10, up, up, f4}), 10, 10, 0, 1},
      {"a name deleted twice is found again", downs(8, {ctrlF10, ctrlF10, up, up, f4}), 9, 9, 0, 2},
      {"Smith finds Smyth", downs(11, {f4}), 13, 13, 0, 0},
      {"the last of a code wraps to the first of it from position 1", downs(12, {f4}), 11, 11, 0,
       0},
      {"names equal but for case only beep", downs(13, {f4}), 1, 14, 1, 0},
      {"the last name: only its equal but for case, a beep", downs(14, {f4}), 1, 15, 1, 0},
      {"F4 twice goes round the code", downs(1, {f4, f4}), 2, 2, 0, 0},
      {"F4 again on a found name steps on", downs(6, {f4, f4, f4}), 7, 7, 0, 0},
      {"a beep keeps the highlight where it is", downs(5, {f4, down}), 1, 7, 1, 0},
  };
}

class SoundsAlikeTest : public ::testing::TestWithParam<const ProgramConstants*> {
 protected:
  void SetUp() override {
    resetConsole();
    resetSpeaker();
  }
};

// The entry of position p as the list writes it: the name, the sign and
// digits of the count, a blank.
std::string entryText(ReviewTables& tables, int p) {
  const std::int32_t count = tables.countAt(p);
  return tables.nameAt(p) + (count < 0 ? "-" : " ") + std::to_string(count < 0 ? -count : count) +
         " ";
}

// Checks that the page shows positions first.. (at most 80, or to the end)
// and that the entry of `highlight` is in the highlight colours.
void expectPageFrom(ReviewTables& tables, int first, int highlight, const std::string& where) {
  const int n = static_cast<int>(tables.entries.size()) - 1;
  for (int k = 0; k < 80 && first + k <= n; ++k) {
    const int row = k % 20 + 1, column = k / 20 * 20 + 1;
    const std::string entry = entryText(tables, first + k);
    EXPECT_EQ(screenText(row, column, static_cast<int>(entry.size())), entry)
        << where << ": position " << first + k;
    EXPECT_EQ(screenHasAttribute(row, column, static_cast<int>(entry.size()), kHighlight),
              first + k == highlight)
        << where << ": position " << first + k;
  }
}

TEST_P(SoundsAlikeTest, FindsTheNextNameOfTheSameCode) {
  for (const AlikeCase& c : alikeCases()) {
    SCOPED_TRACE(c.label);
    resetSpeaker();
    ReviewTables tables(*GetParam(), alikeEntries());
    runReview(tables, c.keys);
    expectPageFrom(tables, c.first, c.highlight, c.label);
    expectKeyBar(c.label);
    EXPECT_EQ(toneCount(), c.tones);
    EXPECT_EQ(bellCount(), 0);
    EXPECT_EQ(static_cast<int>(tables.records().size()), c.records);
  }
}

TEST_P(SoundsAlikeTest, NamesWithoutACodeSoundLikeNothing) {
  // Neither has a letter: both codes are empty, and empty codes match
  // nothing, not even each other.
  ReviewTables tables(*GetParam(), {{"1881", 2, 1}, {"--", 1, 1}, {"Abel", 3, 0}});
  runReview(tables, {keys::f4, keys::down, keys::f4});
  expectPageFrom(tables, 1, 2, "after the two beeps");
  EXPECT_EQ(toneCount(), 2);
}

TEST_P(SoundsAlikeTest, PagesOfALongTable) {
  // Every "Nm" name has the code N500 (the digits are passed over): F4 finds
  // the next position, onto the next page, and from the last name wraps to
  // the first.
  using namespace keys;
  struct Case {
    const char* label;
    std::vector<KeyCode> keys;
    int first;
    int highlight;
  } cases[] = {
      {"the last of the first page finds the first of the next", repeated(down, 79), 81, 81},
      {"the second page", {pageDown, down, down}, 84, 84},
      {"the last name wraps to the first", joined({{end}, repeated(right, 3), repeated(down, 19)}),
       1, 1},
      {"Home after F4", {pageDown, f4, home}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    resetSpeaker();
    ReviewTables tables(*GetParam(), numberedEntries(250));
    std::vector<KeyCode> keys = c.keys;
    if (keys.back() != home) keys.push_back(f4);
    runReview(tables, keys);
    expectPageFrom(tables, c.first, c.highlight, c.label);
    EXPECT_EQ(toneCount(), 0);
  }
}

TEST_P(SoundsAlikeTest, RecordsNothingSoThatF9TakesBackTheDecisionBeforeIt) {
  ReviewTables tables(*GetParam(), alikeEntries());
  // Mueller deleted, F4 from it to Müller, F9: the deletion is taken back
  // and the page stays as F4 drew it.
  runReview(tables, joined({repeated(keys::down, 8), {keys::ctrlF10, keys::f4, keys::f9}}));
  EXPECT_TRUE(tables.records().empty());
  EXPECT_EQ(tables.countAt(9), 2);
  expectPageFrom(tables, 10, 10, "after F9");
  EXPECT_EQ(toneCount(), 0);
}

TEST_P(SoundsAlikeTest, ComparesTheTextsAsTheyStand) {
  // Lee given the text "Lea" in place shares no code still; given "Lewis"
  // ... neither; Aaron given "Arne" in place (A650) is found from Aaronn.
  ReviewTables tables(*GetParam(), alikeEntries());
  runReview(
      tables,
      joined({{keys::down, keys::enter}, typedKeys("Arne"), {keys::enter, keys::down, keys::f4}}));
  ASSERT_EQ(tables.nameAt(2), "Arne");
  expectPageFrom(tables, 2, 2, "Arne found from Aaronn");
  // And a name given another code in place is no longer found.
  ReviewTables renamed(*GetParam(), alikeEntries());
  runReview(renamed, joined({{keys::down, keys::down, keys::enter},
                             typedKeys("Baron"),
                             {keys::enter, keys::up, keys::f4}}));
  ASSERT_EQ(renamed.nameAt(3), "Baron");
  expectPageFrom(renamed, 1, 2, "Aaron alone in its code");
  EXPECT_EQ(toneCount(), 1);
}

TEST_P(SoundsAlikeTest, TheKeyBarStandsUnderEveryPage) {
  using namespace keys;
  struct Case {
    const char* label;
    std::vector<KeyCode> keys;
  } cases[] = {
      {"the first page", {}},
      {"after highlight moves", {down, right, left, up}},
      {"after a change box left empty", {enter, enter}},
      {"after a change in place", joined({{enter}, typedKeys("Zz"), {enter}})},
      {"after a deletion", {ctrlF10}},
      {"after F2 with nothing to merge", {f2}},
      {"after F3", joined({{f3}, typedKeys("Nm1"), {enter}})},
      {"after F3 with an empty text", {f3, enter}},
      {"after F4", {f4}},
      {"after F9", {ctrlF10, f9}},
      {"after F9 with nothing to take back", {f9}},
      {"after Page Down, End, Page Up, Home", {pageDown, end, pageUp, home}},
      {"on a last page of one name", {end, pageDown, pageDown}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ReviewTables tables(*GetParam(), numberedEntries(161));
    runReview(tables, c.keys);
    expectKeyBar(c.label);
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, SoundsAlikeTest,
                         ::testing::Values(&kMemProgram, &kDiskProgram), programParamName);

}  // namespace
