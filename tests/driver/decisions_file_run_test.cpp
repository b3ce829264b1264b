// Whole runs with a decisions file and a report, for both programs: the
// file's decisions give the files the same decisions made with keys give,
// F9 takes them back one by one, a report applied as a decisions file to the
// database as it was gives the same files, and a bad file or report path
// ends the run with every data file as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/test_support.h"

namespace {

void expectSameFiles(const std::string& a, const std::string& b) {
  const DataFileBytes x = dataFilesOf(a), y = dataFilesOf(b);
  EXPECT_EQ(x.names, y.names) << "NAME2.DAT";
  EXPECT_EQ(x.individuals, y.individuals) << "INDIV2.DAT";
  EXPECT_EQ(x.marriages, y.marriages) << "MARR2.DAT";
}

std::string fixtureDir() {
  const std::string dir = scratchDir();
  writeFiveNameDatabase(dir);
  return dir;
}

std::string writeText(const std::string& text) {
  const std::string path = scratchDir() + "decisions.csv";
  writeFileBytes(path, Bytes(text.begin(), text.end()));
  return path;
}

// Delete Jones(4), merge Smyth into Smith by typing "smith", give Brown the
// text BROWNE in place; and the same as a decisions file.
const char* kKeys =
    "F1 Down Down Ctrl+F10 Down Down Enter \"smith\" Enter Home Enter \"BROWNE\" Enter Esc";
const char* kFile =
    "number,name,decision\r\n4,Jones,delete\r\n3,Smyth,merge smith\r\n5,Brown,rename BROWNE\r\n";

class DecisionsFileRun : public testing::TestWithParam<const ProgramConstants*> {};

TEST_P(DecisionsFileRun, AFileDecidesAsTheKeysDo) {
  const std::string byKeys = fixtureDir(), byFile = fixtureDir();
  ASSERT_EQ(runInProcess(*GetParam(), byKeys, kKeys), 0);
  ASSERT_EQ(
      runInProcessWithOptions(*GetParam(), byFile, "F1 Esc", {"--decisions", writeText(kFile)}), 0);
  expectSameFiles(byKeys, byFile);
  EXPECT_NE(dataFilesOf(byKeys).individuals, dataFilesOf(fixtureDir()).individuals);
}

TEST_P(DecisionsFileRun, F9TakesBackTheFilesDecisionsOneByOne) {
  struct Case {
    const char* keysAfterFile;
    const char* sameKeys;
  };
  const std::vector<Case> cases = {
      {"F1 F9 Esc", "F1 Down Down Ctrl+F10 Down Down Enter \"smith\" Enter Esc"},
      {"F1 F9 F9 Esc", "F1 Down Down Ctrl+F10 Esc"},
      {"F1 F9 F9 F9 Esc", "F1 Esc"},
      {"F1 F9 F9 F9 F9 Esc", "F1 Esc"},
      {"F1 F9 Down Ctrl+F10 Esc",
       "F1 Down Down Ctrl+F10 Down Down Enter \"smith\" Enter Home "
       "Down Ctrl+F10 Esc"}};
  const std::string file = writeText(kFile);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keysAfterFile);
    const std::string byKeys = fixtureDir(), byFile = fixtureDir();
    ASSERT_EQ(runInProcess(*GetParam(), byKeys, c.sameKeys), 0);
    ASSERT_EQ(runInProcessWithOptions(*GetParam(), byFile, c.keysAfterFile, {"--decisions", file}),
              0);
    expectSameFiles(byKeys, byFile);
  }
}

TEST_P(DecisionsFileRun, AReportAppliedToTheOldFilesGivesTheSameFiles) {
  // A deletion, an F2 group (Jones into Jones), a merge and a change in
  // place; the report lists each merged name of the group.
  const std::string reviewed = fixtureDir(), replayed = fixtureDir();
  const std::string report = scratchDir() + "report.csv";
  ASSERT_EQ(runInProcessWithOptions(*GetParam(), reviewed,
                                    "F1 Down F2 Home Ctrl+F10 Down Down Down Down Enter \"smith\" "
                                    "Enter Up Enter \"Smithe\" Enter Esc",
                                    {"--report", report}),
            0);
  const Bytes text = readFileBytes(report);
  EXPECT_EQ(std::string(text.begin(), text.end()),
            "number,name,decision,references\r\n4,Jones,merge 2,2\r\n5,Brown,delete,1\r\n"
            "3,Smyth,merge 1,3\r\n1,Smith,rename Smithe,1\r\n");
  ASSERT_EQ(runInProcessWithOptions(*GetParam(), replayed, "F1 Esc", {"--decisions", report}), 0);
  expectSameFiles(reviewed, replayed);
  // A review without decisions reports none; tab-separated by its name.
  const std::string tsv = scratchDir() + "REPORT.TSV";
  ASSERT_EQ(runInProcessWithOptions(*GetParam(), fixtureDir(), "F1 Esc", {"--report", tsv}), 0);
  const Bytes empty = readFileBytes(tsv);
  EXPECT_EQ(std::string(empty.begin(), empty.end()), "number\tname\tdecision\treferences\n");
}

TEST_P(DecisionsFileRun, ABadFileEndsTheRunBeforeTheReviewWithEveryErrorListed) {
  const std::string dir = fixtureDir();
  const std::string file =
      writeText("number,decision\n4,delete\n9,delete\n4,merge 1\n2,\"merge 1\n3,merge jones\n");
  const std::string keys = scratchDir() + "keys";
  writeFileBytes(keys, Bytes{'F', '1', ' ', 'E', 's', 'c'});
  std::string errors;
  EXPECT_EQ(runChild(programExe(*GetParam()), {"--keys", keys, "--decisions", file, dir}, &errors),
            1);
  for (const std::string& line :
       {std::string("Error in the decisions file"), file + ":3: number \"9\"",
        file + ":4: name 4 has a decision on line 2 already", file + ":5: a quote is left open",
        file + ":6: merge \"jones\": several names have that text (2, 4)"})
    EXPECT_NE(errors.find(line), std::string::npos) << line << "\n" << errors;
  // The data files as they were; only work files of the run may be left.
  const DataFileBytes now = dataFilesOf(dir);
  const std::string fresh = fixtureDir();
  EXPECT_EQ(now.names, dataFilesOf(fresh).names);
  EXPECT_EQ(now.individuals, dataFilesOf(fresh).individuals);
  EXPECT_EQ(now.marriages, dataFilesOf(fresh).marriages);
  EXPECT_FALSE(pathExists(dir + "CHANGES.LST"));
}

TEST_P(DecisionsFileRun, UsageErrorsAndAReportOverADataFileAreRefused) {
  const std::string dir = fixtureDir();
  const std::string file = writeText(kFile);
  std::string errors;
  EXPECT_EQ(
      runChild(programExe(*GetParam()), {"--decisions", file, "--merge-duplicates", dir}, &errors),
      2);
  EXPECT_EQ(runChild(programExe(*GetParam()), {"--decisions", dir + "missing.csv", dir}, &errors),
            2);
  EXPECT_NE(errors.find("cannot read the decisions file"), std::string::npos) << errors;
  for (const char* name : {"name2.dat", "INDIV2.DAT", "changes.lst"}) {
    SCOPED_TRACE(name);
    const std::string before = directoryState(dir);
    // A report onto a file of the run is a usage error, like a screen log.
    EXPECT_EQ(runInProcessWithOptions(*GetParam(), dir, kKeys, {"--report", dir + name}), 2);
    EXPECT_EQ(before, directoryState(dir));
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, DecisionsFileRun,
                         ::testing::Values(&kMemProgram, &kDiskProgram), programParamName);

}  // namespace
