// Tests of the file layer's Windows half: paths as the system has them and
// drives that stand for folders, replacement of a file others hold open,
// the lock that keeps a second run out whatever the path it comes by,
// symbolic links refused where a file is written, and failures the system
// reports for a flush.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "platform/run_end.h"
#include "tests/test_support.h"

namespace {

// The failure text a call ends the run with, or "" when it returns.
template <typename Call>
std::string failureOf(Call call) {
  try {
    call();
  } catch (const RunFailure& failure) {
    return failure.text;
  }
  return "";
}

std::string lowerCase(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Sets the environment variable for as long as it lives.
struct Setting {
  std::string text;
  std::string name;
  Setting(const std::string& variable, const std::string& value)
      : text(variable + "=" + value), name(variable) {
    putenv(text.data());
  }
  ~Setting() {
    static std::string cleared;
    cleared = name + "=";
    putenv(cleared.data());
  }
};

TEST(WindowsPaths, DrivesAreTheSystemsUnlessAVariableMapsThem) {
  ScratchFolder scratch;
  writeFileBytes(scratch.path + "NAME2.DAT", Bytes{1, 2, 3});
  // The scratch folder is on a real drive: its path is used as it stands,
  // and the file system finds the file in any letter case.
  ASSERT_EQ(scratch.path[1], ':');
  EXPECT_TRUE(entryExists(scratch.path + "name2.dat"));
  EXPECT_TRUE(entryExists(lowerCase(scratch.path) + "Name2.Dat"));
  // A drive that a variable maps stands for its folder.
  {
    Setting drive("MENDER_DRIVE_Q", scratch.path);
    EXPECT_TRUE(entryExists("Q:\\NAME2.DAT"));
    EXPECT_TRUE(entryExists("q:/name2.dat"));
    FileHandle file;
    openFile(file, "Q:\\NAME2.DAT", 1, OpenMode::readOnly);
    std::uint8_t bytes[3];
    readBytes(file, 0, 3, bytes);
    EXPECT_EQ(bytes[2], 3);
    closeFile(file);
  }
  {
    Setting drive("MENDER_DRIVE_Q", scratch.path + "NAME2.DAT");
    EXPECT_EQ(failureOf([] { hostPathOf("Q:\\NAME2.DAT"); }), "Path not found");
  }
  EXPECT_EQ(failureOf([&] { hostPathOf(scratch.path + "MISSING\\NAME2.DAT"); }), "Path not found");
  FileHandle missing;
  EXPECT_EQ(
      failureOf([&] { openFile(missing, scratch.path + "INDIV2.DAT", 1, OpenMode::existing); }),
      "File not found");
  // A folder where a file is wanted.
  makeDirectory(scratch.path + "MARR2.DAT");
  EXPECT_EQ(
      failureOf([&] { openFile(missing, scratch.path + "MARR2.DAT", 1, OpenMode::existing); }),
      "Folder in place of a file");
}

TEST(WindowsWorkFiles, AWorkFileIsAlwaysNewAndADeviceIsNoDataFile) {
  ScratchFolder scratch;
  // A leftover in another letter case goes; the work file is made anew.
  writeFileBytes(scratch.path + "name2.new", Bytes(8, 'l'));
  FileHandle file;
  openFile(file, scratch.path + "NAME2.NEW", 1, OpenMode::createEmpty);
  EXPECT_EQ(fileLength(file), 0);
  closeFile(file);
  EXPECT_EQ(directoryListing(scratch.path).size(), 1u);
  EXPECT_EQ(readFileBytes(scratch.path + "NAME2.NEW"), Bytes{});
  // A folder under a work file's name is not taken away.
  makeDirectory(scratch.path + "MARR2.TMP");
  EXPECT_EQ(
      failureOf([&] { openFile(file, scratch.path + "MARR2.TMP", 1, OpenMode::createEmpty); }),
      "Folder in place of a work file");
  EXPECT_TRUE(entryExists(scratch.path + "MARR2.TMP"));
  // A device is no data file, whatever the mode it is opened in.
  for (OpenMode mode : {OpenMode::readOnly, OpenMode::existing}) {
    EXPECT_EQ(failureOf([&] { openFile(file, "NUL", 1, mode); }), "Path/File access error");
    EXPECT_FALSE(isOpen(file));
  }
}

TEST(WindowsReplacement, AFileOpenHereIsReplacedOrTheRunFailsWithBothIntact) {
  ScratchFolder scratch;
  writeFileBytes(scratch.path + "NAME2.DAT", Bytes(10, 'o'));
  writeFileBytes(scratch.path + "NAME2.NEW", Bytes(5, 'n'));
  // The run's own handles share deletion. Where the system replaces a file
  // that is open (with POSIX semantics), the reader keeps the old bytes and
  // the name has the new ones; where it does not, the run ends with the
  // report and neither file is touched.
  FileHandle old;
  openFile(old, scratch.path + "NAME2.DAT", 1, OpenMode::readOnly);
  const std::string failure =
      failureOf([&] { renameFile(scratch.path + "NAME2.NEW", scratch.path + "NAME2.DAT", true); });
  std::uint8_t byte = 0;
  readBytes(old, 9, 1, &byte);
  EXPECT_EQ(byte, 'o');
  closeFile(old);
  if (failure.empty()) {
    EXPECT_EQ(readFileBytes(scratch.path + "NAME2.DAT"), Bytes(5, 'n'));
    EXPECT_FALSE(pathExists(scratch.path + "NAME2.NEW"));
  } else {
    EXPECT_EQ(failure, "Permission denied");
    EXPECT_EQ(readFileBytes(scratch.path + "NAME2.DAT"), Bytes(10, 'o'));
    EXPECT_EQ(readFileBytes(scratch.path + "NAME2.NEW"), Bytes(5, 'n'));
  }
}

TEST(WindowsReplacement, AFileAnotherProgramHoldsIsNotReplacedAndTheRunFails) {
  ScratchFolder scratch;
  writeFileBytes(scratch.path + "NAME2.DAT", Bytes(10, 'o'));
  writeFileBytes(scratch.path + "NAME2.NEW", Bytes(5, 'n'));
  // A program that does not share deletion, as most Windows programs open
  // their files.
  HANDLE holder = CreateFileA((scratch.path + "NAME2.DAT").c_str(), GENERIC_READ, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  const std::string failure =
      failureOf([&] { renameFile(scratch.path + "NAME2.NEW", scratch.path + "NAME2.DAT", true); });
  CloseHandle(holder);
  EXPECT_EQ(failure, "Permission denied");
  EXPECT_EQ(readFileBytes(scratch.path + "NAME2.DAT"), Bytes(10, 'o'));
  EXPECT_EQ(readFileBytes(scratch.path + "NAME2.NEW"), Bytes(5, 'n'));
  // renameIfAbsent never replaces, held or not.
  EXPECT_FALSE(renameIfAbsent(scratch.path + "NAME2.NEW", scratch.path + "NAME2.DAT"));
  EXPECT_TRUE(renameIfAbsent(scratch.path + "NAME2.NEW", scratch.path + "NAME2.OLD"));
  EXPECT_EQ(readFileBytes(scratch.path + "NAME2.OLD"), Bytes(5, 'n'));
}

TEST(WindowsLock, ASecondRunIsRefusedWhateverPathItComesBy) {
  ScratchFolder scratch;
  writeTwoNameDatabase(scratch.path);
  DataFolder folder = settleDataDirectory(scratch.path, scratch.path);
  Setting drive("MENDER_DRIVE_Q", scratch.path);
  const std::string keys = scratch.path + "keys.txt";
  writeFileBytes(keys, Bytes{'F', '1', ' ', 'E', 's', 'c', '\n'});
  const std::string before = directoryState(scratch.path);
  for (const std::string& spelling :
       {scratch.path, lowerCase(scratch.path), std::string("Q:\\"), std::string("q:/")}) {
    SCOPED_TRACE(spelling);
    std::string errors;
    EXPECT_EQ(runChild(MENDER_MEM_EXE, {"--keys", keys, spelling}, &errors), 1);
    EXPECT_NE(errors.find("Database in use by another run"), std::string::npos) << errors;
  }
  EXPECT_EQ(directoryState(scratch.path), before);
  // Let go, the folder is free again.
  releaseDataFolder(folder);
  std::string errors;
  EXPECT_EQ(runChild(MENDER_MEM_EXE, {"--keys", keys, "Q:\\"}, &errors), 0) << errors;
}

TEST(WindowsLock, ALookAtTheDatabaseTakesNoLock) {
  ScratchFolder scratch;
  writeTwoNameDatabase(scratch.path);
  DataFolder folder = settleDataDirectory(scratch.path, scratch.path, FolderUse::look);
  const std::string keys = scratch.path + "keys.txt";
  writeFileBytes(keys, Bytes{'F', '1', ' ', 'E', 's', 'c', '\n'});
  std::string errors;
  EXPECT_EQ(runChild(MENDER_DISK_EXE, {"--keys", keys, scratch.path}, &errors), 0) << errors;
  releaseDataFolder(folder);
}

// A settled folder is held so that it can be neither renamed nor removed,
// nor the folder above it renamed: the names joined to the path found lead
// into it as long as it is held. Its files match their names in any case.
TEST(WindowsSettledFolder, TheFolderHeldStaysWhereItWasFoundAndItsFilesMatchInAnyCase) {
  ScratchFolder scratch;
  const std::string data = scratch.path + "Data", moved = scratch.path + "Moved";
  ASSERT_TRUE(CreateDirectoryA(data.c_str(), nullptr));
  writeFileBytes(data + "\\name2.dat", Bytes{1, 1});
  {
    DataFolder folder = settleDataDirectory(scratch.path + "DATA\\", lowerCase(data) + "\\");
    EXPECT_FALSE(MoveFileExA(data.c_str(), moved.c_str(), 0)) << "renamed while held";
    EXPECT_FALSE(RemoveDirectoryA(data.c_str())) << "removed while held";
    FileHandle file;
    openFileIn(file, folder, "NAME2.DAT", 1, OpenMode::readOnly);
    EXPECT_EQ(fileLength(file), 2);
    closeFile(file);
    openFileIn(file, folder, "NAME2.NEW", 1, OpenMode::createEmpty);
    const std::uint8_t bytes[3] = {2, 2, 2};
    writeBytes(file, 0, 3, bytes);
    flushFile(file);
    closeFile(file);
    renameFile(folder, "NAME2.NEW", "NAME2.DAT", true);
    flushFolder(folder);
    EXPECT_TRUE(entryExists(folder, "Name2.Dat"));
    EXPECT_FALSE(entryExists(folder, "NAME2.NEW"));
    EXPECT_TRUE(fileChanged(folder, "NAME2.DAT"));
    EXPECT_TRUE(identityOf(folder).isFolder);
    EXPECT_TRUE(sameFile(identityOf(folder), identityOf(data + "\\")));
    releaseDataFolder(folder);
    EXPECT_FALSE(isSettled(folder));
  }
  EXPECT_EQ(readFileBytes(data + "\\NAME2.DAT"), (Bytes{2, 2, 2}));
  EXPECT_TRUE(MoveFileExA(data.c_str(), moved.c_str(), 0)) << "let go, the folder moves";
  EXPECT_TRUE(MoveFileExA(moved.c_str(), data.c_str(), 0));
}

TEST(WindowsDryRun, TheCopyIsMadeAndRemovedInTheTemporaryFolderWhateverDriveCStandsFor) {
  ScratchFolder data, temporary;
  writeTwoNameDatabase(data.path);
  const std::string keys = temporary.path + "keys.txt";
  writeFileBytes(keys, Bytes{'F', '1', ' ', 'D', 'o', 'w', 'n', ' ', 'C', 't', 'r',
                             'l', '+', 'F', '1', '0', ' ', 'E', 's', 'c', '\n'});
  const std::string before = directoryState(data.path);
  Setting tmp("TMP", temporary.path), temp("TEMP", temporary.path);
  // Drive C stands for the data folder (as for a DOSBox drive): the copy,
  // in the temporary folder on the real drive C, must not follow it there.
  Setting drive("MENDER_DRIVE_C", data.path);
  std::string errors, output;
  EXPECT_EQ(runChild(MENDER_MEM_EXE, {"--dry-run", "--keys", keys, "C:\\"}, &errors, &output), 0)
      << errors;
  EXPECT_NE(output.find("Dry run: nothing was written"), std::string::npos) << output;
  EXPECT_EQ(directoryState(data.path), before);
  for (const std::string& name : directoryListing(temporary.path))
    EXPECT_NE(name.rfind("mender-dry-run-", 0), 0u) << name << " was left behind";
}

// A symbolic link to `target`, or false where the system does not let this
// process make one, or makes none that it shows as a reparse point (Wine
// reports success and makes nothing).
bool makeLink(const std::string& link, const std::string& target) {
  std::wstring wideLink(link.begin(), link.end()), wideTarget(target.begin(), target.end());
  if (!CreateSymbolicLinkW(wideLink.c_str(), wideTarget.c_str(),
                           SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
      !CreateSymbolicLinkW(wideLink.c_str(), wideTarget.c_str(), 0))
    return false;
  const DWORD attributes = GetFileAttributesW(wideLink.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

TEST(WindowsLinks, AFileIsNotWrittenThroughASymbolicLink) {
  ScratchFolder scratch;
  writeFileBytes(scratch.path + "ELSEWHERE.DAT", Bytes(4, 'e'));
  if (!makeLink(scratch.path + "NAME2.DAT", scratch.path + "ELSEWHERE.DAT"))
    GTEST_SKIP() << "no symbolic links on this system for this process";
  EXPECT_TRUE(isSymbolicLinkFile(scratch.path + "NAME2.DAT"));
  EXPECT_FALSE(isSymbolicLinkFile(scratch.path + "ELSEWHERE.DAT"));
  FileHandle file;
  EXPECT_EQ(failureOf([&] { openFile(file, scratch.path + "NAME2.DAT", 1, OpenMode::existing); }),
            "Path/File access error");
  // A work file in the place of a link takes the link away and leaves what
  // it led to alone.
  openFile(file, scratch.path + "NAME2.DAT", 1, OpenMode::createEmpty);
  const std::uint8_t byte = 'w';
  writeBytes(file, 0, 1, &byte);
  closeFile(file);
  EXPECT_FALSE(isSymbolicLinkFile(scratch.path + "NAME2.DAT"));
  EXPECT_EQ(readFileBytes(scratch.path + "NAME2.DAT"), Bytes(1, 'w'));
  EXPECT_EQ(readFileBytes(scratch.path + "ELSEWHERE.DAT"), Bytes(4, 'e'));
}

TEST(WindowsFailures, AFlushTheSystemRefusesEndsTheRun) {
  ScratchFolder scratch;
  writeFileBytes(scratch.path + "NAME2.DAT", Bytes(4, 'x'));
  // A handle open for reading cannot be flushed: the system says so, and the
  // run ends with its report instead of taking the file as safe on disk.
  FileHandle file;
  openFile(file, scratch.path + "NAME2.DAT", 1, OpenMode::readOnly);
  std::string detail;
  try {
    flushFile(file);
  } catch (const RunFailure& failure) {
    detail = failure.text + ": " + failure.detail;
  }
  EXPECT_EQ(detail.rfind("Permission denied: " + scratch.path + "NAME2.DAT: ", 0), 0u) << detail;
  closeFile(file);
}

}  // namespace
