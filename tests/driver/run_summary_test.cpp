// The summary a run prints on stdout, for both programs: its figures against
// the files a run leaves, the abort, --quiet, a summary that stays out of
// the screen log, a stop by a signal, and after every failing file operation
// of a run the changed files it names against the files as they are.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

#include "datafiles/data_files.h"
#include "platform/signals.h"
#include "tests/support/file_faults.h"
#include "tests/test_support.h"

namespace {

// Sorted: Adams(5) Brown(4) Jones(2) Smith Smith (1 and 3 in either order).
void writeFixture(const std::string& dir) {
  // References are 1-based positions in this list, not in the sorted order: 1 is SMITH, 3 is
  // smith, 4 is BROWN. Reordering the list changes the meaning of every reference below.
  writeNameFile(dir, std::vector<std::string>{"SMITH", "Jones", "smith", "BROWN", "adams"});
  std::vector<IndividualRecord> people(3, blankIndividual());
  // Both Smiths are referred to, so the merge has references to change whichever of the two sorts
  // second. How many slots change depends on that order, which is why the first test counts them
  // from the files instead of expecting fixed numbers.
  people[0].nameRefs[0] = 1;
  people[0].nameRefs[1] = 3;
  people[0].groups[2].refs[1] = 3;
  people[1].nameRefs[0] = 2;
  people[1].shortGroups[1].ref = 4;
  people[2].nameRefs[0] = 1;
  people[2].status = 'D';
  writeIndividuals(dir, people);
  std::vector<MarriageRecord> marriages(2, blankMarriage());
  marriages[0].group.refs[0] = 3;
  marriages[0].shortGroup.ref = 4;
  marriages[1].group.refs[1] = 5;
  writeMarriages(dir, marriages);
}

// Delete Brown, F2 on the second Smith, give Adams the text ADAMS in place.
const char* kKeys = "F1 Down Ctrl+F10 End Down Down Down Down F2 Home Enter \"ADAMS\" Enter Esc";

// The parameter points to the constants of one program. Tests that start a child process turn it
// into an executable path with programExe, and the others run the same program inside the test
// process.
class RunSummary : public testing::TestWithParam<const ProgramConstants*> {};

TEST_P(RunSummary, TheFiguresMatchTheFiles) {
  std::string dir = scratchDir();
  writeFixture(dir);
  // Must be read before the run, which replaces the data files in this same folder.
  const DataFileBytes before = dataFilesOf(dir);
  const std::string keys = scratchDir() + "keys";
  writeFileBytes(keys, Bytes(kKeys, kKeys + std::strlen(kKeys)));
  std::string out, err;
  ASSERT_EQ(runChild(programExe(*GetParam()), {"--keys", keys, dir}, &err, &out), 0) << err;
  const DataFileBytes after = dataFilesOf(dir);
  // Without these two checks, a run that changed nothing and reported 0 references would agree
  // with a count of 0 differing slots and pass.
  ASSERT_NE(after.individuals, before.individuals);
  ASSERT_NE(after.marriages, before.marriages);
  const std::string expected =
      // SMITH, smith, BROWN and adams are recapitalised; Jones stays.
      "5 names: 4 names recapitalised, 1 deletion, 1 merge, 1 name changed in place.\n"
      "References changed: " +
      std::to_string(differingIndividualSlots(before.individuals, after.individuals)) +
      " in INDIV2.DAT, " +
      std::to_string(differingMarriageSlots(before.marriages, after.marriages)) +
      " in MARR2.DAT. NAME2.DAT was replaced.\n";
  EXPECT_EQ(out, expected);
  EXPECT_EQ(err, "");
  EXPECT_NE(after.names, before.names);
}

TEST_P(RunSummary, AbortQuietAndTheScreenLog) {
  const std::string exe = programExe(*GetParam());
  struct Case {
    const char* label;
    const char* keys;
    std::vector<std::string> options;
    const char* out;
  } cases[] = {
      {"an abort at the warning screen", "Esc", {}, "Nothing was changed.\n"},
      {"--quiet after an abort", "Esc", {"--quiet"}, ""},
      {"--quiet after a complete run", kKeys, {"--quiet"}, ""},
      {"--quiet after a failure", "F1 Esc", {"--quiet", "--", "no such folder"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string dir = scratchDir(), keys = scratchDir() + "keys";
    writeFixture(dir);
    writeFileBytes(keys, Bytes(c.keys, c.keys + std::strlen(c.keys)));
    std::vector<std::string> args = {"--keys", keys};
    args.insert(args.end(), c.options.begin(), c.options.end());
    // The row with the missing folder already carries it as its last option, so the fixture folder
    // is added only to the other rows. The empty() test has to come first, since back() on an
    // empty vector is undefined.
    if (c.options.empty() || c.options.back() != "no such folder") args.push_back(dir);
    std::string out;
    runChild(exe, args, nullptr, &out);
    EXPECT_EQ(out, c.out);
  }
  // The summary is not part of what the screen showed.
  std::string dir = scratchDir(), log = scratchDir() + "screen.log";
  writeFixture(dir);
  beginStdoutCapture();
  int status = runInProcess(*GetParam(), dir, kKeys, log);
  std::string out = endStdoutCapture();
  EXPECT_EQ(status, 0);
  // Shows that the summary was really printed in this run. Otherwise its absence from the screen
  // log would prove nothing.
  EXPECT_NE(out.find("NAME2.DAT was replaced"), std::string::npos) << out;
  Bytes screens = readFileBytes(log);
  EXPECT_EQ(std::string(screens.begin(), screens.end()).find("replaced"), std::string::npos);
}

// Whether the summary says `file` was changed (or, for NAME2.DAT, replaced).
bool toldChanged(const std::string& out, const std::string& file) {
  // This sentence has to be dealt with first: it contains "MARR2.DAT was changed", which the
  // search below would take for a yes. It says nothing about NAME2.DAT, which is therefore let
  // through.
  if (out.find("neither INDIV2.DAT nor MARR2.DAT was changed") != std::string::npos &&
      file != "NAME2.DAT")
    return false;
  // A plain search is enough, as "NAME2.DAT was not replaced" does not contain the text looked
  // for.
  if (file == "NAME2.DAT") return out.find("NAME2.DAT was replaced") != std::string::npos;
  // "FILE was changed", "FILE were changed" or "FILE and OTHER.DAT were changed".
  for (std::size_t at = out.find(file); at != std::string::npos; at = out.find(file, at + 1)) {
    std::string_view rest = std::string_view(out).substr(at + file.size());
    if (rest.starts_with(" and ")) {
      // Skips the second file of a pair. For INDIV2.DAT in "INDIV2.DAT and MARR2.DAT were
      // changed", rest is " and MARR2.DAT were changed". The name starts at 5, end stops at 10
      // before ".DAT", and the text from 14 on is " were changed".
      std::size_t end = 5;
      while (end < rest.size() && (std::isupper(static_cast<unsigned char>(rest[end])) ||
                                   std::isdigit(static_cast<unsigned char>(rest[end]))))
        ++end;
      if (end == 5 || !rest.substr(end).starts_with(".DAT")) continue;
      rest = rest.substr(end + 4);
    }
    // In "INDIV2.DAT was changed, MARR2.DAT was not", the text after MARR2.DAT starts with " was
    // not", so that file counts as unchanged.
    if (rest.starts_with(" was changed") || rest.starts_with(" were changed")) return true;
  }
  return false;
}

TEST_P(RunSummary, AfterEachFailingOperationTheChangedFilesAreTheOnesNamed) {
  std::string reference = scratchDir();
  writeFixture(reference);
  const DataFileBytes before = dataFilesOf(reference);
  std::int64_t start = fileOperationCount();
  beginStdoutCapture();
  int status = runInProcess(*GetParam(), reference, kKeys);
  endStdoutCapture();
  ASSERT_EQ(status, 0);
  // The operations of one undisturbed run bound the loop below, so each of them is made to fail
  // once. The difference is taken because earlier work in this process has already raised the
  // counter.
  const std::int64_t operations = fileOperationCount() - start;
  int changedIndividuals = 0;
  for (std::int64_t n = 1; n <= operations; ++n) {
    SCOPED_TRACE("failure at operation " + std::to_string(n));
    std::string dir = scratchDir();
    writeFixture(dir);
    beginStdoutCapture();
    status = runInProcessWithFault(*GetParam(), dir, kKeys, n, false);
    std::string out = endStdoutCapture();
    ASSERT_EQ(status, 1);
    // rfind from position 0 can match only at the start, so this is a test for the prefix.
    ASSERT_EQ(out.rfind("The run failed: ", 0), 0u) << out;
    const DataFileBytes now = dataFilesOf(dir);
    // Comparing two truth values catches both errors: a change that is told but was not made, and
    // one that was made but is not told.
    EXPECT_EQ(toldChanged(out, "INDIV2.DAT"), now.individuals != before.individuals) << out;
    EXPECT_EQ(toldChanged(out, "MARR2.DAT"), now.marriages != before.marriages) << out;
    EXPECT_EQ(toldChanged(out, "NAME2.DAT"), now.names != before.names) << out;
    changedIndividuals += now.individuals != before.individuals;
  }
  // If every failure came before the first change, all the comparisons above would be of false
  // with false. At least one failure must leave INDIV2.DAT changed.
  EXPECT_GT(changedIndividuals, 0) << "some failures come after the change application";
}

TEST_P(RunSummary, AStopBySignalTellsTheFilesAsTheyAre) {
  std::string dir = scratchDir();
  writeFixture(dir);
  const DataFileBytes before = dataFilesOf(dir);
  const std::string outPath = scratchDir() + "out";
  // The stop request is noted in the child only, so it cannot end the runs of later tests in this
  // process.
  pid_t child = fork();
  if (child == 0) {
    // A stop noted before the run: the first key the run waits for ends it.
    if (!std::freopen(outPath.c_str(), "w", stdout)) _exit(99);
    noteStopRequest();
    int status = runInProcess(*GetParam(), dir, kKeys);
    // _exit does not flush stdio buffers, so without this the summary could be missing from the
    // file.
    std::fflush(stdout);
    _exit(status);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // The stop must lead to an ordinary exit with status 1, not to the death of the process by a
  // signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const Bytes out = readFileBytes(outPath);
  EXPECT_EQ(std::string(out.begin(), out.end()),
            "The run was stopped: neither INDIV2.DAT nor MARR2.DAT was changed, NAME2.DAT was not "
            "replaced.\n");
  const DataFileBytes now = dataFilesOf(dir);
  EXPECT_EQ(now.names, before.names);
  EXPECT_EQ(now.individuals, before.individuals);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, RunSummary, testing::Values(&kMemProgram, &kDiskProgram),
                         programParamName);

}  // namespace
