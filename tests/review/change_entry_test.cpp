// Tests of the change entry: deletion, change in place and merge, the scan for
// an equal name, and the change box, for both programs.
#include "review/change_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/speaker.h"
#include "review/screen_layout.h"
#include "tests/review/review_tables.h"
#include "textui/keys.h"

namespace {

using namespace review_test;

// Alphabetical, with NameNumbers that differ from the positions.
std::vector<TestEntry> sixNames() {
  // Carter, for instance, sits at position 3 but has NameNumber 1, so a mix-up of the two shows up
  // as a wrong record. The counts include a zero, a negative one and one of five digits, which the
  // sign and box tests build on.
  return {{"Adams", 4, 3}, {"Baker", 6, 7},   {"Carter", 1, 12345},
          {"Davis", 5, 0}, {"Evans", 2, -12}, {"Foster", 3, 1}};
}

// A record by positions: the name acted on and the name taking over its
// references (0 for a deletion).
struct ExpectedRecord {
  // Both fields are positions from 1. The tests turn the source into what the program under test
  // records with sourceOf, and a target other than 0 into that entry's NameNumber.
  int sourcePosition;
  int targetPosition;
};

// One call of editName and the state it must leave. Names and counts are given for all six
// positions, so a decision that also touches a neighbouring entry fails the case.
struct EditCase {
  const char* label;
  int position;
  KeyCode key;
  std::vector<KeyCode> typedKeys;  // for Enter: the line editor's keys, Enter included
  std::vector<std::string> names;  // positions 1-6 afterwards
  std::vector<std::int32_t> counts;
  std::vector<ExpectedRecord> records;
};

// These two lists repeat the names and counts of sixNames in the same order. A change to one has
// to be made in the other, or the cases expecting an untouched table fail.
const std::vector<std::string> kNames = {"Adams", "Baker", "Carter", "Davis", "Evans", "Foster"};
const std::vector<std::int32_t> kCounts = {3, 7, 12345, 0, -12, 1};

// Positions count from 1 and the vector from 0, hence p - 1; p has to lie in 1 to 6. The shared
// list is copied, so one case cannot alter what another expects.
std::vector<std::string> namesWith(int p, const std::string& name) {
  std::vector<std::string> names = kNames;
  names[static_cast<std::size_t>(p - 1)] = name;
  return names;
}

std::vector<std::int32_t> countsWith(int p, std::int32_t count) {
  std::vector<std::int32_t> counts = kCounts;
  counts[static_cast<std::size_t>(p - 1)] = count;
  return counts;
}

// The closing Enter is part of the script, so line("") is Enter alone and stands for leaving the
// entry empty.
std::vector<KeyCode> line(const std::string& text) {
  return joined({typedKeys(text), {keys::enter}});
}

// The pattern behind the cases: a merge or a deletion keeps the name, turns the sign of the count
// and adds a record, while a change in place replaces the name and adds none. Carter merged into
// Davis goes from 12345 to -12345 with the record {3, 4}. Davis has count 0, which has no sign to
// turn, so there the record is the only trace of the decision.
std::vector<EditCase> editCases() {
  const KeyCode enter = keys::enter, del = keys::ctrlF10;
  return {
      {"Enter at once changes nothing", 3, enter, line(""), kNames, kCounts, {}},
      {"blanks only change nothing", 3, enter, line("   "), kNames, kCounts, {}},
      {"own text in small letters is a change in place",
       3,
       enter,
       line("carter"),
       namesWith(3, "carter"),
       kCounts,
       {}},
      {"own text in capitals, trailing blanks dropped",
       3,
       enter,
       line("CARTER  "),
       namesWith(3, "CARTER"),
       kCounts,
       {}},
      {"the next name's text merges",
       3,
       enter,
       line("davis"),
       kNames,
       countsWith(3, -12345),
       {{3, 4}}},
      {"the previous name's text merges",
       3,
       enter,
       line("BAKER"),
       kNames,
       countsWith(3, -12345),
       {{3, 2}}},
      {"a text further on merges", 1, enter, line("eVANS"), kNames, countsWith(1, -3), {{1, 5}}},
      {"a text further back merges", 6, enter, line("Adams"), kNames, countsWith(6, -1), {{6, 1}}},
      {"a merge into a deleted name is accepted",
       4,
       enter,
       line("Evans"),
       kNames,
       kCounts,
       {{4, 5}}},
      {"a text between two names is a change in place",
       3,
       enter,
       line("Cz"),
       namesWith(3, "Cz"),
       kCounts,
       {}},
      {"a prefix of the next name is a change in place",
       3,
       enter,
       line("Dav"),
       namesWith(3, "Dav"),
       kCounts,
       {}},
      {"on the last name a later text is a change in place",
       6,
       enter,
       line("Zed"),
       namesWith(6, "Zed"),
       kCounts,
       {}},
      {"on the first name an earlier text is a change in place",
       1,
       enter,
       line("Aa"),
       namesWith(1, "Aa"),
       kCounts,
       {}},
      {"a text is taken as typed, not capitalised",
       2,
       enter,
       line("mcBAKER"),
       namesWith(2, "mcBAKER"),
       kCounts,
       {}},
      {"Ctrl+F10 deletes", 2, del, {}, kNames, countsWith(2, -7), {{2, 0}}},
      {"deleting a name without references", 4, del, {}, kNames, kCounts, {{4, 0}}},
      {"deleting a negative count turns it positive",
       5,
       del,
       {},
       kNames,
       countsWith(5, 12),
       {{5, 0}}},
  };
}

// The parameter points to the constants of one program, and each TEST_P runs once per program. The
// tests reach the code through edit, then look at the tables, the change records and the simulated
// screen.
class ChangeEntryTest : public ::testing::TestWithParam<const ProgramConstants*> {
 protected:
  // The console and the speaker outlive a single test, so both are reset before each one. Colours
  // 7 on 1 are a known starting point: a later test checks that they are in force again after the
  // box has been drawn.
  void SetUp() override {
    resetConsole();
    resetSpeaker();
    setColours(7, 1);
    clearScreen();
  }

  // editName on `position` with `key`, the line editor reading `typedKeys`,
  // all of which must be used.
  void edit(ReviewTables& tables, int position, KeyCode key, std::vector<KeyCode> typedKeys) {
    // The script has to be in place before editName runs, since the line editor takes its keys
    // from there. The key that chose the action is not part of it and is passed to editName as an
    // argument.
    useKeyScript(std::move(typedKeys));
    // The model is built anew for each call, but over the table and change list of the same
    // ReviewTables. Successive edits in a test therefore see each other's changes.
    DecisionModel model{tables.table, tables.changes, {}};
    editName(model, static_cast<std::int16_t>(position), key);
    // A key still waiting means editName ended before it had read the whole line, in which case
    // the results would belong to a different input than the case names.
    EXPECT_FALSE(takeFinalKey()) << "keys left over";
  }
};

TEST_P(ChangeEntryTest, DecisionsChangeTheTableAndTheChangeList) {
  for (const EditCase& c : editCases()) {
    SCOPED_TRACE(c.label);
    // Each case gets fresh tables, so the expected values are always relative to sixNames and the
    // cases can stand in any order.
    ReviewTables tables(*GetParam(), sixNames());
    edit(tables, c.position, c.key, c.typedKeys);
    for (int p = 1; p <= 6; ++p) {
      EXPECT_EQ(tables.nameAt(p), c.names[static_cast<std::size_t>(p - 1)]) << "position " << p;
      EXPECT_EQ(tables.countAt(p), c.counts[static_cast<std::size_t>(p - 1)]) << "position " << p;
      // NameNumbers must survive every kind of decision, because the change records refer to names
      // by them. The entries list is indexed by the position itself, unlike the expected names and
      // counts, which start at 0.
      EXPECT_EQ(fetchEntry(tables.table, static_cast<std::int16_t>(p)).number,
                tables.entries[static_cast<std::size_t>(p)].number);
    }
    auto records = tables.records();
    // This has to be an ASSERT: with a surplus record the loop below would index past the end of
    // the expected ones.
    ASSERT_EQ(records.size(), c.records.size());
    for (std::size_t k = 0; k < records.size(); ++k) {
      EXPECT_EQ(records[k].source, tables.sourceOf(c.records[k].sourcePosition));
      const int target = c.records[k].targetPosition;
      EXPECT_EQ(records[k].target,
                target == 0 ? 0 : tables.entries[static_cast<std::size_t>(target)].number);
    }
  }
}

// The two programs differ in the source field only. The one with its table in memory records the
// position, the other the NameNumber; the target is a NameNumber in both.
TEST_P(ChangeEntryTest, TheSourceIsThePositionOrTheNameNumber) {
  ReviewTables tables(*GetParam(), sixNames());
  edit(tables, 3, keys::ctrlF10, {});
  auto records = tables.records();
  ASSERT_EQ(records.size(), 1u);
  // Position 3 holds NameNumber 1.
  EXPECT_EQ(records[0].source, GetParam()->table == TableKind::memory ? 3 : 1);
}

// The count goes from 7 to -7 with the deletion and back to 7 with the merge, since each decision
// turns the sign whatever it was before. The list is not tidied up: the record with target 0
// stays, followed by the one with Carter's NameNumber 1.
TEST_P(ChangeEntryTest, TwiceOnOneNameWritesTwoRecordsAndTurnsTheCountBack) {
  ReviewTables tables(*GetParam(), sixNames());
  edit(tables, 2, keys::ctrlF10, {});
  edit(tables, 2, keys::enter, line("CARTER"));
  EXPECT_EQ(tables.countAt(2), 7);
  EXPECT_EQ(tables.nameAt(2), "Baker");
  auto records = tables.records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].source, tables.sourceOf(2));
  EXPECT_EQ(records[0].target, 0);
  EXPECT_EQ(records[1].source, tables.sourceOf(2));
  EXPECT_EQ(records[1].target, tables.entries[3].number);
  // The merge target keeps its count.
  EXPECT_EQ(tables.countAt(3), 12345);
}

// A typed text that equals the entry's own name apart from capitals is taken as a change in place
// before any other name is considered. So BAKER typed at position 2 only rewrites that name,
// although position 3 holds exactly this text, and the counts keep their signs.
TEST_P(ChangeEntryTest, NamesDifferingOnlyInCapitalsCannotBeMerged) {
  ReviewTables tables(*GetParam(),
                      {{"Abel", 1, 1}, {"Baker", 2, 2}, {"BAKER", 3, 3}, {"Cole", 4, 4}});
  edit(tables, 2, keys::enter, line("BAKER"));
  edit(tables, 3, keys::enter, line("baker"));
  EXPECT_EQ(tables.nameAt(2), "BAKER");
  EXPECT_EQ(tables.nameAt(3), "baker");
  EXPECT_EQ(tables.countAt(2), 2);
  EXPECT_EQ(tables.countAt(3), 3);
  EXPECT_TRUE(tables.records().empty());
}

TEST_P(ChangeEntryTest, ScansSeeEarlierChangesInPlace) {
  ReviewTables tables(*GetParam(), sixNames());
  // Davis becomes Zz, out of order: the scan for Evans from Carter stops there.
  edit(tables, 4, keys::enter, line("Zz"));
  edit(tables, 3, keys::enter, line("Evans"));
  // Zz at position 4 lies beyond Evans, so the scan ends there and never reaches the Evans at
  // position 5. The text counts as new, and the table now holds the same name at positions 3 and
  // 5.
  EXPECT_EQ(tables.nameAt(3), "Evans");
  EXPECT_TRUE(tables.records().empty());
  // Foster becomes Gill, which Evans (position 5) can then merge into.
  edit(tables, 6, keys::enter, line("Gill"));
  edit(tables, 5, keys::enter, line("gill"));
  auto records = tables.records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].source, tables.sourceOf(5));
  EXPECT_EQ(records[0].target, tables.entries[6].number);
  EXPECT_EQ(tables.nameAt(6), "Gill");
}

// The position is where the scan starts, and an expected value of 0 means that no equal name is
// found.
struct ScanCase {
  const char* text;
  int position;
  bool forward;
  int expected;
};

TEST_P(ChangeEntryTest, ScanForNameStopsAtTheFirstNameBeyondTheText) {
  // Position 4 is out of order, as a change in place can leave it.
  ReviewTables tables(*GetParam(), {{"Adams", 1, 0},
                                    {"Baker", 2, 0},
                                    {"Carter", 3, 0},
                                    {"Zorn", 4, 0},
                                    {"Evans", 5, 0},
                                    {"Foster", 6, 0}});
  // A forward scan ends at the first name after the text, a backward scan at the first name before
  // it. Zorn at position 4 thus hides Evans from a forward scan that starts at 3, but not from one
  // that starts at 4. Going back from 6, Carter is found because Zorn is still beyond it, whereas
  // Zorn itself is missed: Evans at 5 already comes before it.
  const std::vector<ScanCase> cases = {
      {"baker", 1, true, 2},   {"CARTER", 1, true, 3},  {"carter", 2, true, 3},
      {"Evans", 3, true, 0},   {"Evans", 4, true, 5},   {"Bz", 1, true, 0},
      {"Foster", 5, true, 6},  {"Zzz", 5, true, 0},     {"Adams", 6, true, 0},
      {"Adams", 6, false, 1},  {"Adams", 3, false, 1},  {"Evans", 6, false, 5},
      {"Carter", 6, false, 3}, {"Zorn", 6, false, 0},   {"Carter", 4, false, 3},
      {"Aaa", 3, false, 0},    {"Foster", 1, false, 0}, {"Adam", 2, false, 0},
      {"Adamsa", 2, false, 0}, {"Bake", 1, true, 0},
  };
  for (const ScanCase& c : cases) {
    EXPECT_EQ(scanForName(tables.table, c.text, static_cast<std::int16_t>(c.position), c.forward),
              c.expected)
        << c.text << " from " << c.position << (c.forward ? " forward" : " backward");
  }
}

// A table as large as the biggest a database holds, with names of every
// length up to 17 bytes (no NUL to cut a 17-byte name in the work file):
// the scan has to see each name whole, across the work file's windows, and
// a walk over the whole table in either direction reads it a window at a
// time.
TEST_P(ChangeEntryTest, ScansOverTheWholeLargestTable) {
  // This is the largest value of the 16-bit type in which positions are passed. Within this test
  // it hides the list of the same name above.
  constexpr int kNames = 32767;
  std::vector<TestEntry> list;
  for (int p = 1; p <= kNames; ++p) {
    // Adding 100000 gives every number six digits, so alphabetical order is the order of
    // positions. The 0 to 10 letters added make lengths from 7 to 17: position 10 becomes N100010
    // with ten x, 17 bytes.
    std::string digits = std::to_string(100000 + p);
    std::string name = "N" + digits + std::string(static_cast<std::size_t>(p % 11), 'x');
    // NameNumbers run against the positions, from 32767 down to 1, and the count equals the
    // position. An entry read from the wrong place therefore shows in each field.
    list.push_back(TestEntry{name, static_cast<std::int16_t>(kNames + 1 - p), p});
  }
  ReviewTables tables(*GetParam(), list);
  auto nameOf = [&](int p) { return list[static_cast<std::size_t>(p - 1)].name; };
  ASSERT_EQ(nameOf(10).size(), 17u);
  // The limit grows with the bytes of the table in steps of 65536, not with the number of names. A
  // scan that read a window afresh for each name would go far beyond it.
  const std::int64_t enough = 2 * (std::int64_t{kNames} * kWorkNameRecordLength / 65536 + 2);
  struct FarScan {
    std::string text;
    int position;
    bool forward;
    int expected;
  };
  // The last case falls between neighbours: position 19999 is N119999x and position 20000 is
  // N120000xx, so plain N120000 is only a prefix and must not be found.
  const std::vector<FarScan> cases = {
      {"A", kNames, false, 0},                 // before every name
      {"Z", 1, true, 0},                       // after every name
      {nameOf(1), kNames, false, 1},           // the first, from the last
      {nameOf(kNames), 1, true, kNames},       // the last, from the first
      {nameOf(10).substr(0, 16), 1, true, 0},  // a 17-byte name's first 16
      {nameOf(10), kNames, false, 10},         // a 17-byte name itself
      {nameOf(20000), 3, true, 20000},         // across many windows
      {"N120000", kNames, false, 0},           // between two names
  };
  for (const FarScan& c : cases) {
    // The counter keeps running across scans, so only the difference belongs to this one.
    const std::int64_t before = windowReadCount();
    EXPECT_EQ(scanForName(tables.table, c.text, static_cast<std::int16_t>(c.position), c.forward),
              c.expected)
        << c.text << " from " << c.position << (c.forward ? " forward" : " backward");
    EXPECT_LE(windowReadCount() - before, enough) << c.text;
  }
  // The views of the entries are the names and counts as they were stored.
  for (int p = kNames; p >= 1; --p) {
    // The walk goes downwards, against the order in which the entries were listed. ASSERT ends it
    // at the first mismatch, where EXPECT could report thousands.
    const EntryView view = viewEntry(tables.table, static_cast<std::int16_t>(p));
    ASSERT_EQ(view.name, nameOf(p)) << p;
    ASSERT_EQ(view.number, kNames + 1 - p) << p;
    ASSERT_EQ(view.count, p) << p;
  }
}

// `text` followed by blanks to `width`.
std::string padded(const std::string& text, std::size_t width) {
  // The text must not be longer than the width: the unsigned subtraction would wrap round, and the
  // string constructor would throw.
  return text + std::string(width - text.size(), ' ');
}

// One corner or edge on each side of 29 middle characters makes 31, the width of the box from
// column 25 to column 55.
std::string boxRow(char left, char middle, char right) {
  return std::string(1, left) + std::string(29, middle) + std::string(1, right);
}

TEST_P(ChangeEntryTest, TheChangeBoxShowsTheNameAndItsCount) {
  ReviewTables tables(*GetParam(), sixNames());
  edit(tables, 3, keys::ctrlF10, {});
  EXPECT_EQ(screenText(10, 25, 31), boxRow('\xDA', '\xC4', '\xBF'));
  EXPECT_TRUE(screenHasAttribute(10, 25, 31, kFrame));
  for (int row = 11; row <= 14; ++row) {
    EXPECT_EQ(screenText(row, 25, 1), "\xB3") << row;
    EXPECT_EQ(screenText(row, 55, 1), "\xB3") << row;
    EXPECT_EQ(screenCell(row, 25).attribute, kFrame) << row;
    EXPECT_EQ(screenCell(row, 55).attribute, kFrame) << row;
  }
  EXPECT_EQ(screenText(15, 25, 31), boxRow('\xC0', '\xC4', '\xD9'));
  EXPECT_TRUE(screenHasAttribute(15, 25, 31, kFrame));
  EXPECT_EQ(screenText(11, 26, 29), padded(" Old Name: Carter", 29));
  // A count of five digits does not fit the four places, so it is written in full behind a percent
  // sign. It is also the count from before the deletion: the table holds -12345 by now.
  EXPECT_EQ(screenText(12, 26, 29), padded(" Number: %12345", 29));
  EXPECT_EQ(screenText(13, 26, 29), std::string(29, ' '));
  for (int row = 11; row <= 13; ++row) EXPECT_TRUE(screenHasAttribute(row, 26, 29, kPlain)) << row;
  // Nothing outside the box.
  EXPECT_EQ(screenText(9, 1, 80), std::string(80, ' '));
  // Columns 24 and 56 are the direct neighbours of the frame, which would be hit first if the box
  // were one column too wide or shifted.
  EXPECT_EQ(screenText(12, 24, 1), " ");
  EXPECT_EQ(screenText(12, 56, 1), " ");
  EXPECT_EQ(screenText(16, 1, 80), std::string(80, ' '));
}

TEST_P(ChangeEntryTest, TheCountIsRightAlignedInFourPlaces) {
  // The minus sign takes one of the four places. So -123 just fits, while -1234 needs five and
  // gets the percent sign, as 12345 does.
  const std::vector<std::pair<std::int32_t, std::string>> cases = {
      {7, "   7"},    {0, "   0"},       {-12, " -12"},     {1234, "1234"},
      {-123, "-123"}, {-1234, "%-1234"}, {12345, "%12345"}, {32767, "%32767"},
  };
  for (const auto& [count, shown] : cases) {
    SCOPED_TRACE(count);
    ReviewTables tables(*GetParam(), {{"Adams", 1, count}});
    edit(tables, 1, keys::ctrlF10, {});
    // The trailing blank is compared too, so a digit left over or written behind the number would
    // be noticed.
    EXPECT_EQ(screenText(12, 27, 8 + static_cast<int>(shown.size()) + 1), "Number: " + shown + " ");
  }
}

TEST_P(ChangeEntryTest, DeletingNameBlinksAtTheEntryPlace) {
  ReviewTables tables(*GetParam(), sixNames());
  edit(tables, 2, keys::ctrlF10, {});
  const int column = screenLayoutOf(*GetParam()).changeEntryColumn;
  // In the memory program the label fills columns 27 to 36 and the message follows at 37. The
  // other program has no label, so the same ten columns already show the start of the message.
  EXPECT_EQ(screenText(14, 27, 10),
            GetParam()->table == TableKind::memory ? "New Name: " : "Deleting n");
  EXPECT_EQ(screenText(14, column, 13), "Deleting name");
  EXPECT_TRUE(screenHasAttribute(14, column, 13, kBlinking));
  EXPECT_FALSE(consoleState().cursorShown);
  // The blinking colours must not leak out of editName: the colours set in SetUp have to be in
  // force again.
  EXPECT_EQ(consoleState().foreground, 7);
  EXPECT_EQ(consoleState().background, 1);
  EXPECT_EQ(toneCount(), 0);
}

TEST_P(ChangeEntryTest, TheNewTextIsTypedOnRow14AtTheProgramsColumn) {
  ReviewTables tables(*GetParam(), sixNames());
  edit(tables, 2, keys::enter, line("Xy"));
  const bool memory = GetParam()->table == TableKind::memory;
  EXPECT_EQ(screenLayoutOf(*GetParam()).changeEntryColumn, memory ? 37 : 27);
  EXPECT_EQ(screenText(14, 26, 29), padded(memory ? " New Name: Xy" : " Xy", 29));
  EXPECT_TRUE(screenHasAttribute(14, 26, 29, kPlain));
  // editLine leaves the cursor visible behind the last character typed.
  EXPECT_EQ(cursorRow(), 14);
  // Two characters were typed, so the cursor stands at column 39 in the memory program and at 29
  // in the other.
  EXPECT_EQ(cursorColumn(), screenLayoutOf(*GetParam()).changeEntryColumn + 2);
  EXPECT_TRUE(consoleState().cursorShown);
  EXPECT_EQ(tables.nameAt(2), "Xy");
}

// A name field holds 17 characters, and so does the entry: the 18th typed
// character beeps.
TEST_P(ChangeEntryTest, TheTextIsLimitedTo17Characters) {
  ReviewTables tables(*GetParam(), sixNames());
  // The line has 19 characters, Z and the letters a to r. The first 17 end with p; q and r are
  // refused, and the Enter after them still accepts what was taken.
  edit(tables, 6, keys::enter, line("Zabcdefghijklmnopqr"));
  EXPECT_EQ(tables.nameAt(6), "Zabcdefghijklmnop");
  EXPECT_GT(toneCount(), 0);
}

// Typing the whole of a 17-character name merges into it, next to a name
// that is its first 16 characters; the typed text stands inside the box.
TEST_P(ChangeEntryTest, TypingA17CharacterNameMergesIntoIt) {
  ReviewTables tables(*GetParam(), {{"Santa Rosa", 3, 4},
                                    {"Santa Rosa-Petal", 1, 2},
                                    {"Santa Rosa-Petalu", 2, 9},
                                    {"Sebastopol", 4, 1}});
  // The scan has to pass the 16-character name at position 2, which is a prefix of the text, and
  // go on to position 3. That entry has NameNumber 2, hence the target below, and the count of the
  // source turns from 4 to -4.
  edit(tables, 1, keys::enter, line("santa rosa-petalu"));
  EXPECT_EQ(toneCount(), 0);
  EXPECT_EQ(tables.nameAt(1), "Santa Rosa");
  EXPECT_EQ(tables.nameAt(2), "Santa Rosa-Petal");
  EXPECT_EQ(tables.nameAt(3), "Santa Rosa-Petalu");
  auto records = tables.records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].source, tables.sourceOf(1));
  EXPECT_EQ(records[0].target, 2);
  EXPECT_EQ(tables.countAt(1), -4);
  const int column = screenLayoutOf(*GetParam()).changeEntryColumn;
  EXPECT_EQ(screenText(14, column, 17), "santa rosa-petalu");
  // From column 37, the further right of the two entry columns, 17 characters end at column 53, so
  // the frame at 55 must be intact.
  EXPECT_EQ(screenText(14, 55, 1), "\xB3");
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ChangeEntryTest,
                         ::testing::Values(&kMemProgram, &kDiskProgram), programParamName);

// mender-disk keeps 32-bit counts and shows their low 16 bits in the box.
TEST(ChangeEntryDiskTest, TheBoxShowsTheLow16BitsOfTheCount) {
  // The low 16 bits are read as a signed number: 70000 - 65536 is 4464, and 40000 - 65536 is
  // -25536, which needs six places and so gets the percent sign. 65543 shows as 7.
  const std::vector<std::pair<std::int32_t, std::string>> cases = {
      {70000, "4464"}, {-70000, "%-4464"}, {65536 + 7, "   7"}, {40000, "%-25536"}};
  for (const auto& [count, shown] : cases) {
    SCOPED_TRACE(count);
    resetConsole();
    ReviewTables tables(kDiskProgram, {{"Adams", 1, count}});
    useKeyScript({});
    DecisionModel model{tables.table, tables.changes, {}};
    editName(model, 1, keys::ctrlF10);
    EXPECT_EQ(screenText(12, 27, 8 + static_cast<int>(shown.size())), "Number: " + shown);
    // Only the display is cut to 16 bits. The sign is turned on the full count, so 70000 becomes
    // -70000 and not -4464.
    EXPECT_EQ(tables.countAt(1), -count);
  }
}

}  // namespace
