// Failure reports that say where: the screen keeps the short text, stderr
// gives "PROGRAM: TEXT: DETAIL" with the host path of the file or folder, the
// system's wording, or the missing drive setting, in printable bytes only;
// the screen log's own write errors and a failed flush of the folder after
// the final rename are reported too.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "datafiles/data_files.h"
#include "platform/files.h"
#include "tests/support/file_faults.h"
#include "tests/test_support.h"

namespace {

// `dir` must end in a slash, since the name is simply appended. A second call for the same folder
// overwrites the script, which lets several cases share one folder.
std::string keyFile(const std::string& dir, const std::string& keys) {
  std::string path = dir + "run.keys";
  // The unnamed stream is destroyed at the end of this statement, so the script is flushed and
  // closed before a run opens it.
  std::ofstream(path) << keys;
  return path;
}

// True when the text holds only bytes 32 to 126 and newlines, the newline being allowed because
// each report ends with one. A tab, an escape, byte 127 and anything from 128 up fail; an empty
// text passes.
bool printable(const std::string& text) {
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    if ((byte < 32 && c != '\n') || byte > 126) return false;
  }
  return true;
}

TEST(FailureDetail, StderrNamesTheFileTheFolderOrTheSetting) {
  // Drives C and Q must be unset for the "is not set" reports, whatever the environment of the
  // test run holds. R points at something that exists but is no folder, which gives the third kind
  // of drive report.
  unsetenv("MENDER_DRIVE_C");
  unsetenv("MENDER_DRIVE_Q");
  setenv("MENDER_DRIVE_R", "/dev/null", 1);
  struct Case {
    const char* what;
    const char* exe;
    std::string dir;   // made by the case; the keys file lies here
    std::string keys;  // the key script
    std::vector<std::string> tail;
    std::string expected;  // the stderr line
  };
  std::string empty = scratchDir();
  std::string missing = scratchDir();
  std::string folderInPlace = scratchDir();
  writeTwoNameDatabase(folderInPlace);
  // The file has to go first, because mkdir fails on a name that is already taken.
  std::remove((folderInPlace + "MARR2.DAT").c_str());
  mkdir((folderInPlace + "MARR2.DAT").c_str(), 0755);
  std::string oddParent = scratchDir();
  // The hex escape ends at "[", which is no hex digit, so the name holds the single byte 0x1B
  // followed by "[2J", the terminal sequence that clears the screen. The report must spell that
  // byte as the four characters \x1B.
  std::string odd = oddParent + "a\x1B[2Jb/";
  mkdir(odd.c_str(), 0755);
  // Holds nothing but the key script; the cases using it name their database by a menu choice or a
  // drive letter instead.
  std::string menu = scratchDir();
  // The same empty folder gives a different file name for each program, so the expected line
  // depends on which file the program looks for first. For "nowhere/deeper" the report stops at
  // "nowhere", the first part that does not exist.
  const Case cases[] = {
      {"an empty folder",
       MENDER_MEM_EXE,
       empty,
       "F1 Esc",
       {empty},
       "mender-mem: File not found: " + empty + "NAME2.DAT"},
      {"an empty folder, headers first",
       MENDER_DISK_EXE,
       empty,
       "F1 Esc",
       {empty},
       "mender-disk: File not found: " + empty + "INDIV2.DAT"},
      {"a wrong folder",
       MENDER_MEM_EXE,
       missing,
       "F1 Esc",
       {missing + "nowhere/deeper"},
       // The folder is looked up, and named, as the user spelt it.
       "mender-mem: Path not found: " + missing + "nowhere"},
      {"a folder in place of a data file",
       MENDER_DISK_EXE,
       folderInPlace,
       "F1 Esc",
       {folderInPlace},
       "mender-disk: Folder in place of a file: " + folderInPlace + "MARR2.DAT: Is a directory"},
      {"menu choice 3 without its drive",
       MENDER_MEM_EXE,
       menu,
       "F1 \"3\" Esc",
       {},
       "mender-mem: Path not found: MENDER_DRIVE_C is not set"},
      {"a drive letter without its drive",
       MENDER_DISK_EXE,
       menu,
       "F1 Esc",
       {"q:\\kcb"},
       "mender-disk: Path not found: MENDER_DRIVE_Q is not set"},
      {"a drive that is not a folder",
       MENDER_MEM_EXE,
       menu,
       "F1 Esc",
       {"R:\\"},
       "mender-mem: Path not found: MENDER_DRIVE_R=/dev/null is not a folder"},
      {"a folder name with an escape sequence",
       MENDER_MEM_EXE,
       odd,
       "F1 Esc",
       {odd},
       "mender-mem: File not found: " + oddParent + "a\\x1B[2Jb/NAME2.DAT"},
  };
  for (const Case& c : cases) {
    // The "--" comes before the tail, which is empty in the menu case, so that run gets no folder
    // argument at all.
    std::vector<std::string> args = {"--keys", keyFile(c.dir, c.keys), "--"};
    args.insert(args.end(), c.tail.begin(), c.tail.end());
    std::string err;
    EXPECT_EQ(runChild(c.exe, args, &err), 1) << c.what;
    // The whole of stderr is compared, so a second line or a missing newline fails the case too.
    EXPECT_EQ(err, c.expected + "\n") << c.what;
    EXPECT_TRUE(printable(err)) << c.what;
  }
  // The environment belongs to the whole test process, so the setting would otherwise reach later
  // tests.
  unsetenv("MENDER_DRIVE_R");
}

TEST(FailureDetail, EachKindOfSystemFailureHasItsOwnText) {
  struct Case {
    int error;
    const char* text;
  };
  const Case cases[] = {
      {ENOSPC, "Disk full"},
      {EDQUOT, "Disk full"},
      {EACCES, "Permission denied"},
      {EROFS, "Disk write-protected"},
      {EISDIR, "Folder in place of a file"},
      {EIO, "Device I/O error"},
      {ENOTDIR, "Path not found"},
      {EMFILE, "Too many files"},
      {ELOOP, "Path/File access error"},
  };
  for (const Case& c : cases) {
    std::string dir = scratchDir();
    writeTwoNameDatabase(dir);
    Bytes names = readFileBytes(dir + "NAME2.DAT");
    // Only one stderr capture may be active at a time, so each pass ends its own right after the
    // run.
    testing::internal::CaptureStderr();
    // The first operation once the work file names are cleared: opening
    // NAME2.DAT.
    const auto opening = static_cast<std::int64_t>(std::size(kWorkFileNames)) + 1;
    // Operations count from 1 and clearing takes one per work file name: with three names, the
    // fault would fall on operation 4.
    int status = runInProcessWithFault(kMemProgram, dir, "F1 Esc", opening, false, c.error);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1) << c.text;
    // Only the start of the screen row is compared, at the length of the short text; the path and
    // the system's wording are expected on stderr alone.
    EXPECT_EQ(screenRowText(24).substr(0, std::string(c.text).size()), c.text);
    EXPECT_EQ(err, std::string("mender-mem: ") + c.text + ": " + dir +
                       "NAME2.DAT: " + std::strerror(c.error) + "\n");
    EXPECT_EQ(readFileBytes(dir + "NAME2.DAT"), names);
    EXPECT_EQ(directoryListing(dir),
              (std::vector<std::string>{"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT"}))
        << "a file that cannot be opened is found out before anything is written";
  }
}

// A clean run on an identical database supplies both the number of operations and the expected
// NAME2.DAT. The faulted run repeats the same steps, so positions counted in the first hold in the
// second.
TEST(FailureDetail, TheFolderFlushAfterTheRenameIsReported) {
  for (const ProgramConstants* program : {&kMemProgram, &kDiskProgram}) {
    std::string reference = scratchDir();
    writeTwoNameDatabase(reference);
    // The counter runs on across runs in this process, so only the difference belongs to this run.
    std::int64_t start = fileOperationCount();
    ASSERT_EQ(runInProcess(*program, reference, "F1 Esc"), 0);
    std::int64_t operations = fileOperationCount() - start;

    std::string dir = scratchDir();
    writeTwoNameDatabase(dir);
    testing::internal::CaptureStderr();
    // The last operation removes the commit record; the one before it
    // flushes the folder after the renames.
    int status = runInProcessWithFault(*program, dir, "F1 Esc", operations - 1, false, EIO);
    // A clean run of 30 operations would put the fault on number 29.
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1) << program->programName;
    EXPECT_EQ(err, std::string(program->programName) + ": Device I/O error: " + dir + ": " +
                       std::strerror(EIO) + "\n");
    EXPECT_EQ(readFileBytes(dir + "NAME2.DAT"), readFileBytes(reference + "NAME2.DAT"))
        << "the rename is done";
    EXPECT_TRUE(pathExists(dir + "COMMIT.REC")) << "left for the next run, which removes it";
  }
}

TEST(FailureDetail, AScreenLogThatCannotBeWrittenEndsTheRun) {
  for (const char* exe : {MENDER_MEM_EXE, MENDER_DISK_EXE}) {
    std::string dir = scratchDir();
    writeTwoNameDatabase(dir);
    Bytes names = readFileBytes(dir + "NAME2.DAT");
    std::string err;
    // Every write to /dev/full fails with ENOSPC, which gives a full disk without filling one.
    std::vector<std::string> args = {"--keys", keyFile(dir, "F1 Esc"), "--screen-log", "/dev/full",
                                     dir};
    EXPECT_EQ(runChild(exe, args, &err), 1) << exe;
    EXPECT_NE(err.find(": Disk full: /dev/full: " + std::string(std::strerror(ENOSPC)) + "\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(readFileBytes(dir + "NAME2.DAT"), names) << "the run ended at its first key";
    EXPECT_FALSE(pathExists(dir + "CHANGES.LST"));
  }
}

TEST(KeyScriptErrors, AFolderIsAUsageErrorAPipeIsFine) {
  std::string dir = scratchDir();
  writeTwoNameDatabase(dir);
  Bytes names = readFileBytes(dir + "NAME2.DAT");
  std::string err;
  // The database folder is also passed as the key script. Status 2 marks a usage error, where a
  // run that fails ends with 1.
  EXPECT_EQ(runChild(MENDER_MEM_EXE, {"--keys", dir, dir}, &err), 2);
  EXPECT_EQ(err, "mender-mem: the key script " + dir + " is a folder (see --help)\n");
  std::string fifo = scratchDir() + "keys.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a pipe for writing blocks until a reader opens it, so the writer needs a process of
  // its own. Its stream is closed before _exit, which gives the reader its end of file, and _exit
  // keeps the child from running the test program's exit handlers.
  pid_t writer = fork();
  if (writer == 0) {
    std::ofstream(fifo) << "F1 Esc";
    _exit(0);
  }
  EXPECT_EQ(runChild(MENDER_DISK_EXE, {"--keys", fifo, dir}, &err), 0) << err;
  // Collects the writer, which can end only once the run has opened the pipe.
  waitpid(writer, nullptr, 0);
  EXPECT_NE(readFileBytes(dir + "NAME2.DAT"), names) << "a complete run from the pipe";
}

TEST(KeyScriptErrors, StderrEchoesOnlyPrintableBytes) {
  std::string dir = scratchDir();
  writeTwoNameDatabase(dir);
  std::string err;
  EXPECT_EQ(runChild(MENDER_MEM_EXE, {"--keys", keyFile(dir, "F1\n\x1B]0;owned\x07"), dir}, &err),
            2);
  EXPECT_TRUE(printable(err)) << err;
  EXPECT_NE(err.find("line 2: unknown key \"\\x1B]0;owned\\x07\""), std::string::npos) << err;
}

}  // namespace
