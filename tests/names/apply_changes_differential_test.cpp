// The one-pass change application against the record-by-record reference:
// on many generated databases and change lists (chains in both orders, names
// acted on two and three times, deleted records, repeated slots, expected
// counts that are never met) both must leave every byte of INDIV2.DAT and
// MARR2.DAT, every count and the screen the same; the one-pass routine's
// figures of changed references must match the files.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "datafiles/change_list.h"
#include "driver/phases.h"
#include "names/apply_changes.h"
#include "names/name_table.h"
#include "names/reference_count.h"
#include "platform/console.h"
#include "tests/support/apply_changes_literal.h"
#include "tests/test_support.h"

namespace {

struct Scenario {
  int names, individuals, marriages, decisions;
  std::uint32_t seed;
  int late = 0;  // records before this one, in either file, hold no references
};

// A database where few names are referenced often, with deleted records and
// repeated slots.
void writeDatabase(const std::string& dir, const Scenario& s) {
  std::mt19937 random(s.seed);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::vector<std::string> names;
  for (int k = 1; k <= s.names; ++k)
    names.push_back(std::string("N").append(std::to_string(pick(s.names / 2 + 1))));
  writeNameFile(dir, names);
  auto reference = [&]() -> std::int16_t {
    int r = pick(100);
    if (r < 40) return 0;
    if (r < 43) return static_cast<std::int16_t>(-pick(5) - 1);
    if (r < 45) return static_cast<std::int16_t>(s.names + 1 + pick(3));
    if (r < 75) return static_cast<std::int16_t>(1 + pick(std::min(s.names, 4)));
    return static_cast<std::int16_t>(1 + pick(s.names));
  };
  std::vector<IndividualRecord> people(static_cast<std::size_t>(s.individuals), blankIndividual());
  for (auto& person : people) {
    const bool early = &person - people.data() + 1 < s.late;
    for (std::int16_t* slot : individualSlots(person)) *slot = early ? 0 : reference();
    if (pick(10) == 0) *individualSlots(person)[5] = *individualSlots(person)[0];
    person.status = pick(8) == 0 ? 'D' : (pick(8) == 0 ? 'd' : ' ');
  }
  writeIndividuals(dir, people);
  std::vector<MarriageRecord> marriages(static_cast<std::size_t>(s.marriages), blankMarriage());
  for (auto& marriage : marriages) {
    const bool early = &marriage - marriages.data() + 1 < s.late;
    for (std::int16_t* slot : marriageSlots(marriage)) *slot = early ? 0 : reference();
    marriage.status = pick(8) == 0 ? 'D' : ' ';
  }
  writeMarriages(dir, marriages);
}

struct Outcome {
  Bytes individuals, marriages;
  std::vector<std::int32_t> counts;
  ConsoleState screen;
  Bytes oldIndividuals, oldMarriages;
  AppliedChanges applied;  // the one-pass routine's figures
};

// Name 1's only reference sits in marriage `where` (0: none) of four; the
// last decision deletes name 1, so the reference's last marriage pass stops
// right after it.
void writeOneReference(const std::string& dir, int where) {
  writeNameFile(dir, std::vector<std::string>{"Alpha", "Beta", "Gamma"});
  std::vector<IndividualRecord> people(2, blankIndividual());
  people[0].nameRefs[0] = 2;
  writeIndividuals(dir, people);
  std::vector<MarriageRecord> marriages(4, blankMarriage());
  if (where > 0) marriages[static_cast<std::size_t>(where - 1)].group.refs[2] = 1;
  writeMarriages(dir, marriages);
}

Outcome run(const ProgramConstants& program, const Scenario& s, bool literal,
            int oneReference = -1) {
  std::string dir = scratchDir();
  if (oneReference >= 0)
    writeOneReference(dir, oneReference);
  else
    writeDatabase(dir, s);
  resetConsole();
  Outcome outcome;
  outcome.oldIndividuals = readFileBytes(dir + "INDIV2.DAT");
  outcome.oldMarriages = readFileBytes(dir + "MARR2.DAT");
  NameTable table;
  DataFileSet files;
  std::int16_t individuals = 0, marriages = 0;
  const DataFolder folder = settleDataDirectory(dir, dir, FolderUse::look);
  gatherNames(program, folder, TableUse::run, CapitalsMode::all, files, table, individuals,
              marriages);
  ChangeList changes;
  openChangeList(changes, folder);
  std::mt19937 random(s.seed * 7 + 1);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::vector<std::int16_t> acted;
  if (oneReference >= 0) {
    appendChange(changes, changeSourceOf(table, 2), 0);  // Beta, referenced once
    markActedOn(table, 2);
    appendChange(changes, changeSourceOf(table, 1), 0);  // Alpha
    markActedOn(table, 1);
  }
  for (int d = 0; d < s.decisions; ++d) {
    std::int16_t position;
    if (!acted.empty() && pick(3) == 0)
      position = acted[static_cast<std::size_t>(pick(static_cast<int>(acted.size())))];
    else
      position = static_cast<std::int16_t>(1 + pick(s.names));
    acted.push_back(position);
    std::int16_t target = pick(3) == 0 ? 0 : static_cast<std::int16_t>(1 + pick(s.names));
    // Chains: often merge into a name that was or will be acted on itself.
    if (pick(2) == 0 && acted.size() > 1)
      target =
          fetchEntry(table, acted[static_cast<std::size_t>(pick(static_cast<int>(acted.size())))])
              .number;
    appendChange(changes, changeSourceOf(table, position), target);
    markActedOn(table, position);
  }
  if (literal)
    applyChangesLiteral(changes, table, files, individuals, marriages);
  else
    outcome.applied = applyChanges(changes, table, files, individuals, marriages);
  outcome.counts = table.counts;
  closeNameTable(table);
  closeDataFiles(files);
  outcome.individuals = readFileBytes(dir + "INDIV2.DAT");
  outcome.marriages = readFileBytes(dir + "MARR2.DAT");
  outcome.screen = consoleState();
  return outcome;
}

void expectSameScreen(const ConsoleState& a, const ConsoleState& b) {
  for (int r = 0; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenColumns; ++c) {
      ASSERT_EQ(a.cells[r][c].character, b.cells[r][c].character)
          << "row " << r + 1 << " col " << c + 1;
      ASSERT_EQ(a.cells[r][c].attribute, b.cells[r][c].attribute)
          << "row " << r + 1 << " col " << c + 1;
    }
  EXPECT_EQ(a.row, b.row);
  EXPECT_EQ(a.column, b.column);
  EXPECT_EQ(a.foreground, b.foreground);
  EXPECT_EQ(a.background, b.background);
}

class ApplyChangesDifferential : public testing::TestWithParam<const ProgramConstants*> {};

TEST_P(ApplyChangesDifferential, OnePassEqualsTheReferenceByteForByte) {
  std::vector<Scenario> scenarios;
  for (std::uint32_t seed = 1; seed <= 40; ++seed)
    scenarios.push_back({static_cast<int>(5 + seed % 30), static_cast<int>(seed * 3 % 60),
                         static_cast<int>(seed * 5 % 25), static_cast<int>(seed % 12), seed});
  scenarios.push_back({10, 0, 0, 5, 99});     // no records at all
  scenarios.push_back({10, 30, 0, 8, 100});   // no marriages
  scenarios.push_back({10, 0, 30, 8, 101});   // no individuals
  scenarios.push_back({3, 50, 50, 30, 102});  // few names, many decisions
  scenarios.push_back({200, 300, 200, 60, 103});
  // Files of several blocks of records, with the first change late in them.
  scenarios.push_back({300, 1600, 4000, 12, 104});
  scenarios.push_back({500, 1500, 2400, 3, 105});
  scenarios.push_back({2000, 2000, 5000, 2, 106});
  scenarios.push_back({300, 2600, 5000, 6, 107, 2400});
  // Several blocks of whole pages: the first change in the second block, and
  // in the first, with walks ending inside a later block.
  scenarios.push_back({300, 7000, 21000, 3, 108, 3100});
  scenarios.push_back({2000, 6500, 22000, 2, 109});
  for (std::uint32_t seed = 200; seed < 230; ++seed)  // chains over few names
    scenarios.push_back({6, 40, 30, 25, seed});
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE("seed " + std::to_string(s.seed));
    Outcome reference = run(*GetParam(), s, true);
    Outcome fast = run(*GetParam(), s, false);
    ASSERT_EQ(fast.individuals, reference.individuals);
    ASSERT_EQ(fast.marriages, reference.marriages);
    ASSERT_EQ(fast.counts, reference.counts);
    expectSameScreen(fast.screen, reference.screen);
    EXPECT_EQ(fast.applied.individualReferences,
              differingIndividualSlots(fast.oldIndividuals, fast.individuals));
    EXPECT_EQ(fast.applied.marriageReferences,
              differingMarriageSlots(fast.oldMarriages, fast.marriages));
  }
}

TEST_P(ApplyChangesDifferential, TheScreenEndsWhereTheReferencesLastPassStopped) {
  // The last pass stops at marriage 1 (no reference), 2, 4, or runs to the end.
  for (int where : {0, 1, 3, 4}) {
    SCOPED_TRACE("reference in marriage " + std::to_string(where));
    Scenario none{3, 2, 4, 0, 1};
    Outcome reference = run(*GetParam(), none, true, where);
    Outcome fast = run(*GetParam(), none, false, where);
    EXPECT_EQ(fast.marriages, reference.marriages);
    expectSameScreen(fast.screen, reference.screen);
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ApplyChangesDifferential,
                         testing::Values(&kMemProgram, &kDiskProgram), programParamName);

}  // namespace
