// Failure points walked through a whole run with decisions: each file
// operation in turn fails (the run must end with the failure report) or ends
// the process (a crash). After each, every data file is its old version or
// its new one, whole (a file's changed records are never part written), and
// a new NAME2.DAT never stands beside old data files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "datafiles/commit_record.h"
#include "datafiles/data_files.h"
#include "platform/files.h"
#include "tests/support/file_faults.h"
#include "tests/test_support.h"

namespace {

void writeFixture(const std::string& dir) {
  writeSixNameFixture(dir);
}

// Sorted: Adams Brown Jones Jones Smith Smyth. Delete Brown, merge Smyth into
// Smith, delete the second Jones twice; the same again with decisions taken
// back among them (F9 cuts the change list).
const char* const kKeyScripts[] = {
    kSixNameDecisions,
    "F1 Down Ctrl+F10 F9 Ctrl+F10 End Down Down Down Down Down Enter \"smith\" Enter F9 Enter "
    "\"smith\" Enter Home Down Down Down Ctrl+F10 Ctrl+F10 Ctrl+F10 F9 Esc",
};

void expectOldOrNew(const DataFileBytes& now, const DataFileBytes& before,
                    const DataFileBytes& after, const std::string& where) {
  bool oldNames = now.names == before.names;
  EXPECT_TRUE(oldNames || now.names == after.names) << where << ": NAME2.DAT is neither";
  EXPECT_TRUE(now.individuals == before.individuals || now.individuals == after.individuals)
      << where << ": INDIV2.DAT is neither";
  EXPECT_TRUE(now.marriages == before.marriages || now.marriages == after.marriages)
      << where << ": MARR2.DAT is neither";
  if (!oldNames) {
    EXPECT_EQ(now.individuals, after.individuals) << where << ": new names beside old individuals";
    EXPECT_EQ(now.marriages, after.marriages) << where;
  }
}

// A run without faults: the files before and after, and how many file
// operations it made.
struct Reference {
  DataFileBytes before, after;
  std::int64_t operations;
};

Reference referenceRun(const ProgramConstants& program, const char* keys) {
  std::string dir = scratchDir();
  writeFixture(dir);
  Reference reference{dataFilesOf(dir), {}, 0};
  std::int64_t start = fileOperationCount();
  EXPECT_EQ(runInProcess(program, dir, keys), 0);
  reference.operations = fileOperationCount() - start;
  reference.after = dataFilesOf(dir);
  return reference;
}

class FaultWalk : public testing::TestWithParam<const ProgramConstants*> {};

TEST_P(FaultWalk, EveryFailingOperationLeavesOldOrNewFiles) {
  for (const char* keys : kKeyScripts) {
    SCOPED_TRACE(keys);
    const auto [before, after, operations] = referenceRun(*GetParam(), keys);
    ASSERT_NE(after.individuals, before.individuals) << "the decisions change individuals";
    ASSERT_GT(operations, 20);
    for (std::int64_t n = 1; n <= operations; ++n) {
      std::string dir = scratchDir();
      writeFixture(dir);
      EXPECT_EQ(runInProcessWithFault(*GetParam(), dir, keys, n, false), 1) << "operation " << n;
      expectOldOrNew(dataFilesOf(dir), before, after, "failure at operation " + std::to_string(n));
    }
  }
}

TEST_P(FaultWalk, ACrashAtAnyOperationLeavesOldOrNewFiles) {
  for (const char* keys : kKeyScripts) {
    SCOPED_TRACE(keys);
    const auto [before, after, operations] = referenceRun(*GetParam(), keys);
    ASSERT_GT(operations, 20);
    for (std::int64_t n = 1; n <= operations; ++n) {
      std::string dir = scratchDir();
      writeFixture(dir);
      pid_t child = fork();
      if (child == 0) {
        runInProcessWithFault(*GetParam(), dir, keys, n, true);
        _exit(0);
      }
      int status = 0;
      waitpid(child, &status, 0);
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 86) << "operation " << n;
      const std::string where = "crash at operation " + std::to_string(n);
      expectOldOrNew(dataFilesOf(dir), before, after, where);
      // What the next run finds first: the old set or the whole new one.
      const DataFolder folder = settleDataDirectory(dir, dir, FolderUse::look);
      recoverCommit(folder);
      const DataFileBytes now = dataFilesOf(dir);
      EXPECT_TRUE((now.names == before.names && now.individuals == before.individuals &&
                   now.marriages == before.marriages) ||
                  (now.names == after.names && now.individuals == after.individuals &&
                   now.marriages == after.marriages))
          << where << ": a mixed set after the recovery";
      EXPECT_FALSE(pathExists(dir + "COMMIT.REC")) << where;
    }
  }
}

// The name of the file the run's `n`-th file operation works on, or "" for
// its folder, as the failure report of a fault injected there gives it.
std::string placeOfOperation(const ProgramConstants& program, const char* keys, std::int64_t n) {
  std::string dir = scratchDir();
  writeFixture(dir);
  testing::internal::CaptureStderr();
  runInProcessWithFault(program, dir, keys, n, false);
  const std::string report = testing::internal::GetCapturedStderr();
  const std::size_t end = report.rfind(": injected fault");
  const std::size_t start = report.rfind(": ", end == std::string::npos ? 0 : end - 1);
  if (end == std::string::npos || start == std::string::npos) return report;
  const std::string place = report.substr(start + 2, end - start - 2);
  if (!place.empty() && place.back() == '/') return "";  // a folder
  return place.substr(place.rfind('/') + 1);
}

// The new versions go in place together: the commit record naming them is
// written and flushed, with its folder, before the first of them is renamed
// over its data file, and removed only after a folder flush that follows the
// last rename. The decisions of the first two scripts change individuals and
// marriages, those of the last individuals alone, whose run makes no new
// MARR2.DAT (MARR2.TMP is met only where the run clears the work file names
// at its start).
TEST_P(FaultWalk, TheCommitRecordIsOnDiskWhileTheNewVersionsGoInPlace) {
  const ProgramConstants& program = *GetParam();
  const char* const scripts[] = {kKeyScripts[0], kKeyScripts[1], "F1 Down Ctrl+F10 Esc"};
  for (const char* keys : scripts) {
    SCOPED_TRACE(keys);
    const auto [before, after, operations] = referenceRun(program, keys);
    std::vector<std::string> places;
    for (std::int64_t n = 1; n <= operations; ++n)
      places.push_back(placeOfOperation(program, keys, n));
    auto last = [&](const std::string& name) {
      auto found = std::find(places.rbegin(), places.rend(), name);
      return found == places.rend() ? -1 : static_cast<int>(places.rend() - found) - 1;
    };
    auto flushBetween = [&](int from, int to) {
      for (int k = from + 1; k < to; ++k)
        if (places[static_cast<std::size_t>(k)].empty()) return true;
      return false;
    };
    std::vector<std::string> works = {"INDIV2.TMP", program.newNameFile};
    if (after.marriages != before.marriages)
      works.push_back("MARR2.TMP");
    else
      EXPECT_LT(last("MARR2.TMP"), static_cast<int>(std::size(kWorkFileNames)))
          << "no new MARR2.DAT is made";
    int firstRename = operations, lastRename = -1;
    for (const std::string& work : works) {
      const int renamed = last(work);
      ASSERT_GE(renamed, 0) << work;
      firstRename = std::min(firstRename, renamed);
      lastRename = std::max(lastRename, renamed);
    }
    const int removed = last("COMMIT.REC");
    int written = -1;
    for (int k = 0; k < firstRename; ++k)
      if (places[static_cast<std::size_t>(k)] == "COMMIT.REC") written = k;
    ASSERT_GT(written, static_cast<int>(std::size(kWorkFileNames))) << "the record is written";
    EXPECT_TRUE(flushBetween(written, firstRename))
        << "the record is written at operation " << written + 1
        << " and no folder flush follows before the first rename, at " << firstRename + 1;
    EXPECT_GT(removed, lastRename);
    EXPECT_TRUE(flushBetween(lastRename, removed))
        << "the last rename, at " << lastRename + 1 << ", is not flushed before the record goes";
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, FaultWalk, testing::Values(&kMemProgram, &kDiskProgram),
                         programParamName);

}  // namespace
