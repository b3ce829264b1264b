// Whole runs with --merge-duplicates, for both programs: on a generated
// sample database the result files equal, byte for byte, those of a run in
// which the same merges are made by hand with F2, one group after the other,
// and the summary's figures match the files.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "datafiles/data_files.h"
#include "driver/phases.h"
#include "names/name_table.h"
#include "tests/test_support.h"
#include "tools/sampledb.h"

namespace {

void writeSample(const std::string& dir) {
  SampleOptions options;
  options.names = 1500;
  options.individuals = 2500;
  options.marriages = 800;
  options.seed = 12;
  makeSampleDatabase(options, dir);
}

// The groups of texts equal but for letter case and the positions F2 is
// pressed on by hand: the review's table of `dir` is gathered here, reading
// only, as the run gathers it, and in each group, taken in the order of
// their first members, the member with the most references (of them, the
// one with the lowest NameNumber) is chosen.
struct Groups {
  std::vector<int> chosen;  // one position a group
  int merged = 0;           // names merged into them
  int names = 0;
  int recapitalised = 0;
};

Groups duplicateGroups(const ProgramConstants& program, const std::string& dir) {
  NameTable table;
  DataFileSet files;
  std::int16_t individualCount = 0, marriageCount = 0;
  const DataFolder folder = settleDataDirectory(dir, dir, FolderUse::look);
  gatherNames(program, folder, TableUse::readOnly, CapitalsMode::uniform, files, table,
              individualCount, marriageCount);
  std::map<std::string, std::vector<int>> members;
  std::vector<std::string> order;
  std::vector<std::int32_t> counts(static_cast<std::size_t>(table.size) + 1);
  std::vector<std::int16_t> numbers(static_cast<std::size_t>(table.size) + 1);
  for (int p = 1; p <= table.size; ++p) {
    NameEntry entry = fetchEntry(table, static_cast<std::int16_t>(p));
    counts[static_cast<std::size_t>(p)] = entry.count;
    numbers[static_cast<std::size_t>(p)] = entry.number;
    std::string key = entry.name;
    for (char& c : key)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (members[key].empty()) order.push_back(key);
    members[key].push_back(p);
  }
  Groups groups;
  groups.names = table.size;
  groups.recapitalised = table.recapitalised;
  closeNameTable(table);
  closeDataFiles(files);
  for (const std::string& text : order) {
    const std::vector<int>& group = members[text];
    if (group.size() < 2) continue;
    int best = group[0];
    for (int p : group) {
      const auto at = static_cast<std::size_t>(p), of = static_cast<std::size_t>(best);
      if (counts[at] > counts[of] || (counts[at] == counts[of] && numbers[at] < numbers[of]))
        best = p;
    }
    groups.chosen.push_back(best);
    groups.merged += static_cast<int>(group.size()) - 1;
  }
  return groups;
}

// Keys that move the highlight to `position` from anywhere and press F2.
std::string f2At(int position) {
  std::string keys = " Home";
  for (int k = 0; k < (position - 1) / 80; ++k) keys += " PageDown";
  for (int k = 0; k < (position - 1) % 80; ++k) keys += " Down";
  return keys + " F2";
}

class MergeDuplicatesRun : public testing::TestWithParam<const ProgramConstants*> {};

TEST_P(MergeDuplicatesRun, EqualsTheSameMergesMadeWithF2) {
  const ProgramConstants& program = *GetParam();
  std::string automatic = scratchDir(), byHand = scratchDir();
  writeSample(automatic);
  writeSample(byHand);
  const Bytes oldPeople = readFileBytes(automatic + fileNames::individuals);
  const Bytes oldMarriages = readFileBytes(automatic + fileNames::marriages);

  const Groups groups = duplicateGroups(program, byHand);
  ASSERT_GT(groups.chosen.size(), 20u) << "the sample should hold many equal spellings";
  std::string keys = "F1";
  for (int position : groups.chosen) keys += f2At(position);
  keys += " Esc";

  beginStdoutCapture();
  int status = runInProcessWithOptions(program, automatic, "F1 Esc", {"--merge-duplicates"});
  const std::string summary = endStdoutCapture();
  ASSERT_EQ(status, 0);
  ASSERT_EQ(runInProcess(program, byHand, keys), 0);
  for (const char* file : {fileNames::names, fileNames::individuals, fileNames::marriages})
    EXPECT_EQ(readFileBytes(automatic + file), readFileBytes(byHand + file)) << file;
  EXPECT_EQ(directoryListing(automatic), directoryListing(byHand));
  EXPECT_NE(readFileBytes(automatic + fileNames::individuals), oldPeople);
  EXPECT_NE(readFileBytes(automatic + fileNames::marriages), oldMarriages);
  EXPECT_EQ(summary, std::to_string(groups.names) +
                         " names: " + std::to_string(groups.recapitalised) +
                         " names recapitalised, 0 deletions, " + std::to_string(groups.merged) +
                         " merges, 0 names changed in place.\nReferences changed: " +
                         std::to_string(differingIndividualSlots(
                             oldPeople, readFileBytes(automatic + fileNames::individuals))) +
                         " in INDIV2.DAT, " +
                         std::to_string(differingMarriageSlots(
                             oldMarriages, readFileBytes(automatic + fileNames::marriages))) +
                         " in MARR2.DAT. NAME2.DAT was replaced.\n");
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, MergeDuplicatesRun,
                         testing::Values(&kMemProgram, &kDiskProgram), programParamName);

}  // namespace
