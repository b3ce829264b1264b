// Tests of the file layer: DOS path resolution, gathered writes and
// write-through, record numbers and end of file, new files, renames that
// never replace and folders made, the notes of changed files, fault
// injection and the crash mode.
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <random>
#include <utility>

#include "platform/run_end.h"
#include "tests/support/file_faults.h"
#include "tests/test_support.h"

namespace {

// Runs the file layer on real files in a scratch directory and checks the outcome on two sides:
// what the layer hands back through its handle, and what the disk holds when the file is read by
// name. Files are mostly set up with writeFileBytes and raw system calls, and record contents come
// mainly from recordBytes, so expected bytes can be computed again later. Failures arrive as
// RunFailure exceptions, which FAILURE_TEXT turns into strings, "" standing for success. The armed
// fault, the read and operation counters and the notes of changed files outlive a single handle,
// so tests arm faults just before use and compare counters as differences.
bool sameFile(const std::string& a, const std::string& b) {
  // Device and inode together identify a file, so two spellings or two links that lead to one file
  // compare equal. If either path cannot be examined the answer is false, which makes a missing
  // path fail the expectation instead of matching another missing one.
  struct stat x, y;
  return stat(a.c_str(), &x) == 0 && stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev &&
         x.st_ino == y.st_ino;
}

// ASSERT_EQ leaves only the function it stands in, which must return void. After a failed mkdir
// the calling test is marked as failed but still runs on.
void makeDir(const std::string& path) {
  ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path;
}

// Returns the last n characters rather than a yes or no, so a failed comparison prints the text
// that was found. A text shorter than n comes back whole, because the subtraction would wrap
// around otherwise.
std::string endsWith(const std::string& text, std::size_t n) {
  return text.size() < n ? text : text.substr(text.size() - n);
}

// The text of the RunFailure that `statement` ends with, or "" for none.
#define FAILURE_TEXT(statement)           \
  [&]() -> std::string {                  \
    try {                                 \
      statement;                          \
    } catch (const RunFailure& failure) { \
      return failure.text;                \
    }                                     \
    return "";                            \
  }()

// A record of `length` bytes that tells record k apart from every other.
Bytes recordBytes(int k, int length) {
  Bytes bytes(static_cast<std::size_t>(length));
  // The cast keeps the sum modulo 256. For k = 2 and i = 7 it is 62 + 49 + 0 = 111. The last term
  // matters for records 256 apart: 31 * 256 is a multiple of 256, so without it records 1 and 257
  // would hold the same bytes; with it their first bytes are 31 and 32.
  for (int i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(k * 31 + i * 7 + (k >> 8));
  return bytes;
}

// Gives each test a directory and one handle. Several tests compare complete directory listings,
// so they rely on the directory being empty at the start.
class FilesTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fault is armed outside the fixture object, so it is cleared here before the test performs
    // its first file operation.
    setFileFault(0);
    dir = scratchDir();
  }
  void TearDown() override {
    // The fault has to go before the handle is closed: closing counts as an operation and would
    // throw out of TearDown. Many tests have closed the handle already, so closeFile must also
    // accept one that is not open.
    setFileFault(0);
    closeFile(file);
  }
  std::string dir;
  FileHandle file;
};

// Path resolution ---------------------------------------------------------

TEST_F(FilesTest, ComponentsMatchWhateverTheirCase) {
  makeDir(dir + "Data");
  makeDir(dir + "Data/Sub");
  writeFileBytes(dir + "Data/Sub/name2.dat", Bytes{1});
  // Slash and backslash both separate, a run of separators counts as one, and each component is
  // matched without regard to case. All four spellings must therefore lead to the single file made
  // above.
  const char* paths[] = {"DATA\\SUB\\NAME2.DAT", "data/sub/name2.dat", "Data\\sub/Name2.Dat",
                         "DATA//SUB\\\\NAME2.DAT"};
  for (const char* path : paths)
    EXPECT_TRUE(sameFile(hostPathOf(dir + path), dir + "Data/Sub/name2.dat")) << path;
  // A directory named with a trailing separator.
  EXPECT_TRUE(sameFile(hostPathOf(dir + "DATA\\SUB\\"), dir + "Data/Sub"));
}

TEST_F(FilesTest, AnExactDirectoryComesFirst) {
  // Three directories that differ only in case can exist side by side only on a case-sensitive
  // file system, which this test needs.
  makeDir(dir + "abc");
  makeDir(dir + "ABC");
  makeDir(dir + "Abc");
  writeFileBytes(dir + "abc/x.dat", Bytes{1});
  EXPECT_TRUE(sameFile(hostPathOf(dir + "ABC\\"), dir + "ABC"));
  EXPECT_TRUE(sameFile(hostPathOf(dir + "Abc\\"), dir + "Abc"));
  EXPECT_TRUE(sameFile(hostPathOf(dir + "abc\\"), dir + "abc"));
  // The exact directory is chosen first, and the file name inside it is then still matched in any
  // case: X.DAT finds x.dat.
  EXPECT_TRUE(sameFile(hostPathOf(dir + "abc\\X.DAT"), dir + "abc/x.dat"));
}

// Two spellings and no exact one: the program does not pick either. Two
// spellings of a file are refused even when one is exact: the program's file
// names are its own capitals, not a choice of the user's.
TEST_F(FilesTest, TwoSpellingsAndNoExactOneArePathNotFound) {
  makeDir(dir + "data");
  makeDir(dir + "DATA");
  makeDir(dir + "one");
  writeFileBytes(dir + "one/NAME2.DAT", Bytes{1});
  writeFileBytes(dir + "one/name2.dat", Bytes{2});
  // The first two paths stop at the directory, since Data is neither data nor DATA. The third
  // finds the only directory spelled one, then is refused although NAME2.DAT is there exactly. The
  // fourth has no exact file name.
  const char* paths[] = {"Data\\", "Data\\NAME2.DAT", "ONE\\NAME2.DAT", "one\\Name2.Dat"};
  for (const char* path : paths) {
    // Both strings are made anew for each path, so a call that fails to throw leaves them empty
    // and the expectations below catch it.
    std::string text, detail;
    try {
      hostPathOf(dir + path);
    } catch (const RunFailure& failure) {
      text = failure.text;
      detail = failure.detail;
    }
    EXPECT_EQ(text, "Path not found") << path;
    // The paths that start with D are the ones ambiguous at the directory; the two that start with
    // ONE or one are ambiguous at the file. This picks which pair of candidates the detail has to
    // name.
    bool directory = path[0] == 'D';
    std::string first = directory ? "/DATA" : "/NAME2.DAT",
                second = directory ? "/data" : "/name2.dat";
    EXPECT_NE(detail.find(first), std::string::npos) << path << ": " << detail;
    EXPECT_NE(detail.find(second), std::string::npos) << path << ": " << detail;
  }
  // A plain file of that name does not make a directory ambiguous.
  writeFileBytes(dir + "Sub", Bytes{1});
  makeDir(dir + "SUB");
  // Only directories compete for a directory component, so the plain file Sub drops out and SUB is
  // the single candidate left.
  EXPECT_TRUE(sameFile(hostPathOf(dir + "sub\\"), dir + "SUB"));
}

TEST_F(FilesTest, AFileThatDoesNotExistKeepsItsName) {
  makeDir(dir + "data");
  // The tail is 15 characters, 5 for /data and 10 for /NAME2.NEW. The directory takes the spelling
  // found on disk, while a last component that matches nothing stays as typed, so that a file can
  // be created under that name.
  EXPECT_EQ(endsWith(hostPathOf(dir + "DATA\\NAME2.NEW"), 15), "/data/NAME2.NEW");
}

TEST_F(FilesTest, AMissingDirectoryIsPathNotFound) {
  makeDir(dir + "data");
  writeFileBytes(dir + "data/plain", Bytes{1});
  // The cases cover a missing first directory, a missing inner one, a missing one with no file
  // after it, and a plain file used as a directory. A missing file alone is no failure here, a
  // missing directory is.
  const char* paths[] = {"NOPE\\NAME2.DAT", "DATA\\NOPE\\NAME2.DAT", "NOPE\\",
                         "DATA\\PLAIN\\NAME2.DAT"};
  for (const char* path : paths)
    EXPECT_EQ(FAILURE_TEXT(hostPathOf(dir + path)), "Path not found") << path;
}

TEST_F(FilesTest, ADriveStandsForItsVariable) {
  makeDir(dir + "Kcb");
  writeFileBytes(dir + "Kcb/NAME2.DAT", Bytes{1});
  // The variable gives the host directory that stands for the root of Q:. The letter may be typed
  // in either case, and what follows it is resolved by the same rules as any other path.
  ASSERT_EQ(setenv("MENDER_DRIVE_Q", dir.c_str(), 1), 0);
  EXPECT_TRUE(sameFile(hostPathOf("Q:\\KCB\\NAME2.DAT"), dir + "Kcb/NAME2.DAT"));
  EXPECT_TRUE(sameFile(hostPathOf("q:/kcb/name2.dat"), dir + "Kcb/NAME2.DAT"));
  EXPECT_TRUE(sameFile(hostPathOf("Q:\\"), dir));
  EXPECT_EQ(FAILURE_TEXT(hostPathOf("Q:\\OTHER\\NAME2.DAT")), "Path not found");

  // Three ways a drive can lead nowhere give the same text: a folder missing below it, a variable
  // that names a missing directory, and no variable set at all. openFile reports the path too, not
  // a missing file.
  ASSERT_EQ(setenv("MENDER_DRIVE_Q", (dir + "missing").c_str(), 1), 0);
  EXPECT_EQ(FAILURE_TEXT(hostPathOf("Q:\\KCB\\NAME2.DAT")), "Path not found");
  unsetenv("MENDER_DRIVE_Q");
  EXPECT_EQ(FAILURE_TEXT(hostPathOf("Q:\\KCB\\NAME2.DAT")), "Path not found");
  EXPECT_EQ(FAILURE_TEXT(openFile(file, "Q:\\KCB\\NAME2.DAT", 21, OpenMode::existing)),
            "Path not found");
}

TEST_F(FilesTest, ARelativePathStartsAtTheCurrentDirectory) {
  makeDir(dir + "Rel");
  writeFileBytes(dir + "Rel/MARR2.DAT", Bytes{1});
  // The current directory belongs to the whole process, so it is saved here and put back before
  // the expectation at the end.
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  std::string found = hostPathOf("REL\\marr2.dat");
  // The path found may be relative, so it is compared while the process still stands in the
  // scratch directory. The result is kept in a variable and reported only after the way back.
  bool same = sameFile(found, dir + "Rel/MARR2.DAT");
  ASSERT_EQ(chdir(saved), 0);
  EXPECT_TRUE(same) << found;
}

// Opening -----------------------------------------------------------------

TEST_F(FilesTest, OpeningAnExistingFileNeitherCreatesNorEmptiesIt) {
  // Mode existing must fail on an absent file, and the check after it makes sure that the attempt
  // did not leave an empty file behind.
  EXPECT_EQ(FAILURE_TEXT(openFile(file, dir + "NAME2.DAT", 21, OpenMode::existing)),
            "File not found");
  EXPECT_FALSE(pathExists(dir + "NAME2.DAT"));

  // 42 bytes are two records of 21. Opening and closing without a write must leave them as they
  // are.
  writeFileBytes(dir + "NAME2.DAT", Bytes(42, 9));
  openFile(file, dir + "name2.dat", 21, OpenMode::existing);
  closeFile(file);
  EXPECT_EQ(readFileBytes(dir + "NAME2.DAT"), Bytes(42, 9));
}

// A work file is always a new file: whatever carries its name, in any letter
// case, is removed first (never what it names), and a folder is refused.
TEST_F(FilesTest, AWorkFileIsAlwaysANewFile) {
  // With nothing under that name a work file is simply created, and it exists with no bytes even
  // though no record is written.
  openFile(file, dir + "NAME2.NEW", 23, OpenMode::createEmpty);
  closeFile(file);
  EXPECT_EQ(readFileBytes(dir + "NAME2.NEW"), Bytes{});

  // Four entries now share one name in different cases: a plain file, a hard link and a symbolic
  // link to INDIV2.DAT, and a pipe. Emptying the file found under the name, instead of removing
  // the entry, would wipe the 500 bytes of INDIV2.DAT through its link.
  const Bytes data(500, 7);
  writeFileBytes(dir + "INDIV2.DAT", data);
  writeFileBytes(dir + "name2.xxx", Bytes(300, 1));
  ASSERT_EQ(link((dir + "INDIV2.DAT").c_str(), (dir + "NAME2.XXX").c_str()), 0);
  ASSERT_EQ(symlink((dir + "INDIV2.DAT").c_str(), (dir + "Name2.Xxx").c_str()), 0);
  ASSERT_EQ(mkfifo((dir + "NAME2.xxx").c_str(), 0644), 0);
  openFile(file, dir + "NAME2.XXX", 23, OpenMode::createEmpty);
  const Bytes record(23, 9);
  writeRecord(file, 1, record.data());
  closeFile(file);
  // Just one of the four spellings is left, the one asked for, and it holds a single record of 23
  // bytes.
  EXPECT_EQ(directoryListing(dir),
            (std::vector<std::string>{"INDIV2.DAT", "NAME2.NEW", "NAME2.XXX"}));
  EXPECT_EQ(readFileBytes(dir + "NAME2.XXX"), record);
  EXPECT_EQ(readFileBytes(dir + "INDIV2.DAT"), data) << "the other name of a data file";
  struct stat info;
  ASSERT_EQ(stat((dir + "INDIV2.DAT").c_str(), &info), 0);
  // A link count of 1 shows that the hard link was taken away, so that the new work file shares
  // nothing with INDIV2.DAT.
  EXPECT_EQ(info.st_nlink, 1u);

  // The folder differs from the wanted name only in case, and a plain file carries the name
  // exactly. The folder must be noticed before anything is removed, or the plain file would be
  // lost although the open is refused.
  ASSERT_EQ(mkdir((dir + "changes.lst").c_str(), 0755), 0);
  writeFileBytes(dir + "CHANGES.LST", Bytes(4, 1));
  try {
    openFile(file, dir + "CHANGES.LST", 4, OpenMode::createEmpty);
    ADD_FAILURE() << "a folder in the way is refused";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.text, "Folder in place of a work file");
    EXPECT_EQ(failure.detail, dir + "changes.lst");
  }
  EXPECT_EQ(readFileBytes(dir + "CHANGES.LST"), Bytes(4, 1)) << "nothing removed";
}

// Files that exist are opened without waiting and must be plain files.
TEST_F(FilesTest, APipeOrAFolderInPlaceOfAFileIsRefusedWithoutWaiting) {
  // Opening a pipe for reading normally blocks until a writer turns up. No writer ever comes here,
  // so an open that waits would hang the test instead of failing it.
  ASSERT_EQ(mkfifo((dir + "NAME2.DAT").c_str(), 0644), 0);
  ASSERT_EQ(mkdir((dir + "INDIV2.DAT").c_str(), 0755), 0);
  // The text depends on the mode for a folder: mode existing has a text of its own for it, while a
  // read-only open reports the general access error. A pipe gives the access error in both modes.
  const struct {
    const char* name;
    OpenMode mode;
    const char* text;
  } cases[] = {{"NAME2.DAT", OpenMode::readOnly, "Path/File access error"},
               {"NAME2.DAT", OpenMode::existing, "Path/File access error"},
               {"INDIV2.DAT", OpenMode::readOnly, "Path/File access error"},
               {"INDIV2.DAT", OpenMode::existing, "Folder in place of a file"}};
  for (const auto& c : cases) {
    try {
      openFile(file, dir + c.name, 21, c.mode);
      ADD_FAILURE() << c.name << " is opened";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.text, c.text) << c.name;
    }
  }
}

// Gathered writes and write-through ------------------------------------------

TEST_F(FilesTest, GatheredWritesInAnyOrderReadBackAndReachTheDisk) {
  constexpr int kLength = 23;
  // 6000 records of 23 bytes make 138000 bytes, so the shuffled order makes the window move back
  // and forth while it holds writes that are not on disk yet.
  constexpr int kRecords = 6000;  // more than two blocks of the window
  std::vector<int> order(kRecords);
  std::iota(order.begin(), order.end(), 1);
  // Fixed seeds make the order of writes and the choice of reads repeatable, so that a failure
  // comes back at the same step.
  std::shuffle(order.begin(), order.end(), std::mt19937(5));

  openFile(file, dir + "NAME2.NEW", kLength, OpenMode::createEmpty);
  std::mt19937 random(9);
  for (std::size_t i = 0; i < order.size(); ++i) {
    writeRecord(file, order[i], recordBytes(order[i], kLength).data());
    if (i % 7 == 0) {  // reads among the writes, of records written so far
      // The index runs from 0 to i, so it can pick the record just written but never one still
      // unwritten. At i = 7 the choice is among the first 8 entries of the order.
      int k = order[random() % (i + 1)];
      Bytes got(kLength);
      readRecord(file, k, got.data());
      ASSERT_EQ(got, recordBytes(k, kLength)) << "record " << k << " after " << i << " writes";
    }
  }
  // The length counts the gathered records as well, 138000 bytes in all, though nothing has been
  // flushed or closed so far.
  EXPECT_EQ(fileLength(file), std::int64_t{kRecords} * kLength);
  // A second pass over part of the records overwrites them.
  for (int k = kRecords; k >= 1; k -= 3) writeRecord(file, k, recordBytes(k + 1, kLength).data());
  for (int k = 1; k <= kRecords; ++k) {
    Bytes got(kLength);
    readRecord(file, k, got.data());
    // The second pass goes 6000, 5997 and so on down to 3, so it rewrites the multiples of 3 with
    // the bytes of the record after. Record 6 now holds the pattern of 7, while record 5 still has
    // its own.
    ASSERT_EQ(got, recordBytes((kRecords - k) % 3 == 0 ? k + 1 : k, kLength)) << "record " << k;
  }
  closeFile(file);

  // Read from the disk after closing. Reads through the handle could be right merely because the
  // window holds the bytes; this shows that they also reached the right offsets, (k - 1) * 23 for
  // record k.
  Bytes disk = readFileBytes(dir + "NAME2.NEW");
  ASSERT_EQ(disk.size(), std::size_t{kRecords} * kLength);
  for (int k = 1; k <= kRecords; ++k) {
    Bytes expected = recordBytes((kRecords - k) % 3 == 0 ? k + 1 : k, kLength);
    ASSERT_TRUE(std::equal(expected.begin(), expected.end(),
                           disk.begin() + static_cast<std::ptrdiff_t>(k - 1) * kLength))
        << "record " << k;
  }
}

TEST_F(FilesTest, AGapLeftByGatheredWritesReadsAsZeros) {
  openFile(file, dir + "NAME2.XXY", 4, OpenMode::createEmpty);
  // Record 3 starts at byte 8 and record 1 fills bytes 0 to 3, so bytes 4 to 7 are never written.
  // They must be zeros both when read through the handle and in the file after closing.
  writeRecord(file, 3, Bytes{1, 2, 3, 4}.data());
  writeRecord(file, 1, Bytes{5, 6, 7, 8}.data());
  Bytes got(4);
  readRecord(file, 2, got.data());
  EXPECT_EQ(got, (Bytes{0, 0, 0, 0}));
  closeFile(file);
  EXPECT_EQ(readFileBytes(dir + "NAME2.XXY"), (Bytes{5, 6, 7, 8, 0, 0, 0, 0, 1, 2, 3, 4}));
}

TEST_F(FilesTest, FlushPutsGatheredWritesOnDisk) {
  openFile(file, dir + "NAME2.DXX", 21, OpenMode::createEmpty);
  for (int k = 1; k <= 10; ++k) writeRecord(file, k, recordBytes(k, 21).data());
  // The handle stays open, so flushing alone must bring all 10 records, 210 bytes, to the disk.
  // Record 10 starts at 9 * 21 = 189.
  flushFile(file);
  Bytes disk = readFileBytes(dir + "NAME2.DXX");
  ASSERT_EQ(disk.size(), 210u);
  EXPECT_EQ(Bytes(disk.begin() + 189, disk.end()), recordBytes(10, 21));
}

TEST_F(FilesTest, DatabaseFileWritesAreOnDiskAtOnce) {
  Bytes image(92 * 4);
  // The cast wraps at 256, so the 368 bytes count up and begin again at 0. Bytes that land in the
  // wrong place therefore show up in the comparison.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i);
  writeFileBytes(dir + "INDIV2.DAT", image);
  openFile(file, dir + "INDIV2.DAT", 92, OpenMode::existing);
  Bytes got(92);
  readRecord(file, 2, got.data());  // loads the window over the whole file
  writeRecord(file, 3, recordBytes(3, 92).data());
  Bytes disk = readFileBytes(dir + "INDIV2.DAT");  // the handle is still open
  // Record 3 starts at 2 * 92 = 184. The temporary from recordBytes lives until the end of the
  // statement, which is long enough for the copy.
  std::copy_n(recordBytes(3, 92).begin(), 92, image.begin() + 184);
  EXPECT_EQ(disk, image);
  // The same handle reads what it wrote.
  readRecord(file, 3, got.data());
  EXPECT_EQ(got, recordBytes(3, 92));
  // A record past the end of the file goes to disk at once as well.
  writeRecord(file, 5, recordBytes(5, 92).data());
  // The file had four records, so record 5 lengthens it by one to 460 bytes, again without a flush
  // or a close.
  EXPECT_EQ(readFileBytes(dir + "INDIV2.DAT").size(), 92u * 5);
  readRecord(file, 5, got.data());
  EXPECT_EQ(got, recordBytes(5, 92));
}

TEST_F(FilesTest, ADatabaseFileGathersWritesOnlyWhileAskedTo) {
  Bytes image(92 * 4, 0x55);
  writeFileBytes(dir + "INDIV2.DAT", image);
  openFile(file, dir + "INDIV2.DAT", 92, OpenMode::existing);
  // From here the handle holds writes back as a work file does. The disk keeps its old image until
  // the gathering ends.
  gatherWrites(file, true);
  writeRecord(file, 2, recordBytes(2, 92).data());
  EXPECT_EQ(readFileBytes(dir + "INDIV2.DAT"), image);
  // Ending the gathering writes out what was gathered.
  gatherWrites(file, false);
  std::copy_n(recordBytes(2, 92).begin(), 92, image.begin() + 92);
  EXPECT_EQ(readFileBytes(dir + "INDIV2.DAT"), image);
  // Write-through is in force again once the gathering ends: record 4, at byte 276, is on disk
  // without any further call.
  writeRecord(file, 4, recordBytes(4, 92).data());
  std::copy_n(recordBytes(4, 92).begin(), 92, image.begin() + 276);
  EXPECT_EQ(readFileBytes(dir + "INDIV2.DAT"), image);
}

TEST_F(FilesTest, AWorkFileOpenedAgainKeepsItsRecordsAndGathersWrites) {
  Bytes image(21 * 3, 0x41);
  writeFileBytes(dir + "NAME2.NEW", image);
  // This mode joins two behaviours: the records already in the file are kept, as with existing,
  // and writes are gathered, as with createEmpty. The first comparison sees the old bytes, the one
  // after closing sees the new record.
  openFile(file, dir + "NAME2.NEW", 21, OpenMode::existingWork);
  writeRecord(file, 1, recordBytes(1, 21).data());
  EXPECT_EQ(readFileBytes(dir + "NAME2.NEW"), image);
  closeFile(file);
  std::copy_n(recordBytes(1, 21).begin(), 21, image.begin());
  EXPECT_EQ(readFileBytes(dir + "NAME2.NEW"), image);
  EXPECT_EQ(FAILURE_TEXT(openFile(file, dir + "MISSING.NEW", 21, OpenMode::existingWork)),
            "File not found");
}

// The descriptors open in this process.
int openDescriptors() {
  int count = 0;
  // F_GETFD fails for a number that is not an open descriptor, so each success is one that is
  // open. The tests compare only the difference between two counts, so whatever else the process
  // has open does not matter.
  for (int fd = 0; fd < 1024; ++fd)
    if (fcntl(fd, F_GETFD) != -1) ++count;
  return count;
}

TEST_F(FilesTest, AHandleGivesItsDescriptorBackWhenItGoesAndDropsWhatIsGathered) {
  int before = openDescriptors();
  {
    // This handle goes out of scope without closeFile. Its descriptor must be returned, but the
    // gathered record is dropped, so the file is there and empty. Code that wants its records kept
    // has to close or flush.
    FileHandle work;
    openFile(work, dir + "NAME2.XXX", 21, OpenMode::createEmpty);
    writeRecord(work, 1, recordBytes(1, 21).data());
    EXPECT_EQ(openDescriptors(), before + 1);
  }
  EXPECT_EQ(openDescriptors(), before);
  EXPECT_TRUE(readFileBytes(dir + "NAME2.XXX").empty());
  // A moved handle carries the open file; the one moved from holds none.
  FileHandle first;
  openFile(first, dir + "NAME2.XXX", 21, OpenMode::createEmpty);
  writeRecord(first, 2, recordBytes(2, 21).data());
  // The move takes the descriptor along with the gathered record: no descriptor is opened or
  // closed, and record 2 can be read through the new handle although it was never flushed.
  FileHandle second = std::move(first);
  EXPECT_FALSE(isOpen(first));
  EXPECT_EQ(openDescriptors(), before + 1);
  Bytes got(21);
  readRecord(second, 2, got.data());
  EXPECT_EQ(got, recordBytes(2, 21));
  // Opening into a handle that is open gives the old descriptor back.
  openFile(second, dir + "NAME2.XXY", 21, OpenMode::createEmpty);
  EXPECT_EQ(openDescriptors(), before + 1);
  closeFile(second);
  EXPECT_EQ(openDescriptors(), before);
}

TEST_F(FilesTest, BytesAtAnyOffset) {
  writeFileBytes(dir + "NAME2.DAT", Bytes{10, 11, 12, 13, 14, 15, 16, 17});
  openFile(file, dir + "NAME2.DAT", 21, OpenMode::existing);
  Bytes got(3);
  // Offsets count from 0 and have nothing to do with the record length of 21; the whole file is
  // shorter than one such record. Bytes 5 to 7 are the last three.
  readBytes(file, 5, 3, got.data());
  EXPECT_EQ(got, (Bytes{15, 16, 17}));
  writeBytes(file, 1, 2, Bytes{0xAA, 0xBB}.data());
  readBytes(file, 0, 3, got.data());
  EXPECT_EQ(got, (Bytes{10, 0xAA, 0xBB}));
  // The range would end at 6 + 3 = 9 in a file of 8 bytes. It is refused as a whole, not answered
  // with the two bytes that exist.
  EXPECT_EQ(FAILURE_TEXT(readBytes(file, 6, 3, got.data())), "Input past end of file");
}

// A read past the window gets what the file holds with what the window
// gathered, leaves the window's bytes as they were, and fails as a read
// through the window does.
TEST_F(FilesTest, BytesReadPastTheWindowAreThoseReadThroughIt) {
  openFile(file, dir + "NAME2.NEW", 23, OpenMode::createEmpty);
  for (int k = 1; k <= 4000; ++k) writeRecord(file, k, recordBytes(k, 23).data());
  writeBytes(file, 30, 2, Bytes{0xAA, 0xBB}.data());  // gathered in the window
  // The file has 4000 * 23 = 92000 bytes. The ranges are the whole file, four bytes around the two
  // changed ones, a long piece that ends exactly at the end of the file, and its last byte.
  for (auto [offset, count] : {std::pair{0, 92000}, {29, 4}, {70001, 21999}, {91999, 1}}) {
    Bytes past(static_cast<std::size_t>(count)), through(static_cast<std::size_t>(count));
    readBytesPastWindow(file, offset, past.size(), past.data());
    readBytes(file, offset, through.size(), through.data());
    EXPECT_EQ(past, through) << "from " << offset;
  }
  Bytes got(2);
  readBytesPastWindow(file, 30, 2, got.data());
  EXPECT_EQ(got, (Bytes{0xAA, 0xBB}));
  // 91990 + 11 is 92001, one byte more than the file holds.
  EXPECT_EQ(FAILURE_TEXT(readBytesPastWindow(file, 91990, 11, Bytes(11).data())),
            "Input past end of file");
  // The fault disarms when it strikes, so it is armed again for the second read. The last
  // expectation is needed because two reads that both succeed would give equal empty texts.
  setFileFault(1);
  const std::string faultThrough = FAILURE_TEXT(readBytes(file, 0, 4, got.data()));
  setFileFault(1);
  EXPECT_EQ(FAILURE_TEXT(readBytesPastWindow(file, 0, 4, got.data())), faultThrough);
  EXPECT_NE(faultThrough, "");
}

// A read beside the window gets what a read through the window gets, the
// window's gathered bytes included, wherever the bytes lie against the
// window; it leaves the window in place (a later read there asks the system
// for nothing) with its gathered bytes still unwritten, and fails as a read
// through the window does.
TEST_F(FilesTest, BytesReadBesideTheWindowAreThoseReadThroughIt) {
  openFile(file, dir + "NAME2.NEW", 23, OpenMode::createEmpty);
  for (int k = 1; k <= 4000; ++k) writeRecord(file, k, recordBytes(k, 23).data());
  // With everything flushed, the two bytes written next are the only ones that differ from the
  // disk, and the check of byte 30 further down depends on that.
  flushFile(file);
  writeBytes(file, 30, 2, Bytes{0xAA, 0xBB}.data());  // gathered in the window
  Bytes got(2);
  // Puts the window over byte 30 before the counter is taken, so that later reads of the window's
  // own place can be told from reads that had to move it.
  readBytes(file, 30, 2, got.data());
  ASSERT_EQ(got, (Bytes{0xAA, 0xBB}));
  const std::vector<std::pair<int, int>> ranges = {{29, 4},        {0, 92000}, {70001, 21999},
                                                   {60000, 10000}, {91999, 1}, {40000, 23}};
  std::vector<Bytes> beside;
  const std::int64_t readsBefore = windowReadCount();
  for (auto [offset, count] : ranges) {
    beside.emplace_back(static_cast<std::size_t>(count));
    readBytesBesideWindow(file, offset, beside.back().size(), beside.back().data());
  }
  // Six ranges cost exactly six system reads, one for each, however long the range is or wherever
  // it lies.
  EXPECT_EQ(windowReadCount() - readsBefore, static_cast<std::int64_t>(ranges.size()));
  readBytes(file, 30, 2, got.data());
  EXPECT_EQ(windowReadCount() - readsBefore, static_cast<std::int64_t>(ranges.size()))
      << "the window stays where it was";
  // Byte 30 belongs to record 2, which starts at 23, and is its byte 7. The disk must still show
  // the recorded pattern there, 62 + 49 = 111, and not the 0xAA waiting in the window.
  EXPECT_EQ(readFileBytes(dir + "NAME2.NEW")[30], recordBytes(2, 23)[7]) << "still gathered";
  // The reads through the window come only now because they move it, which would have spoilt the
  // counts and the check of the unwritten bytes above.
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    Bytes through(beside[i].size());
    readBytes(file, ranges[i].first, through.size(), through.data());
    EXPECT_EQ(beside[i], through) << "from " << ranges[i].first;
  }
  EXPECT_EQ(FAILURE_TEXT(readBytesBesideWindow(file, 91990, 11, Bytes(11).data())),
            "Input past end of file");
  setFileFault(1);
  const std::string faultThrough = FAILURE_TEXT(readBytes(file, 0, 4, got.data()));
  setFileFault(1);
  EXPECT_EQ(FAILURE_TEXT(readBytesBesideWindow(file, 0, 4, got.data())), faultThrough);
  EXPECT_NE(faultThrough, "");
}

TEST_F(FilesTest, CuttingAFileDropsItsEndGatheredWritesIncluded) {
  struct Case {
    const char* label;
    int written;      // records of 23 bytes written, 1 to `written`
    bool flushFirst;  // put them on disk before the cut
    int keep;         // records left by the cut
  } cases[] = {
      {"all gathered", 5, false, 3},
      {"all on disk", 5, true, 3},
      {"a window of the file beyond the cut", 6000, false, 100},
      {"the cut inside the window", 6000, false, 5990},
      {"cut to nothing", 7, false, 0},
      {"a cut at the end changes nothing", 7, false, 7},
      {"a cut beyond the end changes nothing", 7, true, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    openFile(file, dir + "CHANGES.LST", 23, OpenMode::createEmpty);
    for (int k = 1; k <= c.written; ++k) writeRecord(file, k, recordBytes(k, 23).data());
    if (c.flushFirst) flushFile(file);
    // The cut is given in bytes, not records: keeping 100 records means 2300 bytes.
    cutFile(file, std::int64_t{c.keep} * 23);
    // A cut never lengthens a file. With 7 records written and 9 to keep, 7 are left.
    const int left = std::min(c.keep, c.written);
    EXPECT_EQ(fileLength(file), std::int64_t{left} * 23);
    Bytes got(23);
    if (left > 0) {
      readRecord(file, left, got.data());
      EXPECT_EQ(got, recordBytes(left, 23));
    }
    // The record behind the cut must be gone from the window as well as from the file. Bytes left
    // over in the window would make this read succeed.
    EXPECT_EQ(FAILURE_TEXT(readRecord(file, left + 1, got.data())), "Input past end of file");
    // The next record goes where the cut left the end.
    writeRecord(file, left + 1, recordBytes(0, 23).data());
    closeFile(file);
    // The file on disk must be records 1 to left, followed directly by the one written after the
    // cut, which carries the pattern of record 0. A piece surviving from beyond the cut or a gap
    // before the new record would show here.
    Bytes expected;
    for (int k = 1; k <= left; ++k) {
      Bytes r = recordBytes(k, 23);
      expected.insert(expected.end(), r.begin(), r.end());
    }
    Bytes last = recordBytes(0, 23);
    expected.insert(expected.end(), last.begin(), last.end());
    EXPECT_EQ(readFileBytes(dir + "CHANGES.LST"), expected);
  }
}

TEST_F(FilesTest, ACutReachesAWriteThroughFileAtOnceAndCanFail) {
  writeFileBytes(dir + "MARR2.DAT", Bytes(28 * 4, 9));
  openFile(file, dir + "MARR2.DAT", 28, OpenMode::existing);
  Bytes got(28);
  // The window now has records 3 and 4 in memory. The cut must take them out there too, or the
  // read of record 3 below would be answered from memory after the file has shrunk.
  readRecord(file, 4, got.data());  // the window holds the whole file
  cutFile(file, 28 * 2);
  EXPECT_EQ(readFileBytes(dir + "MARR2.DAT"), Bytes(28 * 2, 9));
  EXPECT_EQ(FAILURE_TEXT(readRecord(file, 3, got.data())), "Input past end of file");
  setFileFault(1);
  // A cut counts as an operation like a write and fails with the same text. The file stays at two
  // records, so the failure comes before anything is shortened.
  EXPECT_EQ(FAILURE_TEXT(cutFile(file, 28)), "Disk full");
  EXPECT_EQ(readFileBytes(dir + "MARR2.DAT"), Bytes(28 * 2, 9));
}

TEST_F(FilesTest, RoomSetAsideLengthensAFileWithNulsAndKeepsWhatItHolds) {
  openFile(file, dir + "NAME2.XXX", 23, OpenMode::createEmpty);
  writeBytes(file, 0, 5, Bytes(5, 7).data());
  flushFile(file);
  // The new length is on disk at once, with no flush: 5 bytes written and 3995 nul bytes behind
  // them.
  reserveBytes(file, 4000);
  EXPECT_EQ(fileLength(file), 4000);
  Bytes expected(4000, 0);
  std::fill(expected.begin(), expected.begin() + 5, 7);
  EXPECT_EQ(readFileBytes(dir + "NAME2.XXX"), expected);
  reserveBytes(file, 100);  // shorter than the file: nothing changes
  EXPECT_EQ(readFileBytes(dir + "NAME2.XXX"), expected);
  setFileFault(1);
  EXPECT_EQ(FAILURE_TEXT(reserveBytes(file, 9000)), "Disk full") << "an operation like a write";
  EXPECT_EQ(readFileBytes(dir + "NAME2.XXX"), expected);
}

// The read window -------------------------------------------------------------

// Reads of a work file of 32767 records, the largest name table, walked
// record by record: each walk must cost about one system read per window,
// whichever way it goes, and hand out the right bytes.
TEST_F(FilesTest, WalksInEitherDirectionReadAWindowAtATime) {
  constexpr int kLength = 23;
  constexpr int kRecords = 32767;
  openFile(file, dir + "NAME2.NEW", kLength, OpenMode::createEmpty);
  for (int k = 1; k <= kRecords; ++k) writeRecord(file, k, recordBytes(k, kLength).data());
  const std::int64_t bytes = std::int64_t{kRecords} * kLength;
  // A window moves on by its size less two blocks at worst.
  const std::int64_t enough = bytes / (static_cast<std::int64_t>(file.windowBytes) - 8192) + 2;
  struct Walk {
    const char* what;
    int first, step;
    bool view;
  } walks[] = {
      {"backward, read", kRecords, -1, false},
      {"backward, viewed", kRecords, -1, true},
      {"forward, read", 1, 1, false},
      {"forward, viewed", 1, 1, true},
  };
  for (const Walk& walk : walks) {
    // Starts each walk from the middle of the file, so that none of them profits from a window the
    // walk before left at its own starting end.
    readRecord(file, kRecords / 2, Bytes(kLength).data());  // the window elsewhere
    const std::int64_t before = windowReadCount();
    // Both bounds are tested because the step may be negative: a backward walk ends below 1, a
    // forward one above the last record.
    for (int k = walk.first; k >= 1 && k <= kRecords; k += walk.step) {
      Bytes got(kLength);
      if (walk.view)
        std::copy_n(viewRecord(file, k), kLength, got.begin());
      else
        readRecord(file, k, got.data());
      ASSERT_EQ(got, recordBytes(k, kLength)) << walk.what << ", record " << k;
    }
    EXPECT_LE(windowReadCount() - before, enough) << walk.what;
  }
}

// A walk that takes the records a run at a time (viewRecordRun) is the walk
// that views them one by one: the same bytes, the same operations counted,
// and a fault due at any of them, or a file shorter than the walk, met at the
// same record with the same text.
TEST_F(FilesTest, AWalkByRunsTakesAndFailsWhereAWalkRecordByRecordDoes) {
  constexpr int kLength = 92;
  constexpr int kRecords = 1500;  // more than two windows
  {
    FileHandle make;
    openFile(make, dir + "INDIV2.DAT", kLength, OpenMode::createEmpty);
    for (int k = 1; k <= kRecords; ++k) writeRecord(make, k, recordBytes(k, kLength).data());
    closeFile(make);
  }
  // Everything in which the two kinds of walk could differ: how far they came, the text they ended
  // with and how many operations were counted.
  struct Outcome {
    int reached = 0;  // records taken before the walk ended
    std::string failure;
    std::int64_t operations = 0;
  };
  // Each walk opens a handle of its own, so both start without a window. The fault is armed after
  // the open, so that its number counts from the first record taken and not from the open.
  auto walk = [&](bool byRuns, std::int64_t faultAt, int last) {
    Outcome outcome;
    FileHandle walked;
    openFile(walked, dir + "INDIV2.DAT", kLength, OpenMode::readOnly);
    setFileFault(faultAt);
    const std::int64_t before = fileOperationCount();
    auto steps = [&]() {
      const std::uint8_t* next = nullptr;
      std::int32_t left = 0;
      for (int k = 1; k <= last; ++k) {
        const std::uint8_t* bytes;
        if (!byRuns) {
          bytes = viewRecord(walked, k);
        } else {
          // Asks for all the records still wanted; the call sets left to the number handed out,
          // lying one after another from the returned pointer. They are used up before the next
          // call. The run has to stop short of a record where a fault is due, or reached would
          // differ from the other walk.
          if (left == 0) next = viewRecordRun(walked, k, last - k + 1, left);
          bytes = next;
          next += kLength;
          --left;
        }
        // Wrong bytes are thrown as a RunFailure too, so they end up in the outcome's text with
        // the record number and end the walk like any other failure.
        if (!std::equal(bytes, bytes + kLength, recordBytes(k, kLength).begin()))
          throw RunFailure{"wrong bytes at record " + std::to_string(k), ""};
        outcome.reached = k;
      }
    };
    outcome.failure = FAILURE_TEXT(steps());
    outcome.operations = fileOperationCount() - before;
    // A fault the walk did not meet is still armed and would strike closeFile, which counts as an
    // operation too.
    setFileFault(0);
    closeFile(walked);
    return outcome;
  };
  for (int last : {kRecords, kRecords + 30, 1}) {
    // 0 is a walk without a fault, and the last value lies one beyond the number of records asked
    // for. The walk to 1530 also runs into the end of the file after record 1500.
    for (std::int64_t faultAt = 0; faultAt <= last + 1; ++faultAt) {
      SCOPED_TRACE("walk to " + std::to_string(last) + ", fault at " + std::to_string(faultAt));
      const Outcome one = walk(false, faultAt, last);
      const Outcome runs = walk(true, faultAt, last);
      ASSERT_EQ(runs.reached, one.reached);
      ASSERT_EQ(runs.failure, one.failure);
      ASSERT_EQ(runs.operations, one.operations);
    }
  }
  // The loops only compare the two walks with each other, and both could be wrong in the same way.
  // These two lines fix the outcome itself: the right text beyond the end, and all 1500 records
  // when the file is long enough.
  EXPECT_EQ(walk(true, 0, kRecords + 30).failure, "Input past end of file");
  EXPECT_EQ(walk(true, 0, kRecords).reached, kRecords);
}

// After a jump back, the page of records that follows the one jumped to comes
// from the same read; a jump forward reads its window from the record on.
TEST_F(FilesTest, APageReadAfterAJumpComesFromOneRead) {
  constexpr int kLength = 23;
  constexpr int kRecords = 20000;
  openFile(file, dir + "NAME2.NEW", kLength, OpenMode::createEmpty);
  for (int k = 1; k <= kRecords; ++k) writeRecord(file, k, recordBytes(k, kLength).data());
  Bytes got(kLength);
  readRecord(file, kRecords, got.data());
  // A page is 80 records, 1840 bytes. Page 19921 ends exactly at record 20000. Records 178 and 179
  // lie at a block boundary: 178 fills bytes 4071 to 4093, while 179 runs from 4094 to 4116,
  // across byte 4096.
  for (int first : {15001, 9000, 1, 12345, 19921, 178, 179}) {
    const std::int64_t before = windowReadCount();
    for (int k = first; k < first + 80; ++k) {
      readRecord(file, k, got.data());
      ASSERT_EQ(got, recordBytes(k, kLength)) << "record " << k;
    }
    // No read at all is allowed as well, since the window may already cover a page close to the
    // one before.
    EXPECT_LE(windowReadCount() - before, 1) << "page from " << first;
  }
}

// A jump far from the window reads a few blocks, not a whole window: the
// review jumps to a name and draws the page around it. A walk that starts
// there reads whole windows again from its next read on.
TEST_F(FilesTest, AJumpReadsAFewBlocksAndAWalkFromThereWholeWindows) {
  constexpr int kLength = 23;
  constexpr int kRecords = 32767;
  openFile(file, dir + "NAME2.NEW", kLength, OpenMode::createEmpty);
  for (int k = 1; k <= kRecords; ++k) writeRecord(file, k, recordBytes(k, kLength).data());
  constexpr int kWalk = 6000;  // records, about two whole windows
  const std::int64_t enough =
      1 + std::int64_t{kWalk} * kLength / (static_cast<std::int64_t>(file.windowBytes) - 8192) + 2;
  Bytes got(kLength);
  readRecord(file, 1, got.data());
  // Each walk stays inside the file, the backward one from 7000 ending at 1001 and the forward one
  // from 26000 at 31999. Each jump also lands at least 6001 records from where the last walk
  // ended, too far to be served from its window.
  const std::pair<int, int> jumps[] = {{20000, 1}, {9000, -1}, {30000, -1},
                                       {14000, 1}, {26000, 1}, {7000, -1}};
  for (auto [to, step] : jumps) {
    readRecord(file, to, got.data());
    // The limit is four blocks of 4096 bytes. It looks at the handle's window directly, because
    // counting reads would not tell a short read from a whole one.
    EXPECT_LE(file.window.size(), 16384u) << "jump to " << to;
    // Taken after the jump, so the read the jump itself needed is not part of the count for the
    // walk.
    const std::int64_t before = windowReadCount();
    for (int k = to; k != to + step * kWalk; k += step) {
      readRecord(file, k, got.data());
      ASSERT_EQ(got, recordBytes(k, kLength)) << "record " << k << " after a jump to " << to;
    }
    EXPECT_LE(windowReadCount() - before, enough) << "walk from " << to;
  }
}

TEST_F(FilesTest, AViewedRecordIsWhatWasWritten) {
  writeFileBytes(dir + "NAME2.DAT", Bytes{10, 11, 12, 13, 14, 15});
  openFile(file, dir + "NAME2.DAT", 3, OpenMode::existing);
  // The two calls give the ends of one range, so they must return the same place. That holds
  // because the second view of a record already in the window does not move it.
  EXPECT_EQ(Bytes(viewRecord(file, 2), viewRecord(file, 2) + 3), (Bytes{13, 14, 15}));
  writeRecord(file, 1, Bytes{1, 2, 3}.data());
  // Bytes 1 to 3 cross from record 1 into record 2: two of the bytes just written, then the 13
  // that was in the file before.
  EXPECT_EQ(Bytes(viewBytes(file, 1, 3), viewBytes(file, 1, 3) + 3), (Bytes{2, 3, 13}));
  EXPECT_EQ(FAILURE_TEXT(viewRecord(file, 3)), "Input past end of file");
  EXPECT_EQ(FAILURE_TEXT(viewRecord(file, 0)), "Bad record number");
}

// Record numbers and the end of the file ------------------------------------

TEST_F(FilesTest, RecordNumbersBelowOneAreBad) {
  writeFileBytes(dir + "MARR2.DAT", Bytes(28 * 3, 1));
  openFile(file, dir + "MARR2.DAT", 28, OpenMode::existing);
  Bytes bytes(28, 0);
  // Record 0 would start 28 bytes before the file. The number is refused for reading and writing
  // alike, and the comparison after closing shows that no refused write left a trace.
  for (std::int32_t k : {0, -1, -32768}) {
    EXPECT_EQ(FAILURE_TEXT(readRecord(file, k, bytes.data())), "Bad record number") << k;
    EXPECT_EQ(FAILURE_TEXT(writeRecord(file, k, bytes.data())), "Bad record number") << k;
  }
  closeFile(file);
  EXPECT_EQ(readFileBytes(dir + "MARR2.DAT"), Bytes(28 * 3, 1));
}

TEST_F(FilesTest, AReadPastTheEndIsInputPastEndOfFile) {
  writeFileBytes(dir + "MARR2.DAT", Bytes(28 * 2 + 10, 1));  // two records and a piece
  openFile(file, dir + "MARR2.DAT", 28, OpenMode::existing);
  Bytes bytes(28);
  readRecord(file, 2, bytes.data());
  // Record 3 starts at byte 56, where only 10 of its 28 bytes exist. A piece of a record counts as
  // past the end, the same as record 4, which starts beyond the file.
  EXPECT_EQ(FAILURE_TEXT(readRecord(file, 3, bytes.data())), "Input past end of file");
  EXPECT_EQ(FAILURE_TEXT(readRecord(file, 4, bytes.data())), "Input past end of file");
  closeFile(file);

  openFile(file, dir + "NAME2.NEW", 23, OpenMode::createEmpty);
  // A new work file has no first record to read until one is written. After that record 1 can be
  // read and record 2 is the end.
  EXPECT_EQ(FAILURE_TEXT(readRecord(file, 1, bytes.data())), "Input past end of file");
  writeRecord(file, 1, recordBytes(1, 23).data());
  readRecord(file, 1, bytes.data());
  EXPECT_EQ(FAILURE_TEXT(readRecord(file, 2, bytes.data())), "Input past end of file");
}

// Deleting and renaming ---------------------------------------------------

TEST_F(FilesTest, DeleteAndRenameFindTheirFilesWhateverTheCase) {
  writeFileBytes(dir + "changes.lst", Bytes{1});
  deleteFile(dir + "CHANGES.LST");
  EXPECT_FALSE(pathExists(dir + "changes.lst"));
  EXPECT_EQ(FAILURE_TEXT(deleteFile(dir + "CHANGES.LST")), "File not found");

  writeFileBytes(dir + "name2.dat", Bytes{1});
  writeFileBytes(dir + "NAME2.NEW", Bytes{2, 2});
  // The target is found as name2.dat, so the new contents go under that spelling. No second file
  // NAME2.DAT may appear beside it, since two spellings would make the name ambiguous from then
  // on.
  renameFile(dir + "NAME2.NEW", dir + "NAME2.DAT", true);
  EXPECT_FALSE(pathExists(dir + "NAME2.NEW"));
  EXPECT_FALSE(pathExists(dir + "NAME2.DAT"));  // the existing name was replaced
  EXPECT_EQ(readFileBytes(dir + "name2.dat"), (Bytes{2, 2}));

  EXPECT_EQ(FAILURE_TEXT(renameFile(dir + "NAME2.XXX", dir + "NAME2.NEW")), "File not found");
}

TEST_F(FilesTest, RenameIfAbsentNeverReplaces) {
  writeFileBytes(dir + "copy.part", Bytes{1, 2});
  writeFileBytes(dir + "marr2.dat", Bytes{9});
  // An existing target is answered with false, not with a failure, and both files keep their
  // bytes. A missing source, tested last, is a failure.
  EXPECT_FALSE(renameIfAbsent(dir + "copy.part", dir + "marr2.dat"));
  EXPECT_EQ(readFileBytes(dir + "marr2.dat"), Bytes{9});
  EXPECT_EQ(readFileBytes(dir + "copy.part"), (Bytes{1, 2}));
  EXPECT_TRUE(renameIfAbsent(dir + "copy.part", dir + "NAME2.DAT"));
  EXPECT_EQ(directoryListing(dir), (std::vector<std::string>{"NAME2.DAT", "marr2.dat"}));
  EXPECT_EQ(FAILURE_TEXT(renameIfAbsent(dir + "gone", dir + "INDIV2.DAT")), "File not found");
}

TEST_F(FilesTest, MakeDirectoryMakesWhatIsMissingAndKeepsWhatIsThere) {
  makeDir(dir + "Backups");
  writeFileBytes(dir + "Backups/keep", Bytes{7});
  // Backups is found in spite of the capitals, and the two levels below it are made in one call.
  // The listing must not show a second folder spelled BACKUPS.
  makeDirectory(dir + "BACKUPS\\new/inner\\");
  EXPECT_EQ(directoryListing(dir), std::vector<std::string>{"Backups"});
  EXPECT_EQ(directoryListing(dir + "Backups/"), (std::vector<std::string>{"keep", "new"}));
  makeDirectory(dir + "Backups/new/inner");  // there already
  EXPECT_EQ(directoryListing(dir + "Backups/new/inner/"), std::vector<std::string>{});
  // keep is a plain file, so no folder can be made below it. Only the fact of a failure is
  // checked, not its text.
  EXPECT_NE(FAILURE_TEXT(makeDirectory(dir + "Backups/keep/below")), "");
}

TEST_F(FilesTest, ANewFileMustNotExistYet) {
  writeFileBytes(dir + "NAME2.DAT", Bytes{5});
  // The name on disk differs in case and still counts as taken. The file must keep its byte, so
  // the refusal comes before anything is emptied.
  EXPECT_EQ(FAILURE_TEXT(openFile(file, dir + "name2.dat", 1, OpenMode::createNew)),
            "File already exists");
  EXPECT_EQ(readFileBytes(dir + "NAME2.DAT"), Bytes{5});
  EXPECT_TRUE(entryExists(dir + "name2.dat"));
  EXPECT_FALSE(entryExists(dir + "name2.new"));
  openFile(file, dir + "NAME2.NEW", 1, OpenMode::createNew);
  const std::uint8_t bytes[] = {1, 2, 3};
  writeBytes(file, 0, 3, bytes);
  closeFile(file);
  EXPECT_EQ(readFileBytes(dir + "NAME2.NEW"), (Bytes{1, 2, 3}));
}

TEST_F(FilesTest, TheFilesChangedAreNotedWhateverChangedThem) {
  writeFileBytes(dir + "READ.DAT", Bytes{1, 2, 3, 4});
  writeFileBytes(dir + "WRITTEN.DAT", Bytes{1, 2, 3, 4});
  writeFileBytes(dir + "CUT.DAT", Bytes{1, 2, 3, 4});
  writeFileBytes(dir + "GONE.DAT", Bytes{1});
  writeFileBytes(dir + "MOVED.DAT", Bytes{1});
  writeFileBytes(dir + "TARGET.DAT", Bytes{1});
  // The notes are kept outside the handles, so they are emptied here to leave only what the steps
  // below change.
  forgetFileChanges();
  std::uint8_t byte = 0;
  openFile(file, dir + "read.dat", 1, OpenMode::existing);
  readBytes(file, 0, 1, &byte);
  closeFile(file);
  openFile(file, dir + "WRITTEN.DAT", 1, OpenMode::existing);
  gatherWrites(file, true);
  writeBytes(file, 0, 1, &byte);
  EXPECT_FALSE(fileChanged(dir + "WRITTEN.DAT")) << "gathered, not yet written";
  // Closing writes out the gathered byte, and only that makes WRITTEN.DAT a changed file.
  closeFile(file);
  openFile(file, dir + "CUT.DAT", 1, OpenMode::existing);
  cutFile(file, 2);
  closeFile(file);
  // Creating the file is a change by itself; no byte is written to it.
  openFile(file, dir + "NEW.DAT", 1, OpenMode::createEmpty);
  closeFile(file);
  deleteFile(dir + "GONE.DAT");
  // A rename changes two names, the one that disappears and the one that is replaced, and both are
  // expected in the notes.
  renameFile(dir + "MOVED.DAT", dir + "TARGET.DAT");
  EXPECT_FALSE(fileChanged(dir + "READ.DAT"));
  for (const char* name :
       {"written.dat", "CUT.DAT", "NEW.DAT", "GONE.DAT", "MOVED.DAT", "TARGET.DAT"})
    EXPECT_TRUE(fileChanged(dir + name)) << name;
  // A path whose folder does not exist is answered with false and does not throw, unlike
  // hostPathOf on such a path.
  EXPECT_FALSE(fileChanged(dir + "NO/SUCH/FOLDER/X.DAT"));
  forgetFileChanges();
  EXPECT_FALSE(fileChanged(dir + "TARGET.DAT"));
}

// Fault injection ---------------------------------------------------------

TEST_F(FilesTest, TheNthOperationFailsAndTheFaultDisarms) {
  writeFileBytes(dir + "NAME2.DAT", Bytes(21 * 4, 3));
  openFile(file, dir + "NAME2.DAT", 21, OpenMode::existing);
  Bytes bytes(21);
  for (int n = 1; n <= 4; ++n) {
    // The number counts operations from this call on, with 1 for the very next. Of the six reads
    // only read n may fail; the ones after it succeed without the fault being cleared.
    setFileFault(n);
    std::int64_t before = fileOperationCount();
    for (int op = 1; op <= 6; ++op) {
      std::string failure = FAILURE_TEXT(readRecord(file, 1 + op % 4, bytes.data()));
      if (op == n)
        EXPECT_NE(failure, "") << "operation " << op << " of fault " << n;
      else
        EXPECT_EQ(failure, "") << "operation " << op << " of fault " << n;
    }
    // The failing read is counted like the others, and so are reads the window can answer: the
    // file has just four short records, yet six reads make six operations.
    EXPECT_EQ(fileOperationCount() - before, 6);
  }
  setFileFault(2);
  // Zero takes back the fault armed before it. Otherwise the second of the four reads would throw
  // and end the test.
  setFileFault(0);
  for (int op = 1; op <= 4; ++op) readRecord(file, 1, bytes.data());
}

TEST_F(FilesTest, EveryKindOfOperationCanFail) {
  writeFileBytes(dir + "INDIV2.DAT", Bytes(92 * 2, 3));
  writeFileBytes(dir + "NAME2.NEW", Bytes{1});
  Bytes bytes(92, 0x44);

  setFileFault(1);
  // An open that fails must leave the handle closed, so that it can be used for the next open.
  EXPECT_NE(FAILURE_TEXT(openFile(file, dir + "INDIV2.DAT", 92, OpenMode::existing)), "");
  EXPECT_FALSE(isOpen(file));
  setFileFault(1);
  // A work file normally replaces whatever has its name. The fault must strike before that, so the
  // old byte is still there.
  EXPECT_NE(FAILURE_TEXT(openFile(file, dir + "NAME2.NEW", 23, OpenMode::createEmpty)), "");
  EXPECT_EQ(readFileBytes(dir + "NAME2.NEW"), Bytes{1});  // not emptied

  openFile(file, dir + "INDIV2.DAT", 92, OpenMode::existing);
  setFileFault(1);
  EXPECT_EQ(FAILURE_TEXT(writeRecord(file, 1, bytes.data())), "Disk full");
  EXPECT_EQ(readFileBytes(dir + "INDIV2.DAT"), Bytes(92 * 2, 3));  // nothing written
  setFileFault(1);
  EXPECT_NE(FAILURE_TEXT(readRecord(file, 1, bytes.data())), "");
  setFileFault(1);
  EXPECT_NE(FAILURE_TEXT(flushFile(file)), "");
  setFileFault(1);
  // Even closing can report a failure, since it may have to write. TearDown closes the same handle
  // once more, so a failed close must leave it in a state where that works.
  EXPECT_NE(FAILURE_TEXT(closeFile(file)), "");

  setFileFault(1);
  // For deleting and renaming the fault must come before the change: the file is still under its
  // old name after each failure.
  EXPECT_NE(FAILURE_TEXT(deleteFile(dir + "NAME2.NEW")), "");
  EXPECT_TRUE(pathExists(dir + "NAME2.NEW"));
  setFileFault(1);
  EXPECT_NE(FAILURE_TEXT(renameFile(dir + "NAME2.NEW", dir + "NAME2.DAT")), "");
  EXPECT_TRUE(pathExists(dir + "NAME2.NEW"));
}

TEST_F(FilesTest, ACrashEndsTheProcessWithoutWritingWhatIsGathered) {
  std::string path = dir + "NAME2.NEW";
  // The steps run in a child process, so the crash does not end the test program. The fault makes
  // closeFile, the next operation, end the child with code 86 while 50 records are still gathered.
  // The exit with 0 is reached only if no crash happens, and that would fail the expected code.
  EXPECT_EXIT(
      {
        FileHandle work;
        openFile(work, path, 23, OpenMode::createEmpty);
        for (int k = 1; k <= 50; ++k) writeRecord(work, k, recordBytes(k, 23).data());
        setFileFault(1, true);
        closeFile(work);
        std::exit(0);
      },
      testing::ExitedWithCode(86), "");
  EXPECT_TRUE(pathExists(path));
  // Creating the file had already reached the disk, the 1150 gathered bytes had not, so the file
  // exists and is empty.
  EXPECT_EQ(readFileBytes(path), Bytes{});

  // Without the crash the same steps leave every record on disk.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FileHandle work;
    openFile(work, path, 23, OpenMode::createEmpty);
    for (int k = 1; k <= 50; ++k) writeRecord(work, k, recordBytes(k, 23).data());
    closeFile(work);
    // _exit ends the child at once, without the exit handlers and buffered output it shares with
    // the parent after fork. Returning instead would let the child go on with the remaining tests.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The same 50 records, 50 * 23 = 1150 bytes, are all on disk when closeFile can finish, so the
  // empty file above was due to the crash alone.
  EXPECT_EQ(readFileBytes(path).size(), 50u * 23);
}

// The settled data folder -------------------------------------------------

// The folder is found once, by the spelling typed, and held: renamed away
// meanwhile, with another folder of its old name in its place, it is still
// the one the run reads, writes, renames in and flushes, and the folder now
// under its name is left as it was.
TEST_F(FilesTest, ASettledFolderStaysTheRunsWhenItsPathLeadsElsewhere) {
  makeDir(dir + "Data");
  writeFileBytes(dir + "Data/NAME2.DAT", Bytes{1, 1});
  const DataFolder folder = settleDataDirectory(dir + "DATA\\", dir + "data/");
  EXPECT_EQ(folder.dosPath, dir + "DATA\\");
  EXPECT_TRUE(sameFile(folder.hostPath, dir + "Data"));
  // From here the old path leads to another folder. Anything that looks the path up again, instead
  // of using the folder held, would reach the new Data.
  ASSERT_EQ(std::rename((dir + "Data").c_str(), (dir + "Moved").c_str()), 0);
  makeDir(dir + "Data");
  writeFileBytes(dir + "Data/NAME2.DAT", Bytes{9});
  const std::string standIn = directoryState(dir + "Data/");

  openFileIn(file, folder, "NAME2.DAT", 1, OpenMode::readOnly);
  EXPECT_EQ(fileLength(file), 2) << "the settled folder's NAME2.DAT is read";
  closeFile(file);
  openFileIn(file, folder, "NAME2.NEW", 1, OpenMode::createEmpty);
  // The handle carries two paths: the DOS path as it was typed plus the file name, and the host
  // path found when the folder was settled. Neither follows the later rename.
  EXPECT_EQ(file.dosPath, dir + "DATA\\NAME2.NEW");
  EXPECT_EQ(file.hostPath, folder.hostPath + "/NAME2.NEW") << "reports name the path found";
  const std::uint8_t bytes[3] = {2, 2, 2};
  writeBytes(file, 0, 3, bytes);
  flushFile(file);
  closeFile(file);
  renameFile(folder, "NAME2.NEW", "NAME2.DAT", true);
  openFileIn(file, folder, "CHANGES.LST", 1, OpenMode::createEmpty);
  closeFile(file);
  EXPECT_TRUE(entryExists(folder, "changes.lst"));
  deleteFile(folder, "CHANGES.LST");
  flushFolder(folder);

  // The work file written, renamed and replaced through the held folder ended up in Moved, and
  // CHANGES.LST was removed there as well.
  EXPECT_EQ(readFileBytes(dir + "Moved/NAME2.DAT"), (Bytes{2, 2, 2}));
  EXPECT_EQ(directoryListing(dir + "Moved/"), std::vector<std::string>{"NAME2.DAT"});
  EXPECT_EQ(directoryState(dir + "Data/"), standIn);
  EXPECT_TRUE(fileChanged(folder, "name2.dat"));
  EXPECT_FALSE(entryExists(folder, "NAME2.NEW"));
  // Identity goes with the folder itself, not with its name, so the held folder equals Moved and
  // differs from the new Data.
  EXPECT_TRUE(sameFile(identityOf(folder), identityOf(dir + "Moved/")));
  EXPECT_FALSE(sameFile(identityOf(folder), identityOf(dir + "Data/")));
}

// A name matches its file in any letter case, looked up in the folder held;
// two spellings of it are refused, naming both, and nothing is changed.
TEST_F(FilesTest, AFileOfASettledFolderMatchesInAnyCaseAndTwoSpellingsAreRefused) {
  writeFileBytes(dir + "indiv2.dat", Bytes{1, 2, 3});
  const DataFolder folder = settleDataDirectory(dir, dir, FolderUse::look);
  openFileIn(file, folder, "INDIV2.DAT", 1, OpenMode::existing);
  EXPECT_EQ(fileLength(file), 3);
  EXPECT_EQ(file.hostPath, folder.hostPath + "/indiv2.dat");
  closeFile(file);
  EXPECT_EQ(hostPathIn(folder, "Indiv2.Dat"), folder.hostPath + "/indiv2.dat");
  // A name that matches nothing is kept as typed, as hostPathOf does, and asking for it creates no
  // file.
  EXPECT_EQ(hostPathIn(folder, "MARR2.DAT"), folder.hostPath + "/MARR2.DAT");
  EXPECT_FALSE(entryExists(folder, "MARR2.DAT"));
  EXPECT_EQ(FAILURE_TEXT(openFileIn(file, folder, "MARR2.DAT", 1, OpenMode::existing)),
            "File not found");

  writeFileBytes(dir + "INDIV2.DAT", Bytes{4});
  // Taken with both spellings in place, to show afterwards that none of the refused calls changed
  // the folder.
  const std::string before = directoryState(dir);
  std::string detail;
  try {
    openFileIn(file, folder, "INDIV2.DAT", 1, OpenMode::existing);
  } catch (const RunFailure& failure) {
    detail = failure.text + ": " + failure.detail;
  }
  EXPECT_EQ(detail, "Path not found: INDIV2.DAT could be any of " + folder.hostPath +
                        "/INDIV2.DAT " + folder.hostPath + "/indiv2.dat");
  // Deleting, renaming and even asking whether the name exists are refused in the same way as
  // opening, whether the name typed is one of the spellings exactly or neither of them.
  EXPECT_EQ(FAILURE_TEXT(deleteFile(folder, "indiv2.dat")), "Path not found");
  EXPECT_EQ(FAILURE_TEXT(renameFile(folder, "Indiv2.dat", "INDIV2.OLD")), "Path not found");
  EXPECT_EQ(FAILURE_TEXT(entryExists(folder, "INDIV2.DAT")), "Path not found");
  EXPECT_EQ(directoryState(dir), before);
  // A work file's name clears every spelling.
  removeLeftovers(folder, "Indiv2.Dat");
  EXPECT_EQ(directoryListing(dir), std::vector<std::string>{});
}

// A run's folder is locked as long as its value holds it, wherever the value
// is moved; a look takes no lock.
TEST_F(FilesTest, ASettledFolderIsLockedUntilItsValueLetsGo) {
  DataFolder first = settleDataDirectory(dir, dir);
  // The look succeeds while the first value holds the lock, so looking neither takes the lock nor
  // is stopped by it.
  const DataFolder look = settleDataDirectory(dir, dir, FolderUse::look);
  EXPECT_TRUE(isSettled(look));
  DataFolder held = std::move(first);
  EXPECT_FALSE(isSettled(first));
  first = DataFolder{};  // the moved-from value lets go of nothing
  std::string detail;
  try {
    // The lock must have moved along to held: clearing the value moved from did not release it, so
    // a second run on this folder is refused even within the same process.
    settleDataDirectory(dir, dir);
  } catch (const RunFailure& failure) {
    detail = failure.text + ": " + failure.detail;
  }
  EXPECT_EQ(detail, "Database in use by another run: " + held.hostPath);
  releaseDataFolder(held);
  EXPECT_FALSE(isSettled(held));
  // Settling works again after the release. The result is a temporary, so this lock is let go at
  // the end of the statement.
  EXPECT_TRUE(isSettled(settleDataDirectory(dir, dir)));
}

// Stands outside the fixture, with a directory and handle of its own, and arms no fault.
TEST(FilesReadOnly, ReadsButNeitherCreatesNorWrites) {
  std::string dir = scratchDir();
  std::string path = dir + "INDIV2.DAT";
  EXPECT_EQ(FAILURE_TEXT({
              FileHandle file;
              openFile(file, path, 4, OpenMode::readOnly);
            }),
            "File not found");
  EXPECT_FALSE(pathExists(path)) << "a read-only open creates nothing";
  writeFileBytes(path, Bytes{1, 2, 3, 4, 5, 6, 7, 8});
  FileHandle file;
  openFile(file, path, 4, OpenMode::readOnly);
  std::uint8_t record[4];
  readRecord(file, 2, record);
  EXPECT_EQ(Bytes(record, record + 4), (Bytes{5, 6, 7, 8}));
  const std::uint8_t bytes[4] = {9, 9, 9, 9};
  // Only the fact of the refusal is checked. The bytes are compared after closing, so a write that
  // was merely gathered and put out at the close would be noticed too.
  EXPECT_NE(FAILURE_TEXT(writeRecord(file, 1, bytes)), "");
  closeFile(file);
  EXPECT_EQ(readFileBytes(path), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace
