// The review drawing a page again from its copy against drawing it entry by
// entry on the cleared screen: random sessions of paging, highlight moves,
// deletions, merges, changes in place, merges of equal spellings, finds,
// names that sound alike (F4) and takings back, on tables whose names are often equal but for case
// and whose entries are sometimes too wide for their 20 columns, must log the same screen at every
// key and leave the same table and change list, for both programs.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/screen_log.h"
#include "platform/speaker.h"
#include "review/review_screen.h"
#include "tests/review/review_tables.h"
#include "tests/support/page_drawing.h"
#include "textui/keys.h"

namespace {

using namespace review_test;

struct Session {
  int names;
  std::uint32_t seed;
};

// A name of a few letters in both cases, now and then long enough that its
// entry with a large count outgrows its columns.
std::string randomName(std::mt19937& random) {
  static const char kLetters[] = "aAbBcC";
  const int length =
      random() % 8 == 0 ? 12 + static_cast<int>(random() % 6) : 1 + static_cast<int>(random() % 3);
  std::string name;
  for (int i = 0; i < length; ++i) name += kLetters[random() % 6];
  return name;
}

std::int32_t randomCount(std::mt19937& random) {
  switch (random() % 4) {
    case 0:
      return 0;
    case 1:
      return static_cast<std::int32_t>(random() % 10);
    case 2:
      return static_cast<std::int32_t>(random() % 1000);
    default:
      return static_cast<std::int32_t>(random() % 2000000);
  }
}

// `text` typed and ended with Enter.
void typeLine(std::vector<KeyCode>& keys, const std::string& text) {
  for (KeyCode key : typedKeys(text)) keys.push_back(key);
  keys.push_back(keys::enter);
}

std::vector<KeyCode> randomKeys(std::mt19937& random, const std::vector<TestEntry>& list) {
  static const KeyCode kMoves[] = {
      keys::up,       keys::down, keys::left, keys::right,   keys::home, keys::end, keys::pageUp,
      keys::pageDown, keys::f9,   keys::f2,   keys::ctrlF10, keys::down, keys::f4};
  constexpr std::uint32_t kMoveCount = sizeof kMoves / sizeof kMoves[0];
  std::vector<KeyCode> keys;
  for (int k = 0; k < 250; ++k) {
    const std::uint32_t choice = random() % (kMoveCount + 4);
    if (choice < kMoveCount) {
      keys.push_back(kMoves[choice]);
    } else if (choice < kMoveCount + 3) {
      // A new text: a name of the table (a merge, or the same spelling), a
      // fresh one (a change in place), or none.
      keys.push_back(keys::enter);
      const std::uint32_t kind = random() % 3;
      typeLine(keys, kind == 0   ? list[random() % list.size()].name.substr(0, 16)
                     : kind == 1 ? randomName(random).substr(0, 16)
                                 : std::string());
    } else {
      keys.push_back(keys::f3);
      typeLine(keys, randomName(random).substr(0, 3));
    }
  }
  keys.push_back(keys::escape);
  return keys;
}

// What a session leaves: the screen log, and the table and change list.
struct Outcome {
  std::string log;
  std::vector<std::string> names;
  std::vector<std::int32_t> counts;
  std::vector<std::pair<std::int16_t, std::int16_t>> records;
};

// How the review draws its pages: again from a copy or in full, and a page
// drawn in full at once or entry by entry.
struct Drawing {
  bool pageCopies;
  bool atOnce;
};

Outcome runSession(const ProgramConstants& program, const std::vector<TestEntry>& list,
                   const std::vector<KeyCode>& keys, Drawing drawing) {
  ReviewTables tables(program, list);
  resetConsole();
  resetSpeaker();
  setColours(7, 1);
  clearScreen();
  // Cells the first page's entries do not all cover: that page is drawn on
  // them, where the review did not clear the screen itself.
  setColours(15, 2);
  for (int row = 1; row <= 21; row += 2) writeTextAt(row, 1 + row % 7, std::string(70, '\xB1'));
  setColours(7, 1);
  const std::string logPath = tables.directory + "screen.log";
  EXPECT_TRUE(openScreenLog(logPath));
  keepPageCopies(drawing.pageCopies);
  drawPagesAtOnce(drawing.atOnce);
  useKeyScript(keys);
  reviewNames(tables.table, tables.changes);
  keepPageCopies(true);
  drawPagesAtOnce(true);
  EXPECT_FALSE(takeFinalKey()) << "keys left after Esc";
  logEndSnapshot();
  Outcome outcome;
  std::ifstream in(logPath, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  outcome.log = text.str();
  for (int p = 1; p <= static_cast<int>(list.size()); ++p) {
    outcome.names.push_back(tables.nameAt(p));
    outcome.counts.push_back(tables.countAt(p));
  }
  for (const ChangeRecord& record : tables.records())
    outcome.records.emplace_back(record.source, record.target);
  return outcome;
}

// The first line where two logs differ, for the failure message.
std::string firstDifference(const std::string& a, const std::string& b) {
  std::istringstream x(a), y(b);
  std::string lineA, lineB, label;
  for (int line = 1;; ++line) {
    const bool moreA = static_cast<bool>(std::getline(x, lineA));
    const bool moreB = static_cast<bool>(std::getline(y, lineB));
    if (!moreA && !moreB) return "none";
    if (lineA.rfind("@", 0) == 0) label = lineA;
    if (!moreA || !moreB || lineA != lineB)
      return "line " + std::to_string(line) + " after " + label + ":\n" + lineA + "\n" + lineB;
  }
}

// Two sessions of the same keys, drawn two ways, left the same screens at
// every key and the same table and change records.
void expectSameOutcome(const Outcome& a, const Outcome& b, const std::string& label) {
  ASSERT_EQ(a.log.size(), b.log.size()) << label;
  EXPECT_TRUE(a.log == b.log) << label << ": " << firstDifference(a.log, b.log);
  EXPECT_EQ(a.names, b.names) << label;
  EXPECT_EQ(a.counts, b.counts) << label;
  EXPECT_EQ(a.records, b.records) << label;
}

class PageCopyTest : public ::testing::TestWithParam<const ProgramConstants*> {};

TEST_P(PageCopyTest, TheCopiedPageIsThePageDrawnInFullAtEveryKey) {
  // Sizes around whole pages of 80 entries, and one of a single entry.
  const std::vector<Session> sessions = {
      {1, 1},   {79, 2},  {80, 3},  {81, 4},   {160, 5},  {161, 6},
      {250, 7}, {400, 8}, {700, 9}, {240, 10}, {333, 11}, {90, 12},
  };
  for (const Session& s : sessions) {
    std::mt19937 random(s.seed);
    std::vector<TestEntry> list;
    for (int p = 1; p <= s.names; ++p)
      list.push_back(TestEntry{randomName(random), static_cast<std::int16_t>(s.names + 1 - p),
                               randomCount(random)});
    const std::vector<KeyCode> keys = randomKeys(random, list);
    const Outcome copied = runSession(*GetParam(), list, keys, {true, true});
    const Outcome drawn = runSession(*GetParam(), list, keys, {false, true});
    expectSameOutcome(copied, drawn, "seed " + std::to_string(s.seed));
  }
}

TEST_P(PageCopyTest, AnEntryAnotherReachesIntoIsDrawnAsThePageDrawsIt) {
  // An entry too wide for its columns reaches into those of the entry to its
  // right, or from the last column into those of the first entry of the next
  // row; then that entry changes, or the wide one itself, or one beside it,
  // and the change is taken back with the highlight elsewhere, so that the
  // highlight does not cover the entry drawn again.
  struct Case {
    const char* label;
    int widePosition;
    std::vector<KeyCode> keys;
  };
  const std::vector<Case> cases = {
      {"into the entry to its right", 1, {keys::right, keys::ctrlF10, keys::left, keys::f9}},
      {"from the last column into the next row",
       61,
       {keys::down, keys::ctrlF10, keys::up, keys::f9}},
      {"the wide entry itself",
       41,
       {keys::right, keys::right, keys::ctrlF10, keys::left, keys::f9}},
      {"the entry left of a wide one", 21, {keys::ctrlF10, keys::down, keys::f9}},
  };
  for (const Case& c : cases) {
    std::vector<TestEntry> list = numberedEntries(100);
    list[static_cast<std::size_t>(c.widePosition - 1)].name = "Abcdefghijklmno";
    list[static_cast<std::size_t>(c.widePosition - 1)].count = 1234567;
    std::vector<KeyCode> keys = c.keys;
    keys.push_back(keys::escape);
    const Outcome copied = runSession(*GetParam(), list, keys, {true, true});
    const Outcome drawn = runSession(*GetParam(), list, keys, {false, true});
    EXPECT_TRUE(copied.log == drawn.log)
        << c.label << ": " << firstDifference(copied.log, drawn.log);
    EXPECT_EQ(copied.counts, drawn.counts) << c.label;
  }
}

TEST_P(PageCopyTest, APageDrawnAtOnceIsThePageDrawnEntryByEntryAtEveryKey) {
  // The random sessions above, with every page drawn in full (no copies),
  // at once and entry by entry; among their entries some outgrow their
  // columns, from the last column into the next row too, and some names
  // are longer than 20 characters. The first page is drawn on a screen the
  // review did not clear, in other colours.
  const std::vector<Session> sessions = {
      {1, 21}, {2, 22}, {79, 23}, {80, 24}, {81, 25}, {160, 26}, {250, 27}, {333, 28},
  };
  for (const Session& s : sessions) {
    std::mt19937 random(s.seed);
    std::vector<TestEntry> list;
    for (int p = 1; p <= s.names; ++p) {
      std::string name = randomName(random);
      if (random() % 16 == 0) name += "ABCDEFGHIJKLMNOPQRSTU";
      list.push_back(TestEntry{name.substr(0, 23), static_cast<std::int16_t>(s.names + 1 - p),
                               randomCount(random)});
    }
    const std::vector<KeyCode> keys = randomKeys(random, list);
    for (bool pageCopies : {false, true}) {
      const Outcome atOnce = runSession(*GetParam(), list, keys, {pageCopies, true});
      const Outcome byEntry = runSession(*GetParam(), list, keys, {pageCopies, false});
      expectSameOutcome(atOnce, byEntry, "seed " + std::to_string(s.seed));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, PageCopyTest, ::testing::Values(&kMemProgram, &kDiskProgram),
                         programParamName);

}  // namespace
