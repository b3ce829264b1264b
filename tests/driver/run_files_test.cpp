// What a run does with the names of its files, both programs: every work
// file is a new file, whatever stood under its name (a second name of a data
// file, a pipe, another spelling) is taken away first and a folder there
// refused before anything is written; the screen log and the backup folder
// never land on a file of the run; a failure leaves no work file; a replaced
// file keeps its extended attributes; an earlier run's replacement is
// finished first and said so; the looks at a database refuse pipes and a
// replacement in the middle.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "datafiles/commit_record.h"
#include "datafiles/data_files.h"
#include "tests/test_support.h"

namespace {

void writeFixture(const std::string& dir) {
  writeSixNameFixture(dir);
}

const char* const kKeys = kSixNameDecisions;

const char* const kDataFiles[] = {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT"};
const std::vector<std::string> kJustTheData = {"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT"};

std::string lowerCase(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

class RunFiles : public testing::TestWithParam<const ProgramConstants*> {
 protected:
  const ProgramConstants& program() const { return *GetParam(); }
  // The three files a run with the decisions leaves, from a clean folder.
  DataFileBytes complete() const {
    std::string dir = scratchDir();
    writeFixture(dir);
    EXPECT_EQ(runInProcess(program(), dir, kKeys), 0);
    return dataFilesOf(dir);
  }
  int run(const std::string& dir, const std::vector<std::string>& options = {}) const {
    beginStdoutCapture();
    int status = runInProcessWithOptions(program(), dir, kKeys, options);
    summary = endStdoutCapture();
    return status;
  }
  mutable std::string summary;
};

// A second name of a data file under a work file's name is taken away as a
// name: the data file keeps its bytes until the run replaces it, and the run
// ends as it does in a clean folder.
TEST_P(RunFiles, EachWorkFileNameHardLinkedToEachDataFileLeavesTheRunAsInACleanFolder) {
  const DataFileBytes expected = complete();
  for (const char* work : kWorkFileNames)
    for (const char* data : kDataFiles) {
      const std::string where = std::string(work) + " a second name of " + data;
      std::string dir = scratchDir();
      writeFixture(dir);
      ASSERT_EQ(link((dir + data).c_str(), (dir + work).c_str()), 0) << where;
      EXPECT_EQ(run(dir), 0) << where;
      EXPECT_EQ(dataFilesOf(dir), expected) << where;
      EXPECT_EQ(directoryListing(dir), kJustTheData) << where;
    }
}

// A pipe or a second spelling in the way of a work file goes; a folder in
// its way, in any letter case, is refused before anything is written.
TEST_P(RunFiles, AnObstacleToAWorkFileIsClearedOrRefusedBeforeAnythingIsWritten) {
  const DataFileBytes expected = complete();
  enum class Kind { pipe, secondSpelling, folder, folderOtherCase };
  for (const char* work : kWorkFileNames)
    for (Kind kind : {Kind::pipe, Kind::secondSpelling, Kind::folder, Kind::folderOtherCase}) {
      const std::string where = std::string(work) + " obstacle " + std::to_string(int(kind));
      std::string dir = scratchDir();
      writeFixture(dir);
      switch (kind) {
        case Kind::pipe:
          ASSERT_EQ(mkfifo((dir + work).c_str(), 0644), 0);
          break;
        case Kind::secondSpelling:
          writeFileBytes(dir + work, Bytes(50, 1));
          writeFileBytes(dir + lowerCase(work), Bytes(70, 2));
          break;
        case Kind::folder:
          ASSERT_EQ(mkdir((dir + work).c_str(), 0755), 0);
          break;
        case Kind::folderOtherCase:
          ASSERT_EQ(mkdir((dir + lowerCase(work)).c_str(), 0755), 0);
          break;
      }
      // Two spellings of the commit record are not told apart: which one a
      // run wrote cannot be known, so the run refuses them, as it refuses
      // two spellings of a data file, before anything is written.
      const bool ambiguous =
          kind == Kind::secondSpelling && std::string(work) == fileNames::commitRecord;
      const bool cleared = (kind == Kind::pipe || kind == Kind::secondSpelling) && !ambiguous;
      const DataFileBytes before = dataFilesOf(dir);
      const std::vector<std::string> listing = directoryListing(dir);
      const int status = run(dir);
      if (cleared) {
        EXPECT_EQ(status, 0) << where;
        EXPECT_EQ(dataFilesOf(dir), expected) << where;
        EXPECT_EQ(directoryListing(dir), kJustTheData) << where;
        continue;
      }
      EXPECT_EQ(status, 1) << where;
      EXPECT_EQ(screenRowText(24).substr(0, 30),
                ambiguous ? std::string("Path not found                ")
                          : std::string("Folder in place of a work file"))
          << where;
      EXPECT_EQ(dataFilesOf(dir), before) << where;
      EXPECT_EQ(directoryListing(dir), listing) << where << ": a file was made or removed";
    }
}

// --screen-log and --backup naming a file of the run, in any letter case,
// directly or through links, or the data folder itself: a usage error, and
// nothing is touched.
TEST_P(RunFiles, AnOutputOnAFileOfTheRunIsAUsageErrorBeforeAnythingIsTouched) {
  std::string dir = scratchDir();
  writeFixture(dir);
  const std::string elsewhere = scratchDir();
  std::vector<std::pair<std::string, std::string>> targets;  // label, path
  for (const char* data : kDataFiles) targets.push_back({data, dir + data});
  for (const char* work : kWorkFileNames) {
    targets.push_back({work, dir + work});
    targets.push_back({lowerCase(work), dir + lowerCase(work)});
  }
  // A link elsewhere that leads to a work file (not there yet) and one that
  // leads to a data file, a second name of a data file, and the folder.
  ASSERT_EQ(symlink((dir + "INDIV2.TMP").c_str(), (elsewhere + "to-work").c_str()), 0);
  ASSERT_EQ(symlink((elsewhere + "to-work").c_str(), (elsewhere + "to-link").c_str()), 0);
  ASSERT_EQ(symlink((dir + "marr2.dat").c_str(), (elsewhere + "to-data").c_str()), 0);
  ASSERT_EQ(link((dir + "INDIV2.DAT").c_str(), (elsewhere + "second-name").c_str()), 0);
  ASSERT_EQ(symlink(dir.c_str(), (elsewhere + "to-folder").c_str()), 0);
  targets.push_back({"a link to INDIV2.TMP", elsewhere + "to-work"});
  targets.push_back({"a link to that link", elsewhere + "to-link"});
  targets.push_back({"a link to marr2.dat", elsewhere + "to-data"});
  targets.push_back({"a second name of INDIV2.DAT", elsewhere + "second-name"});
  targets.push_back({"the data folder", dir});
  targets.push_back({"the data folder as .", dir + "."});
  targets.push_back({"a link to the data folder", elsewhere + "to-folder"});
  const std::string before = directoryState(dir);
  for (const char* option : {"--screen-log", "--backup"})
    for (const auto& [label, path] : targets) {
      if (std::string(option) == "--screen-log" && label.find("folder") != std::string::npos)
        continue;  // a folder is no screen log anyway
      const std::string where = std::string(option) + " onto " + label;
      testing::internal::CaptureStderr();
      EXPECT_EQ(run(dir, {option, path}), 2) << where;
      const std::string err = testing::internal::GetCapturedStderr();
      EXPECT_NE(err.find("would land on a file of the run"), std::string::npos) << where << err;
      EXPECT_EQ(directoryState(dir), before) << where;
    }
  // Beside the data folder, under another name, both are taken.
  EXPECT_EQ(run(dir, {"--screen-log", dir + "SCREEN.LOG", "--backup", dir + "SAVED"}), 0);
}

// The disk full at each file operation of the run in turn: the failure
// report, and the data files as they were with no work file left to keep
// the disk full; or, past the commit record, the replacement left for the
// next run to finish, as the summary says.
TEST_P(RunFiles, AFullDiskAtAnyOperationLeavesNoWorkFileAndTheDataFilesAsTheyWere) {
  const DataFileBytes expected = complete();
  for (std::int64_t n = 1;; ++n) {
    std::string dir = scratchDir();
    writeFixture(dir);
    const DataFileBytes before = dataFilesOf(dir);
    testing::internal::CaptureStderr();
    beginStdoutCapture();
    const int status = runInProcessWithFault(program(), dir, kKeys, n, false, ENOSPC);
    const std::string out = endStdoutCapture();
    testing::internal::GetCapturedStderr();
    if (status == 0) {
      EXPECT_EQ(dataFilesOf(dir), expected);
      break;  // past the last operation
    }
    const std::string where = "operation " + std::to_string(n);
    const DataFileBytes now = dataFilesOf(dir);
    if (!pathExists(dir + "COMMIT.REC")) {
      EXPECT_TRUE(now == before || now == expected) << where;
      if (now == before) {
        EXPECT_EQ(directoryListing(dir), kJustTheData) << where;
      }
      continue;
    }
    EXPECT_NE(out.find("The replacement is unfinished: the next run of either program completes "
                       "it."),
              std::string::npos)
        << where << ": " << out;
    const DataFolder folder = settleDataDirectory(dir, dir, FolderUse::look);
    EXPECT_EQ(recoverCommit(folder), CommitRecovery::finished) << where;
    EXPECT_EQ(dataFilesOf(dir), expected) << where;
  }
}

// Every extended attribute of a replaced file, a POSIX ACL among them,
// stays with its new version.
TEST_P(RunFiles, ReplacedFilesKeepTheirExtendedAttributes) {
  std::string dir = scratchDir();
  writeFixture(dir);
  const std::string note = "kept";
  if (setxattr((dir + "NAME2.DAT").c_str(), "user.mender.note", note.data(), note.size(), 0) != 0)
    GTEST_SKIP() << "the scratch folder's file system holds no user attributes: "
                 << std::strerror(errno);
  // An access ACL: the owner rw, user 4242 r, the group r, mask r, others
  // nothing (the system's binary form, version 2).
  const std::uint8_t acl[] = {2,    0, 0, 0,                           // version
                              1,    0, 6, 0, 0xFF, 0xFF, 0xFF, 0xFF,   // user::rw-
                              2,    0, 4, 0, 0x92, 0x10, 0,    0,      // user:4242:r--
                              4,    0, 4, 0, 0xFF, 0xFF, 0xFF, 0xFF,   // group::r--
                              0x10, 0, 4, 0, 0xFF, 0xFF, 0xFF, 0xFF,   // mask::r--
                              0x20, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};  // other::---
  const bool aclHeld =
      setxattr((dir + "INDIV2.DAT").c_str(), "system.posix_acl_access", acl, sizeof acl, 0) == 0;
  for (const char* data : kDataFiles)
    ASSERT_EQ(setxattr((dir + data).c_str(), "user.mender.file", data, std::strlen(data), 0), 0);
  const DataFileBytes before = dataFilesOf(dir);
  ASSERT_EQ(run(dir), 0);
  const DataFileBytes after = dataFilesOf(dir);
  ASSERT_NE(after.individuals, before.individuals) << "INDIV2.DAT is replaced";
  ASSERT_NE(after.marriages, before.marriages) << "MARR2.DAT is replaced";
  auto attribute = [&](const char* file, const char* name) {
    char value[256];
    ssize_t length = getxattr((dir + file).c_str(), name, value, sizeof value);
    return length < 0 ? std::string("(none)")
                      : std::string(value, static_cast<std::size_t>(length));
  };
  for (const char* data : kDataFiles) EXPECT_EQ(attribute(data, "user.mender.file"), data);
  EXPECT_EQ(attribute("NAME2.DAT", "user.mender.note"), note);
  if (aclHeld) {
    EXPECT_EQ(attribute("INDIV2.DAT", "system.posix_acl_access"),
              std::string(reinterpret_cast<const char*>(acl), sizeof acl));
  }
}

// A commit record in the folder, its new versions whole: the run completes
// that replacement first, says so, and then works on the new set.
TEST_P(RunFiles, ARunFinishesAnEarlierRunsReplacementFirstAndSaysSo) {
  const DataFileBytes expected = complete();
  std::string earlier = scratchDir();
  writeFixture(earlier);
  // The earlier run's new versions, as its commit left them: INDIV2.DAT
  // already in place, MARR2.TMP and the new name file not yet.
  std::string dir = scratchDir();
  writeFixture(dir);
  writeFileBytes(dir + "INDIV2.DAT", expected.individuals);
  writeFileBytes(dir + "MARR2.TMP", expected.marriages);
  writeFileBytes(dir + program().newNameFile, expected.names);
  auto entry = [](const char* work, const char* data, const Bytes& bytes) {
    return CommitEntry{work, data, static_cast<std::int64_t>(bytes.size()),
                       crc32Of(bytes.data(), bytes.size())};
  };
  const std::vector<std::uint8_t> record =
      encodeCommitRecord(CommitRecord{{entry("INDIV2.TMP", "INDIV2.DAT", expected.individuals),
                                       entry("MARR2.TMP", "MARR2.DAT", expected.marriages),
                                       entry(program().newNameFile, "NAME2.DAT", expected.names)}});
  writeFileBytes(dir + "COMMIT.REC", Bytes(record.begin(), record.end()));

  // A look refuses the folder as it stands and changes nothing.
  const std::string before = directoryState(dir);
  const char* exe = programExe(program());
  std::string err, out;
  EXPECT_EQ(runChild(exe, {"--list", dir}, &err), 1);
  EXPECT_NE(err.find(kUnfinishedReplacementText), std::string::npos) << err;
  EXPECT_EQ(runChild(exe, {"--check", dir}, &err, &out), 1);
  EXPECT_NE(out.find(std::string("problem: ") + kUnfinishedReplacementText), std::string::npos)
      << out;
  EXPECT_EQ(directoryState(dir), before);

  beginStdoutCapture();
  EXPECT_EQ(runInProcess(program(), dir, "F1 Esc"), 0);
  const std::string summary = endStdoutCapture();
  EXPECT_EQ(summary.substr(0, summary.find('\n') + 1),
            "An earlier run's unfinished replacement was completed first: its new INDIV2.DAT, "
            "MARR2.DAT and NAME2.DAT stand together.\n");
  // F1 Esc on the completed set: the decisions' results, the tree rebuilt.
  std::string reference = scratchDir();
  writeFileBytes(reference + "NAME2.DAT", expected.names);
  writeFileBytes(reference + "INDIV2.DAT", expected.individuals);
  writeFileBytes(reference + "MARR2.DAT", expected.marriages);
  EXPECT_EQ(runInProcess(program(), reference, "F1 Esc"), 0);
  EXPECT_EQ(dataFilesOf(dir), dataFilesOf(reference));
  EXPECT_EQ(directoryListing(dir), kJustTheData);
}

// A pipe in place of a data file: the looks neither wait for it nor read it,
// and report the failure a run gives.
TEST_P(RunFiles, TheLooksRefuseAPipeInPlaceOfADataFileWithoutWaiting) {
  const char* exe = programExe(program());
  for (const char* data : kDataFiles) {
    std::string dir = scratchDir();
    writeFixture(dir);
    std::remove((dir + data).c_str());
    ASSERT_EQ(mkfifo((dir + data).c_str(), 0644), 0);
    std::string err, out;
    EXPECT_EQ(runChild(exe, {"--list", dir}, &err), 1) << data;
    EXPECT_NE(err.find("Path/File access error"), std::string::npos) << data << ": " << err;
    EXPECT_NE(err.find("not a regular file"), std::string::npos) << data << ": " << err;
    EXPECT_EQ(runChild(exe, {"--check", dir}, &err, &out), 1) << data;
    EXPECT_NE(out.find(std::string("problem: ") + data + ": Path/File access error"),
              std::string::npos)
        << data << ": " << out;
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, RunFiles, testing::Values(&kMemProgram, &kDiskProgram),
                         programParamName);

}  // namespace
