// The change application in both programs, through the routine the run uses
// and through the record-by-record one: every slot it must change and must
// not, the records the record-by-record routine reads and writes for each
// change record (its early end when the name's count is met), the counts
// turned back, a name with more than 32767 references, the screen the
// phase leaves, and new versions of the files that wait to be put in place.
#include "names/apply_changes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "datafiles/change_list.h"
#include "datafiles/data_files.h"
#include "names/name_table.h"
#include "names/reference_count.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/run_end.h"
#include "platform/signals.h"
#include "tests/support/apply_changes_literal.h"
#include "tests/support/file_faults.h"
#include "tests/test_support.h"

namespace {

enum class Routine { literal, run };

void PrintTo(Routine routine, std::ostream* out) {
  *out << (routine == Routine::literal ? "applyChangesLiteral" : "applyChanges");
}

// One name-reference slot: 'I' individual or 'M' marriage, record from 1,
// slot index in visiting order (individuals 0-23, marriages 0-4), value.
struct Ref {
  char file;
  int record;
  int slot;
  std::int16_t value;
};

// A decision of the review: `name` (a NameNumber) deleted (into 0) or merged
// into the name numbered `into`.
struct Decision {
  std::int16_t name;
  std::int16_t into;
};

// Names 1 to 5 sort in the opposite order of their numbers, so a table
// position is not the NameNumber.
const std::vector<std::string> kNames = {"Evans", "Dean", "Clark", "Baker", "Adams"};
constexpr int kIndividuals = 5;
constexpr int kMarriages = 3;

struct Database {
  std::vector<IndividualRecord> people;
  std::vector<MarriageRecord> marriages;
};

// Blank records with `refs` and status "D" on the records in `deleted`.
Database databaseOf(int individuals, int marriages, const std::vector<Ref>& refs,
                    const std::vector<Ref>& deleted) {
  Database db{
      std::vector<IndividualRecord>(static_cast<std::size_t>(individuals), blankIndividual()),
      std::vector<MarriageRecord>(static_cast<std::size_t>(marriages), blankMarriage())};
  for (const Ref& r : deleted) {
    if (r.file == 'I')
      db.people[static_cast<std::size_t>(r.record - 1)].status = 'D';
    else
      db.marriages[static_cast<std::size_t>(r.record - 1)].status = 'D';
  }
  for (const Ref& r : refs) {
    std::size_t record = static_cast<std::size_t>(r.record - 1);
    std::size_t slot = static_cast<std::size_t>(r.slot);
    if (r.file == 'I')
      *individualSlots(db.people[record])[slot] = r.value;
    else
      *marriageSlots(db.marriages[record])[slot] = r.value;
  }
  return db;
}

// A run up to the change application: the database written, the names
// loaded, counted and sorted, the change list open.
struct Session {
  std::string dir;
  DataFolder folder;
  NameTable table;
  DataFileSet files;
  ChangeList changes;
  std::int16_t individualCount = 0;
  std::int16_t marriageCount = 0;
};

void startSession(Session& s, const ProgramConstants& program,
                  const std::vector<std::string>& names, const Database& db) {
  s.dir = scratchDir();
  writeNameFile(s.dir, names);
  writeIndividuals(s.dir, db.people);
  writeMarriages(s.dir, db.marriages);
  s.folder = settleDataDirectory(s.dir, s.dir, FolderUse::look);
  s.files.folder = &s.folder;
  loadNameTable(s.table, program, s.folder, CapitalsMode::all);
  s.individualCount = static_cast<std::int16_t>(db.people.size());
  s.marriageCount = static_cast<std::int16_t>(db.marriages.size());
  countIndividualReferences(s.files, s.individualCount, s.table);
  countMarriageReferences(s.files, s.marriageCount, s.table);
  alphabetizeNames(s.table);
  openChangeList(s.changes, s.folder);
}

void endSession(Session& s) {
  closeChangeList(s.changes);
  closeNameTable(s.table);
  closeDataFiles(s.files);
}

std::int16_t positionOf(NameTable& table, std::int16_t number) {
  for (std::int16_t p = 1; p <= table.size; ++p)
    if (fetchEntry(table, p).number == number) return p;
  ADD_FAILURE() << "no entry for name " << number;
  return 1;
}

// What the review writes for a decision.
void decide(Session& s, const Decision& d) {
  std::int16_t p = positionOf(s.table, d.name);
  appendChange(s.changes, changeSourceOf(s.table, p), d.into);
  markActedOn(s.table, p);
}

void apply(Session& s, Routine routine) {
  if (routine == Routine::literal)
    applyChangesLiteral(s.changes, s.table, s.files, s.individualCount, s.marriageCount);
  else
    applyChanges(s.changes, s.table, s.files, s.individualCount, s.marriageCount);
}

std::vector<std::int32_t> countsByNumber(NameTable& table) {
  std::vector<std::int32_t> counts(static_cast<std::size_t>(table.size) + 1, 0);
  for (std::int16_t p = 1; p <= table.size; ++p) {
    NameEntry entry = fetchEntry(table, p);
    counts[static_cast<std::size_t>(entry.number)] = entry.count;
  }
  return counts;
}

// Expects INDIV2.DAT and MARR2.DAT of `dir` to be byte for byte those of
// `db` (the files are closed).
void expectFilesHold(const std::string& dir, const Database& db, const std::string& why) {
  std::string expectedDir = scratchDir();
  writeIndividuals(expectedDir, db.people);
  writeMarriages(expectedDir, db.marriages);
  Bytes people = readFileBytes(dir + fileNames::individuals);
  Bytes expectedPeople = readFileBytes(expectedDir + fileNames::individuals);
  ASSERT_EQ(people.size(), expectedPeople.size()) << why;
  for (std::size_t r = 0; r < db.people.size(); ++r) {
    std::size_t at = (r + 1) * kIndividualRecordLength;
    EXPECT_TRUE(std::equal(people.begin() + at, people.begin() + at + kIndividualRecordLength,
                           expectedPeople.begin() + at))
        << why << ": individual " << r + 1;
  }
  EXPECT_EQ(people, expectedPeople) << why;
  EXPECT_EQ(readFileBytes(dir + fileNames::marriages),
            readFileBytes(expectedDir + fileNames::marriages))
      << why << ": MARR2.DAT";
}

std::string routineName(Routine routine) {
  return routine == Routine::literal ? "Literal" : "Run";
}

struct ApplyCase {
  const char* why;
  std::vector<Ref> refs;     // the slots holding a name before
  std::vector<Ref> deleted;  // records with status "D" (value unused)
  std::vector<Decision> decisions;
  std::vector<Ref> changed;  // the slots the application changes, new values
  int reads;                 // records the record-by-record routine reads
  int writes;                // and writes
};

void PrintTo(const ApplyCase& c, std::ostream* out) {
  *out << c.why;
}

// The names: 1 Evans, 2 Dean, 3 Clark, 4 Baker, 5 Adams; 5 individuals and 3
// marriages. Reads and writes are worked out from the procedure: a pass
// stops before reading a record once found equals expected.
const ApplyCase kApplyCases[] = {
    {"an empty change list: nothing read or written", {{'I', 1, 0, 2}}, {}, {}, {}, 0, 0},
    {"a name with 3 references, all in individuals: individuals 1-3 read, no marriage",
     {{'I', 1, 0, 2}, {'I', 2, 5, 2}, {'I', 3, 23, 2}, {'I', 5, 0, 3}, {'M', 1, 0, 3}},
     {},
     {{2, 0}},
     {{'I', 1, 0, 0}, {'I', 2, 5, 0}, {'I', 3, 23, 0}},
     3,
     3},
    {"an unreferenced name reads no record at all",
     {{'I', 1, 0, 3}, {'M', 2, 4, 3}},
     {},
     {{4, 0}},
     {},
     0,
     0},
    {"a name deleted twice: the first clears everything, each searches both files to the end",
     {{'I', 2, 0, 1}, {'M', 3, 4, 1}, {'I', 1, 0, 3}},
     {},
     {{1, 0}, {1, 0}},
     {{'I', 2, 0, 0}, {'M', 3, 4, 0}},
     16,
     2},
    {"a name deleted three times: expected positive, negative, positive",
     {{'I', 1, 0, 4}},
     {},
     {{4, 0}, {4, 0}, {4, 0}},
     {{'I', 1, 0, 0}},
     17,
     1},
    {"two slots of one individual both replaced, the record written once",
     {{'I', 2, 0, 3}, {'I', 2, 12, 3}, {'I', 1, 1, 4}},
     {},
     {{3, 5}},
     {{'I', 2, 0, 5}, {'I', 2, 12, 5}},
     2,
     1},
    {"records with status D keep their references to a deleted name",
     {{'I', 1, 0, 5}, {'I', 2, 1, 5}, {'M', 1, 2, 5}, {'M', 2, 3, 5}},
     {{'I', 1, 0, 0}, {'M', 1, 0, 0}},
     {{5, 0}},
     {{'I', 2, 1, 0}, {'M', 2, 3, 0}},
     7,
     2},
    {"records with status D keep their references to a merged name",
     {{'I', 1, 0, 5}, {'I', 2, 1, 5}, {'M', 1, 2, 5}, {'M', 2, 3, 5}},
     {{'I', 1, 0, 0}, {'M', 1, 0, 0}},
     {{5, 4}},
     {{'I', 2, 1, 4}, {'M', 2, 3, 4}},
     7,
     2},
    {"A into B, then B into C: as many of B's references move as B's own count, A's first",
     {{'I', 1, 0, 1},
      {'I', 1, 1, 1},
      {'I', 2, 0, 2},
      {'I', 3, 0, 2},
      {'M', 1, 0, 2},
      {'I', 5, 0, 3}},
     {},
     {{1, 2}, {2, 3}},
     {{'I', 1, 0, 3}, {'I', 1, 1, 3}, {'I', 2, 0, 3}},
     3,
     3},
    {"A into B, then B into C: the references that reached B from A stay with B",
     {{'I', 1, 0, 2},
      {'I', 2, 0, 2},
      {'M', 1, 0, 2},
      {'M', 2, 0, 1},
      {'M', 2, 1, 1},
      {'I', 5, 0, 3}},
     {},
     {{1, 2}, {2, 3}},
     {{'I', 1, 0, 3}, {'I', 2, 0, 3}, {'M', 1, 0, 3}, {'M', 2, 0, 2}, {'M', 2, 1, 2}},
     13,
     4},
    {"B into C, then A into B: A's references stay with B",
     {{'I', 1, 0, 1},
      {'I', 1, 1, 1},
      {'I', 2, 0, 2},
      {'I', 3, 0, 2},
      {'M', 1, 0, 2},
      {'I', 5, 0, 3}},
     {},
     {{2, 3}, {1, 2}},
     {{'I', 1, 0, 2}, {'I', 1, 1, 2}, {'I', 2, 0, 3}, {'I', 3, 0, 3}, {'M', 1, 0, 3}},
     7,
     4},
    {"found passing expected within a record: both files searched to the end",
     {{'I', 1, 0, 2}, {'I', 1, 1, 1}, {'I', 3, 0, 4}},
     {},
     {{1, 2}, {2, 3}},
     {{'I', 1, 0, 3}, {'I', 1, 1, 3}},
     9,
     2},
};

class ApplyChangesTest
    : public testing::TestWithParam<std::tuple<const ProgramConstants*, Routine, ApplyCase>> {};

TEST_P(ApplyChangesTest, ChangesTheSlotsItMustAndReadsNoMoreThanItMust) {
  const auto& [program, routine, c] = GetParam();
  Database db = databaseOf(kIndividuals, kMarriages, c.refs, c.deleted);
  Session s;
  startSession(s, *program, kNames, db);
  std::vector<std::int32_t> counts = countsByNumber(s.table);
  for (const Decision& d : c.decisions) decide(s, d);
  resetConsole();
  std::int64_t operations = fileOperationCount();
  apply(s, routine);
  std::int64_t used = fileOperationCount() - operations;

  if (routine == Routine::literal) {
    // One read per change record, the records read and written, and the
    // change list's close.
    EXPECT_EQ(used, static_cast<std::int64_t>(c.decisions.size()) + c.reads + c.writes + 1)
        << c.why;
  }
  if (c.decisions.empty()) {
    EXPECT_EQ(used, 1) << "only the change list is closed";
    for (int row = 23; row <= 25; ++row)
      EXPECT_EQ(screenRowText(row), std::string(80, ' ')) << "nothing shown on row " << row;
  }
  EXPECT_FALSE(isOpen(s.changes.file)) << "the change list is closed";
  EXPECT_EQ(countsByNumber(s.table), counts) << "every count turned back";
  endSession(s);
  Database expected = databaseOf(kIndividuals, kMarriages, c.refs, c.deleted);
  for (const Ref& r : c.changed) {
    std::size_t record = static_cast<std::size_t>(r.record - 1);
    std::size_t slot = static_cast<std::size_t>(r.slot);
    if (r.file == 'I')
      *individualSlots(expected.people[record])[slot] = r.value;
    else
      *marriageSlots(expected.marriages[record])[slot] = r.value;
  }
  expectFilesHold(s.dir, expected, c.why);
}

INSTANTIATE_TEST_SUITE_P(Cases, ApplyChangesTest,
                         testing::Combine(testing::Values(&kMemProgram, &kDiskProgram),
                                          testing::Values(Routine::literal, Routine::run),
                                          testing::ValuesIn(kApplyCases)),
                         [](const auto& info) {
                           return programTag(std::get<0>(info.param)) + "_" +
                                  routineName(std::get<1>(info.param)) + "_" +
                                  std::to_string(info.index % std::size(kApplyCases));
                         });

class ApplyChangesWideTest
    : public testing::TestWithParam<std::tuple<const ProgramConstants*, Routine>> {};

TEST_P(ApplyChangesWideTest, ANameWithMoreThan32767ReferencesIsClearedEverywhere) {
  const auto& [program, routine] = GetParam();
  // Name 2 in all 24 slots of 1366 individuals and all 5 of 3 marriages, and
  // once more beside name 1 in a last individual: 32800 references.
  std::vector<Ref> refs;
  for (int i = 1; i <= 1366; ++i)
    for (int slot = 0; slot < 24; ++slot) refs.push_back({'I', i, slot, 2});
  refs.push_back({'I', 1367, 0, 1});
  refs.push_back({'I', 1367, 1, 2});
  for (int m = 1; m <= 3; ++m)
    for (int slot = 0; slot < 5; ++slot) refs.push_back({'M', m, slot, 2});
  Database db = databaseOf(1367, 3, refs, {});
  Session s;
  startSession(s, *program, kNames, db);
  ASSERT_EQ(countsByNumber(s.table)[2], 32800);
  decide(s, {2, 0});
  apply(s, routine);
  EXPECT_EQ(countsByNumber(s.table)[2], 32800);
  endSession(s);
  std::vector<Ref> left = {{'I', 1367, 0, 1}};
  expectFilesHold(s.dir, databaseOf(1367, 3, left, {}), "all references cleared");
}

INSTANTIATE_TEST_SUITE_P(Cases, ApplyChangesWideTest,
                         testing::Combine(testing::Values(&kMemProgram, &kDiskProgram),
                                          testing::Values(Routine::literal, Routine::run)),
                         [](const auto& info) {
                           return programTag(std::get<0>(info.param)) + "_" +
                                  routineName(std::get<1>(info.param));
                         });

// The screen after the last change record: row 23 names MARR2.DAT, row 24
// holds the scale, row 25 the last gauge step of the marriage pass.
struct ScreenCase {
  const char* why;
  std::vector<Ref> refs;
  std::int16_t deletedName;
  std::int16_t marriageCount;  // given to the application
  std::string row25;
  int drawnColumns;             // columns of row 25 the last step wrote
  std::uint8_t drawnAttribute;  // their colours
};

void PrintTo(const ScreenCase& c, std::ostream* out) {
  *out << c.why;
}

std::string gaugeRow(const std::string& field, int bar) {
  std::string row = field + std::string(static_cast<std::size_t>(bar), '\xDF');
  row.append(79 - row.size(), ' ');
  return row + "X";  // column 80 is never blanked
}

const ScreenCase kScreenCases[] = {
    {"the marriage pass runs to its last marriage: drawn light grey on blue",
     {{'M', 3, 4, 3}},
     3,
     3,
     gaugeRow("  100 ", 50),
     56,
     0x17},
    {"the marriage pass ends at its first step: drawn light grey on black",
     {{'I', 1, 0, 3}},
     3,
     3,
     gaugeRow("   33 ", 16),
     22,
     0x07},
    {"no marriages: row 25 left blank", {{'I', 1, 0, 3}}, 3, 0, gaugeRow("", 0), 0, 0x07},
};

class ApplyChangesScreenTest
    : public testing::TestWithParam<std::tuple<const ProgramConstants*, Routine, ScreenCase>> {};

TEST_P(ApplyChangesScreenTest, LeavesTheMarriagePassOnScreen) {
  const auto& [program, routine, c] = GetParam();
  Session s;
  startSession(s, *program, kNames, databaseOf(kIndividuals, kMarriages, c.refs, {}));
  decide(s, {1, 0});  // an unreferenced name first: its passes end at once
  decide(s, {c.deletedName, 0});
  resetConsole();
  placeCursor(23, 1);
  writeText(std::string(80, 'Y'));
  placeCursor(25, 1);
  writeText(std::string(80, 'X'));
  s.marriageCount = c.marriageCount;
  apply(s, routine);
  endSession(s);
  EXPECT_EQ(screenRowText(23), "Checking MARR2.DAT    " + std::string(58, 'Y')) << c.why;
  EXPECT_EQ(screenRowText(24).substr(0, 56),
            "   %  1                       50                     100")
      << c.why;
  EXPECT_EQ(screenRowText(25), c.row25) << c.why;
  const ScreenCell* row = consoleState().cells[24];
  for (int col = 1; col <= 79; ++col)
    EXPECT_EQ(row[col - 1].attribute, col <= c.drawnColumns ? c.drawnAttribute : 0x07)
        << c.why << ", row 25 column " << col;
  for (int col = 1; col <= 22; ++col)
    EXPECT_EQ(consoleState().cells[22][col - 1].attribute, 0x07) << "row 23 column " << col;
}

INSTANTIATE_TEST_SUITE_P(Cases, ApplyChangesScreenTest,
                         testing::Combine(testing::Values(&kMemProgram, &kDiskProgram),
                                          testing::Values(Routine::literal, Routine::run),
                                          testing::ValuesIn(kScreenCases)),
                         [](const auto& info) {
                           return programTag(std::get<0>(info.param)) + "_" +
                                  routineName(std::get<1>(info.param)) + "_" +
                                  std::to_string(info.index % std::size(kScreenCases));
                         });

// The new versions of the files, asked to wait, stand beside the files
// until they are put in place; a stop signal while they wait puts them in
// place before the run ends with the report that says so.
struct WaitingCase {
  Database db;
  Bytes people, marriages;  // the files as putting the new versions in place at once leaves them
};

WaitingCase waitingCase() {
  WaitingCase c{
      databaseOf(kIndividuals, kMarriages, {{'I', 1, 0, 1}, {'I', 3, 7, 2}, {'M', 2, 1, 1}}, {}),
      {},
      {}};
  Session s;
  startSession(s, kMemProgram, kNames, c.db);
  decide(s, {1, 0});
  decide(s, {2, 4});
  const AppliedChanges applied =
      applyChanges(s.changes, s.table, s.files, s.individualCount, s.marriageCount);
  EXPECT_FALSE(applied.pending);
  endSession(s);
  c.people = readFileBytes(s.dir + "INDIV2.DAT");
  c.marriages = readFileBytes(s.dir + "MARR2.DAT");
  return c;
}

TEST(ApplyChangesPutInPlaceLater, TheNewVersionsWaitBesideTheFilesUntilPutInPlace) {
  const WaitingCase c = waitingCase();
  Session s;
  startSession(s, kMemProgram, kNames, c.db);
  const Bytes oldPeople = readFileBytes(s.dir + "INDIV2.DAT");
  const Bytes oldMarriages = readFileBytes(s.dir + "MARR2.DAT");
  ASSERT_NE(oldPeople, c.people);
  ASSERT_NE(oldMarriages, c.marriages);
  decide(s, {1, 0});
  decide(s, {2, 4});
  AppliedChanges applied = applyChanges(s.changes, s.table, s.files, s.individualCount,
                                        s.marriageCount, PutInPlace::later);
  EXPECT_TRUE(applied.pending);
  EXPECT_EQ(readFileBytes(s.dir + "INDIV2.DAT"), oldPeople);
  EXPECT_EQ(readFileBytes(s.dir + "MARR2.DAT"), oldMarriages);
  EXPECT_EQ(readFileBytes(s.dir + "INDIV2.TMP"), c.people);
  EXPECT_EQ(readFileBytes(s.dir + "MARR2.TMP"), c.marriages);
  putChangesInPlace(applied, s.files);
  EXPECT_FALSE(applied.pending);
  putChangesInPlace(applied, s.files);  // nothing more
  endSession(s);
  EXPECT_EQ(readFileBytes(s.dir + "INDIV2.DAT"), c.people);
  EXPECT_EQ(readFileBytes(s.dir + "MARR2.DAT"), c.marriages);
  EXPECT_FALSE(pathExists(s.dir + "INDIV2.TMP"));
  EXPECT_FALSE(pathExists(s.dir + "MARR2.TMP"));
}

TEST(ApplyChangesPutInPlaceLater, AStopSignalWhileTheyWaitDropsThem) {
  const WaitingCase c = waitingCase();
  // The stop is noted in a process of its own, as it cannot be taken back;
  // where that process runs the test again from its start (Windows), it
  // finds the folder to report to in the environment.
  static std::string folderSetting;
  const char* given = std::getenv("MENDER_TEST_REPORT_FOLDER");
  const std::string dir = given != nullptr ? std::string(given) : scratchDir();
  folderSetting = "MENDER_TEST_REPORT_FOLDER=" + dir;
  putenv(folderSetting.data());
  EXPECT_EXIT(
      {
        Session s;
        startSession(s, kMemProgram, kNames, c.db);
        writeFileBytes(dir + "INDIV2.OLD", readFileBytes(s.dir + "INDIV2.DAT"));
        writeFileBytes(dir + "MARR2.OLD", readFileBytes(s.dir + "MARR2.DAT"));
        decide(s, {1, 0});
        decide(s, {2, 4});
        AppliedChanges applied = applyChanges(s.changes, s.table, s.files, s.individualCount,
                                              s.marriageCount, PutInPlace::later);
        noteStopRequest();
        std::string report;
        try {
          stopIfSignalled(applied, s.files);
        } catch (const RunFailure& failure) {
          report = failure.text;
        }
        writeFileBytes(dir + "report", Bytes(report.begin(), report.end()));
        writeFileBytes(dir + "INDIV2.DAT", readFileBytes(s.dir + "INDIV2.DAT"));
        writeFileBytes(dir + "MARR2.DAT", readFileBytes(s.dir + "MARR2.DAT"));
        std::exit(pathExists(s.dir + "INDIV2.TMP") || pathExists(s.dir + "MARR2.TMP") ? 2 : 0);
      },
      testing::ExitedWithCode(0), "");
  const Bytes report = readFileBytes(dir + "report");
  EXPECT_EQ(std::string(report.begin(), report.end()), "Stopped by a signal: no file was changed");
  EXPECT_EQ(readFileBytes(dir + "INDIV2.DAT"), readFileBytes(dir + "INDIV2.OLD"));
  EXPECT_EQ(readFileBytes(dir + "MARR2.DAT"), readFileBytes(dir + "MARR2.OLD"));
  EXPECT_NE(readFileBytes(dir + "INDIV2.DAT"), c.people) << "the decisions change individuals";
}

}  // namespace
