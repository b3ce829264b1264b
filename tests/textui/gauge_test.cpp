// Tests of the progress gauge on rows 24 and 25.
#include "textui/gauge.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/console.h"
#include "tests/test_support.h"

namespace {

// Row 25 as a step leaves it on a blank row: the percentage field, then the
// bar, then blanks.
std::string expectedRow(const std::string& field, int bar) {
  // The field is six characters wide, so the bar starts in column 7 and a full bar of 50 ends in
  // column 56. The subtraction on the next line is unsigned: a field and bar longer than the row
  // would wrap round to a huge fill count.
  std::string row = field + std::string(static_cast<std::size_t>(bar), '\xDF');
  row.append(static_cast<std::size_t>(kScreenColumns) - row.size(), ' ');
  return row;
}

class GaugeTest : public ::testing::Test {
 protected:
  void SetUp() override { resetConsole(); }
};

TEST_F(GaugeTest, BeginWritesTheScaleInGreyOnBlackWithoutLineEnd) {
  // Colours and a cursor place that the gauge must not inherit: the checks below expect grey on
  // black on row 24 whatever was set before.
  setColours(14, 4);
  placeCursor(3, 9);
  gaugeBegin();
  const std::string row = screenRowText(24);
  // The scale lines up with the bar of row 25: the 1 stands in column 7, where the bar begins, and
  // 100 ends in column 56, where a full bar ends.
  EXPECT_EQ(row.substr(0, 56), "   %  1                       50                     100");
  EXPECT_EQ(row[3], '%');
  EXPECT_EQ(row[6], '1');
  EXPECT_EQ(row.substr(30, 2), "50");
  EXPECT_EQ(row.substr(53, 3), "100");
  for (int c = 1; c <= 56; ++c) EXPECT_EQ(screenCell(24, c).attribute, attributeOf(7, 0));
  EXPECT_EQ(consoleState().foreground, 7);
  EXPECT_EQ(consoleState().background, 0);
  EXPECT_EQ(cursorRow(), 24);
  EXPECT_EQ(cursorColumn(), 57);
}

struct StepCase {
  int i;
  int n;
  const char* field;
  int bar;
};

class GaugeStepTest : public GaugeTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(GaugeStepTest, ShowsFlooredPercentAndBar) {
  const StepCase& c = GetParam();
  gaugeStep(c.i, c.n);
  EXPECT_EQ(screenRowText(25), expectedRow(c.field, c.bar));
  EXPECT_EQ(cursorRow(), 25);
  // The cursor stays just behind the bar: 2 of 3 gives a bar of 33 and column 40.
  EXPECT_EQ(cursorColumn(), 7 + c.bar);
  // A step draws on row 25 alone; the scale appears only through gaugeBegin.
  EXPECT_EQ(screenRowText(24), std::string(80, ' '));
}

// Both values are rounded down separately: 1 of 3 gives 33 percent and a bar of 16, from 50 / 3.
// The 32767 cases need products wider than 16 bits, and 0 of 0 must show 0 instead of dividing by
// zero.
INSTANTIATE_TEST_SUITE_P(
    Steps, GaugeStepTest,
    ::testing::Values(StepCase{1, 3, "   33 ", 16}, StepCase{2, 3, "   66 ", 33},
                      StepCase{3, 3, "  100 ", 50}, StepCase{1, 200, "    0 ", 0},
                      StepCase{2, 200, "    1 ", 0}, StepCase{4, 200, "    2 ", 1},
                      StepCase{200, 200, "  100 ", 50}, StepCase{32767, 32767, "  100 ", 50},
                      StepCase{32766, 32767, "   99 ", 49}, StepCase{0, 5, "    0 ", 0},
                      StepCase{0, 0, "    0 ", 0}));

// The step is given in halves, so 3 with n = 4 is 300 / 8 = 37 percent and a bar of 150 / 8 = 18.
// Rounding 1.5 down to a whole step first would show 25.
TEST_F(GaugeTest, HalfStepsAreExact) {
  struct Case {
    int twiceI;
    int n;
    const char* field;
    int bar;
  };
  const Case cases[] = {
      {3, 4, "   37 ", 18},       // 1.5 of 4
      {1, 200, "    0 ", 0},      // 0.5 of 200
      {3, 200, "    0 ", 0},      // 1.5 of 200: 0.75 %
      {5, 200, "    1 ", 0},      // 2.5 of 200: 1.25 %
      {401, 1000, "   20 ", 10},  // 200.5 of 1000
      {2000, 1000, "  100 ", 50}, {0, 0, "    0 ", 0},
  };
  for (const Case& c : cases) {
    // Steps don't erase, so a longer bar from the previous case would otherwise remain.
    resetConsole();
    gaugeStepHalves(c.twiceI, c.n);
    EXPECT_EQ(screenRowText(25), expectedRow(c.field, c.bar)) << c.twiceI << " / 2 of " << c.n;
  }
}

// A walk passes most of its steps without drawing: each step, whole or half,
// must still leave the row showing exactly its own percentage and bar.
TEST_F(GaugeTest, EveryStepOfAWalkShowsItsOwnPercentageAndBar) {
  for (int n : {1, 3, 7, 99, 101, 200, 999, 1000, 32767}) {
    resetConsole();
    gaugeBegin();
    for (int twiceI = 0; twiceI <= 2 * n; ++twiceI) {
      gaugeStepHalves(twiceI, n);
      const long long percent = 100LL * twiceI / (2LL * n);
      const int bar = static_cast<int>(50LL * twiceI / (2LL * n));
      char field[16];
      std::snprintf(field, sizeof field, "%5lld ", percent);
      // ASSERT stops at the first wrong row; the largest n alone makes 65535 steps.
      ASSERT_EQ(screenRowText(25), expectedRow(field, bar)) << twiceI << " / 2 of " << n;
    }
  }
}

TEST_F(GaugeTest, StepsOverwriteWithoutErasingInTheCurrentColours) {
  gaugeBegin();
  const std::string scale = screenRowText(24);
  for (int i = 1; i <= 3; ++i) gaugeStep(i, 3);
  EXPECT_EQ(screenRowText(25), expectedRow("  100 ", 50));

  // A later, smaller step rewrites the field and its bar; the rest stays.
  setColours(14, 1);
  // 1 of 3 writes six field characters and 16 bar characters, columns 1 to 22, in the new colours.
  // Columns 23 to 56 keep the grey end of the full bar, so the row shows 33 percent beside a bar
  // of 50.
  gaugeStep(1, 3);
  EXPECT_EQ(screenRowText(25), expectedRow("   33 ", 50));
  for (int c = 1; c <= 22; ++c) EXPECT_EQ(screenCell(25, c).attribute, attributeOf(14, 1)) << c;
  for (int c = 23; c <= 56; ++c) EXPECT_EQ(screenCell(25, c).attribute, attributeOf(7, 0)) << c;
  EXPECT_EQ(screenRowText(24), scale);
}

}  // namespace
