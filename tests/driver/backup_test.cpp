// The backup of --backup DIR, for both programs: copies that give back the
// original bytes when restored over a run's results, in a folder made with
// the folders above it; refusals when the folder holds one of the three
// files; and failures and crashes at each file operation of the backup, after
// which the data directory is untouched and the folder holds no copy that is
// not whole.
#include "driver/backup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "datafiles/data_files.h"
#include "platform/files.h"
#include "platform/run_end.h"
#include "tests/support/file_faults.h"
#include "tests/test_support.h"

namespace {

const char* const kDataFiles[] = {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT"};

// Names are referred to by number, counted from 1: 3 is "smith" and 4 is "BROWN". Both numbers
// occur in the individuals and in the marriages, so the merge and the deletion in kKeys reach both
// files.
void writeFixture(const std::string& dir) {
  writeNameFile(dir, std::vector<std::string>{"SMITH", "Jones", "smith", "BROWN", "adams"});
  std::vector<IndividualRecord> people(3, blankIndividual());
  people[0].nameRefs[0] = 1;
  people[0].nameRefs[1] = 3;
  people[1].nameRefs[0] = 2;
  people[1].shortGroups[1].ref = 4;
  people[2].groups[0].refs[0] = 3;
  writeIndividuals(dir, people);
  std::vector<MarriageRecord> marriages(2, blankMarriage());
  marriages[0].group.refs[0] = 3;
  marriages[0].shortGroup.ref = 4;
  writeMarriages(dir, marriages);
}

// Delete Brown and merge the Smiths: every data file changes.
const char* kKeys = "F1 Down Ctrl+F10 End F2 Esc";

// `files` runs parallel to kDataFiles, while `listing` holds every name in the folder, so a stray
// extra file is noticed as well as a changed one.
struct Snapshot {
  std::vector<std::string> listing;
  std::vector<Bytes> files;
};

Snapshot snapshotOf(const std::string& dir) {
  Snapshot s{directoryListing(dir), {}};
  for (const char* name : kDataFiles) s.files.push_back(readFileBytes(dir + name));
  return s;
}

void expectUntouched(const std::string& dir, const Snapshot& before) {
  Snapshot now = snapshotOf(dir);
  EXPECT_EQ(now.listing, before.listing) << "no file made or removed in " << dir;
  for (std::size_t k = 0; k < now.files.size(); ++k)
    EXPECT_EQ(now.files[k], before.files[k]) << kDataFiles[k];
}

class Backup : public testing::TestWithParam<const ProgramConstants*> {};

TEST_P(Backup, RestoredOverTheResultsGivesBackTheOriginalBytes) {
  std::string dir = scratchDir(), outside = scratchDir();
  writeFixture(dir);
  const Snapshot before = snapshotOf(dir);
  // Neither "made" nor the folder below it exists yet, so the run has to create two levels. The
  // blanks in the name also have to survive the option handling.
  const std::string folder = outside + "made/for the backup";
  beginStdoutCapture();
  int status = runInProcessWithOptions(*GetParam(), dir, kKeys, {"--backup", folder});
  // The capture ends before the assertion on the status, because a failed ASSERT leaves the test
  // at once and would leave the capture running.
  std::string out = endStdoutCapture();
  ASSERT_EQ(status, 0);
  EXPECT_NE(out.find("The old files are kept in " + folder + "."), std::string::npos) << out;
  EXPECT_EQ(directoryListing(folder + "/"),
            (std::vector<std::string>{"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT"}));
  // The first check shows that the run really changed the file; without it, restoring the copy
  // would prove nothing. The copies are then written over the results, and the listing must match
  // too, so the run may leave no further file behind.
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_NE(readFileBytes(dir + kDataFiles[k]), before.files[k]) << "the run changes it";
    writeFileBytes(dir + kDataFiles[k], readFileBytes(folder + "/" + kDataFiles[k]));
  }
  expectUntouched(dir, before);
}

TEST_P(Backup, AFolderHoldingOneOfTheFilesIsRefused) {
  struct Case {
    const char* label;
    const char* held;  // the file the folder holds already
  } cases[] = {{"NAME2.DAT", "NAME2.DAT"},
               {"MARR2.DAT, the last one copied", "MARR2.DAT"},
               {"a name in other letter case", "indiv2.dat"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string dir = scratchDir(), folder = scratchDir();
    writeFixture(dir);
    const Bytes held = {'k', 'e', 'e', 'p'};
    writeFileBytes(folder + c.held, held);
    const Snapshot before = snapshotOf(dir);
    beginStdoutCapture();
    int status = runInProcessWithOptions(*GetParam(), dir, kKeys, {"--backup", folder});
    std::string out = endStdoutCapture();
    EXPECT_EQ(status, 1);
    // The first 19 characters are exactly "Backup folder holds"; the rest of the row is not
    // checked.
    EXPECT_EQ(screenRowText(24).substr(0, 19), "Backup folder holds");
    EXPECT_EQ(out,
              "The run failed: neither INDIV2.DAT nor MARR2.DAT was changed, NAME2.DAT was not "
              "replaced.\n");
    expectUntouched(dir, before);
    // The listing must show the held file alone, even when that is the last one in copying order,
    // so no copy of the other two may remain after the refusal.
    EXPECT_EQ(directoryListing(folder), std::vector<std::string>{c.held});
    EXPECT_EQ(readFileBytes(folder + c.held), held);
  }
  // The data directory itself holds all three: a usage error.
  std::string dir = scratchDir();
  writeFixture(dir);
  const Snapshot before = snapshotOf(dir);
  // Naming the data directory itself ends with status 2, unlike the status 1 of a refused folder.
  EXPECT_EQ(runInProcessWithOptions(*GetParam(), dir, kKeys, {"--backup", dir}), 2);
  expectUntouched(dir, before);
}

// How many file operations the backup of the fixture makes.
std::int64_t backupOperations() {
  // The folder does not exist yet, as in the failure and crash tests, so making it belongs to the
  // count.
  std::string dir = scratchDir(), folder = scratchDir() + "ops";
  writeFixture(dir);
  const std::int64_t start = fileOperationCount();
  const DataFolder dataFolder = settleDataDirectory(dir, dir, FolderUse::look);
  backUpDataFiles(dataFolder, folder);
  return fileOperationCount() - start;
}

// How many file operations a run of `program` makes before its backup: a
// refused backup ends right after making its folder, one operation.
std::int64_t operationsBeforeBackup(const ProgramConstants& program) {
  std::string dir = scratchDir(), folder = scratchDir();
  writeFixture(dir);
  writeFileBytes(folder + "NAME2.DAT", Bytes{1});
  const std::int64_t start = fileOperationCount();
  beginStdoutCapture();
  runInProcessWithOptions(program, dir, kKeys, {"--backup", folder});
  endStdoutCapture();
  return fileOperationCount() - start - 1;
}

TEST_P(Backup, AFailureAtAnyOperationOfTheBackupTouchesNoDataFile) {
  const std::int64_t before = operationsBeforeBackup(*GetParam());
  const std::int64_t operations = backupOperations();
  ASSERT_GT(operations, 12);
  // Operations are numbered from the start of the run, so the backup's own come after the first
  // `before`. With 10 before and 15 in the backup, n would go from 11 to 25.
  for (std::int64_t n = before + 1; n <= before + operations; ++n) {
    SCOPED_TRACE("failure at operation " + std::to_string(n));
    std::string dir = scratchDir(), folder = scratchDir() + "copies/";
    writeFixture(dir);
    // This snapshot hides the outer count of the same name inside the body only; the loop
    // condition still uses the count.
    const Snapshot before = snapshotOf(dir);
    beginStdoutCapture();
    int status = runInProcessWithOptions(*GetParam(), dir, kKeys, {"--backup", folder}, n);
    std::string out = endStdoutCapture();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out.find("kept in"), std::string::npos) << out;
    expectUntouched(dir, before);
    EXPECT_EQ(directoryListing(folder), std::vector<std::string>{})
        << "a failed backup takes its copies away";
  }
}

TEST_P(Backup, ACrashAtAnyOperationOfTheBackupLeavesOnlyWholeCopies) {
  const std::int64_t before = operationsBeforeBackup(*GetParam());
  const std::int64_t operations = backupOperations();
  for (std::int64_t n = before + 1; n <= before + operations; ++n) {
    SCOPED_TRACE("crash at operation " + std::to_string(n));
    std::string dir = scratchDir(), folder = scratchDir() + "copies/";
    writeFixture(dir);
    const Snapshot before = snapshotOf(dir);
    // A crash ends the whole process, so the run takes place in a child while the parent examines
    // what is left on disk.
    pid_t child = fork();
    if (child == 0) {
      runInProcessWithOptions(*GetParam(), dir, kKeys, {"--backup", folder}, n, true);
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // A child whose run returns normally reaches _exit(0), so 86 shows that the planned crash took
    // place at operation n.
    EXPECT_EQ(WEXITSTATUS(status), 86);
    expectUntouched(dir, before);
    for (std::size_t k = 0; k < 3; ++k) {
      // A copy may be missing, depending on how far the backup got, but a file under one of the
      // three names must hold all the original bytes.
      if (pathExists(folder + kDataFiles[k])) {
        EXPECT_EQ(readFileBytes(folder + kDataFiles[k]), before.files[k]) << kDataFiles[k];
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, Backup, testing::Values(&kMemProgram, &kDiskProgram),
                         programParamName);

}  // namespace
