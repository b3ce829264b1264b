// What keeps a run from harming what it was not asked to touch: the lock
// against a second run on the folder, the folder looked up as the user spelt
// it, a name file holding more names than its count, a screen log that would
// replace another file, an endless key script, symbolic links in the folder,
// and the new files keeping the old files' permissions.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <thread>

#include "datafiles/data_files.h"
#include "tests/test_support.h"

namespace {

// Four names (sorted: Adams Brown Jones Smith), Smith and Adams referred to by
// the individuals, Smith by the marriage.
void writeFixture(const std::string& dir) {
  // References are positions in this list: 1 is SMITH and 4 is adams. Nothing refers to jones or
  // Brown, so only a change to Smith or Adams can reach the other two files.
  writeNameFile(dir, std::vector<std::string>{"SMITH", "jones", "Brown", "adams"});
  std::vector<IndividualRecord> people(2, blankIndividual());
  people[0].nameRefs[0] = 1;
  people[1].nameRefs[1] = 4;
  writeIndividuals(dir, people);
  std::vector<MarriageRecord> marriages(1, blankMarriage());
  marriages[0].group.refs[0] = 1;
  writeMarriages(dir, marriages);
}

std::string keyFile(const std::string& keys) {
  std::string path = scratchDir() + "run.keys";
  // The temporary stream is closed at the end of this statement, so the keys are on disk before a
  // child process opens the path.
  std::ofstream(path) << keys;
  return path;
}

// The test parameter indexes this array and kExes alike, and the instantiation at the end names 0
// "Mem" and 1 "Disk". The three must keep the same order.
const ProgramConstants* const kPrograms[] = {&kMemProgram, &kDiskProgram};
const char* const kExes[] = {MENDER_MEM_EXE, MENDER_DISK_EXE};

class Safety : public testing::TestWithParam<int> {
 protected:
  const ProgramConstants& program() const { return *kPrograms[GetParam()]; }
  const char* exe() const { return kExes[GetParam()]; }
};

// One run at a time ---------------------------------------------------------

TEST_P(Safety, AFolderLockedByAnotherProcessIsRefusedUntouched) {
  std::string dir = scratchDir();
  writeFixture(dir);
  DataFileBytes before = dataFilesOf(dir);
  // The lock is taken on the folder itself, not on a file in it. A flock belongs to the open file
  // description, so it stands against a child that opens the folder anew.
  int lock = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);
  std::string err;
  EXPECT_EQ(runChild(exe(), {"--keys", keyFile("F1 Esc"), dir}, &err), 1);
  EXPECT_NE(err.find("Database in use by another run"), std::string::npos) << err;
  EXPECT_EQ(dataFilesOf(dir), before);
  EXPECT_EQ(directoryListing(dir),
            (std::vector<std::string>{"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT"}))
      << "no work file was made";
  // Closing the descriptor gives up the lock. The same command then succeeds, which shows that the
  // lock alone caused the refusal.
  close(lock);
  EXPECT_EQ(runChild(exe(), {"--keys", keyFile("F1 Esc"), dir}), 0) << "free again";
}

// True while process `pid` holds a lock of /proc/locks.
bool holdsLock(pid_t pid) {
  std::ifstream locks("/proc/locks");
  std::string line;
  // The spaces on both sides keep process 23 from matching a line of process 123. The FLOCK test
  // below leaves out locks of other kinds that the process may hold.
  std::string mark = " ";
  mark += std::to_string(pid);
  mark += ' ';
  while (std::getline(locks, line))
    if (line.find("FLOCK") != std::string::npos && line.find(mark) != std::string::npos)
      return true;
  return false;
}

// A run of either program is stopped while it holds the folder; a second run
// of either program is refused and changes nothing; the first then ends
// exactly as a run alone does.
TEST_P(Safety, ASecondRunOfEitherProgramIsRefusedWhileTheFirstRuns) {
  // Serves twice: its files before the run are the starting point of each attempt, and its files
  // after the run are the result that a first run has to reach despite the second ones.
  std::string reference = scratchDir();
  // A large database makes the run last longer, which gives the polling below a better chance to
  // see the lock while it is held.
  ASSERT_EQ(runChild(MENDER_SAMPLEDB_EXE, {"--names", "32767", "--individuals", "32767",
                                           "--marriages", "32767", "--seed", "5", reference}),
            0);
  std::string keys = keyFile("F1 Ctrl+F10 Down Ctrl+F10 Esc");
  DataFileBytes start = dataFilesOf(reference);
  ASSERT_EQ(runChild(exe(), {"--keys", keys, reference}), 0);
  DataFileBytes alone = dataFilesOf(reference);

  bool caught = false;
  // A run may end before its lock is seen, so the race is tried up to 20 times, each time in a
  // folder filled from the untouched start.
  for (int attempt = 0; attempt < 20 && !caught; ++attempt) {
    std::string dir = scratchDir();
    writeFileBytes(dir + "NAME2.DAT", start.names);
    writeFileBytes(dir + "INDIV2.DAT", start.individuals);
    writeFileBytes(dir + "MARR2.DAT", start.marriages);
    pid_t first = fork();
    if (first == 0) {
      std::FILE* out = std::freopen("/dev/null", "w", stdout);
      (void)out;
      execl(exe(), exe(), "--keys", keys.c_str(), dir.c_str(), static_cast<char*>(nullptr));
      // Reached only if execl fails. The 127 then fails the check for exit status 0 below.
      _exit(127);
    }
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child is running. If the child ends before its
    // lock is seen, this call collects it and fills status. The later waitpid then finds no child
    // and leaves that status in place.
    while (waitpid(first, &status, WNOHANG) == 0) {
      if (!holdsLock(first)) continue;
      kill(first, SIGSTOP);
      caught = holdsLock(first);
      break;
    }
    if (caught) {
      // Read while the first run is stopped, so any later difference can only come from a second
      // run.
      DataFileBytes during = dataFilesOf(dir);
      for (const char* second : kExes) {
        std::string err;
        EXPECT_EQ(runChild(second, {"--keys", keys, dir}, &err), 1) << second;
        EXPECT_NE(err.find("Database in use by another run"), std::string::npos) << err;
        EXPECT_EQ(dataFilesOf(dir), during) << second << " changed nothing";
      }
      // The first run must go on before it is waited for, as a stopped process does not exit.
      kill(first, SIGCONT);
    }
    waitpid(first, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Checked on every attempt, also on those where the lock was not seen in time.
    EXPECT_EQ(dataFilesOf(dir), alone) << "the first run ends as if alone";
  }
  EXPECT_TRUE(caught) << "no run was caught holding its lock";
}

// Only the folder named -----------------------------------------------------

TEST_P(Safety, TheFolderIsTheOneSpeltSoWhereThereAreSeveral) {
  struct Case {
    // A parent has to stand before its subfolder, because mkdir makes one level at a time: "Kcb"
    // comes before "Kcb/data".
    std::vector<const char*> folders;  // made under the case's scratch folder
    const char* written;               // the folder as given
    bool typed;                        // typed at the prompt instead of the command tail
    // With nullptr the run is expected to end with status 1 and to leave every folder of the case
    // as it was.
    const char* changed;               // the folder whose NAME2.DAT is rebuilt, or none
  };
  const Case cases[] = {
      {{"data", "DATA"}, "data", false, "data"},
      {{"data", "DATA"}, "DATA", false, "DATA"},
      {{"data", "DATA"}, "data", true, "data"},
      {{"data", "DATA"}, "Data", false, nullptr},
      {{"data", "DATA"}, "Data", true, nullptr},
      {{"data"}, "Data", false, "data"},
      {{"Kcb", "Kcb/data", "Kcb/DATA"}, "kcb/data", false, "Kcb/data"},
  };
  for (const Case& c : cases) {
    std::string base = scratchDir();
    std::vector<DataFileBytes> before;
    for (const char* folder : c.folders) {
      mkdir((base + folder).c_str(), 0755);
      writeFixture(base + folder + "/");
      before.push_back(dataFilesOf(base + folder + "/"));
    }
    std::string where = base + c.written;
    // In a typed case no folder is passed and the script enters the quoted path after the first
    // keys. The prompt must then choose the same folder as the command line does.
    int status = c.typed ? runInProcess(program(), "", "F1 Esc \"" + where + "\" Enter Esc")
                         : runInProcess(program(), where, "F1 Esc");
    EXPECT_EQ(status, c.changed ? 0 : 1) << c.written;
    for (std::size_t k = 0; k < c.folders.size(); ++k) {
      // Even a run without edits replaces the name file, and the fixture's names are neither
      // sorted nor evenly capitalised. Changed bytes therefore show which folder was worked on.
      bool rebuilt = dataFilesOf(base + c.folders[k] + "/").names != before[k].names;
      // The null test comes first because building a std::string from a null pointer is undefined.
      bool expected = c.changed && std::string(c.changed) == c.folders[k];
      EXPECT_EQ(rebuilt, expected) << c.written << ": " << c.folders[k];
    }
  }
}

TEST_P(Safety, TwoSpellingsOfADataFileAreRefused) {
  std::string dir = scratchDir();
  writeFixture(dir);
  // The copy has the same content as NAME2.DAT, so the refusal rests on the two spellings and not
  // on what the files hold.
  writeFileBytes(dir + "name2.dat", readFileBytes(dir + "NAME2.DAT"));
  DataFileBytes before = dataFilesOf(dir);
  std::string err;
  EXPECT_EQ(runChild(exe(), {"--keys", keyFile("F1 Esc"), dir}, &err), 1);
  EXPECT_NE(err.find("Path not found"), std::string::npos) << err;
  EXPECT_NE(err.find("name2.dat"), std::string::npos) << "stderr names both: " << err;
  EXPECT_EQ(dataFilesOf(dir), before);
  EXPECT_EQ(readFileBytes(dir + "name2.dat"), before.names);
}

// No silent shrinking --------------------------------------------------------

TEST_P(Safety, ANameFileHoldingMoreNamesThanItsCountIsRefused) {
  struct Case {
    // Each text must be ten characters wide, padded with spaces, since exactly ten bytes are
    // copied from it.
    const char* count;  // bytes 2-11 of the header
    // The rows with a count of 4 mark the limit: 20 extra bytes are accepted as a part of a
    // record, while 21 make a fifth name that the header does not count.
    int extraBytes;     // bytes after the four name records
    bool refused;
  };
  const Case cases[] = {
      {"         4", 0, false}, {"         4", 20, false},  // a part of a record is no name
      {"         3", 0, true},  {"XXXXXXXXXX", 0, true},
      {"         0", 0, true},  {"         4", 21, true},
  };
  for (const Case& c : cases) {
    std::string dir = scratchDir();
    writeFixture(dir);
    Bytes names = readFileBytes(dir + "NAME2.DAT");
    // Byte 2 of the header, counted from 1, is index 1 here, so the copy covers indexes 1 to 10.
    std::memcpy(&names[1], c.count, 10);
    names.insert(names.end(), static_cast<std::size_t>(c.extraBytes), 'x');
    writeFileBytes(dir + "NAME2.DAT", names);
    DataFileBytes before = dataFilesOf(dir);
    std::string err;
    EXPECT_EQ(runChild(exe(), {"--keys", keyFile("F1 Esc"), dir}, &err), c.refused ? 1 : 0)
        << c.count << " +" << c.extraBytes;
    // An accepted run has replaced the name file and printed no such message, so the checks below
    // fit the refused rows only.
    if (!c.refused) continue;
    EXPECT_NE(err.find("NAME2.DAT holds more names than its header counts"), std::string::npos)
        << err;
    EXPECT_EQ(dataFilesOf(dir), before);
  }
}

// The screen log and the key script -----------------------------------------

TEST_P(Safety, TheScreenLogReplacesOnlyAnEmptyFileOrAScreenLog) {
  std::string dir = scratchDir();
  writeFixture(dir);
  DataFileBytes before = dataFilesOf(dir);
  std::string keys = keyFile("F2");  // ends at the warning screen
  for (const char* target : {"INDIV2.DAT", "NAME2.DAT"}) {
    std::string err;
    // In these tests, status 2 answers an unusable file given with an option, whereas a refused
    // data folder gives 1.
    EXPECT_EQ(runChild(exe(), {"--keys", keys, "--screen-log", dir + target, dir}, &err), 2);
    EXPECT_NE(err.find("would land on a file of the run"), std::string::npos) << err;
    // Named from another folder, the same files are refused as not screen logs.
    EXPECT_EQ(runChild(exe(), {"--keys", keys, "--screen-log", dir + target, scratchDir()}, &err),
              2);
    EXPECT_NE(err.find("not a screen log"), std::string::npos) << err;
  }
  EXPECT_EQ(dataFilesOf(dir), before);
  std::string text = dir + "notes.txt";
  writeFileBytes(text, Bytes{'@', 'k', 'e', 'y'});
  EXPECT_EQ(runChild(exe(), {"--keys", keys, "--screen-log", text, dir}), 2);
  // The refusal must come before the file is opened for writing, or its four bytes would already
  // be lost.
  EXPECT_EQ(readFileBytes(text), (Bytes{'@', 'k', 'e', 'y'}));

  std::string log = dir + "screen.log";
  // An empty file has no content to lose, so it is accepted although it is not yet a screen log.
  writeFileBytes(log, Bytes{});
  EXPECT_EQ(runChild(exe(), {"--keys", keys, "--screen-log", log, dir}), 0) << "empty file";
  Bytes first = readFileBytes(log);
  ASSERT_GT(first.size(), 5u);
  EXPECT_EQ(runChild(exe(), {"--keys", keys, "--screen-log", log, dir}), 0) << "a screen log";
  // The second log equals the first, so an existing log is replaced and not appended to.
  EXPECT_EQ(readFileBytes(log), first);
  EXPECT_EQ(runChild(exe(), {"--keys", keys, "--screen-log", dir + "new.log", dir}), 0);
  EXPECT_EQ(runChild(exe(), {"--keys", keys, "--screen-log", "/dev/null", dir}), 0);
}

TEST_P(Safety, AKeyScriptBeyondSixteenMebibytesIsRefusedAndPipesWork) {
  std::string dir = scratchDir();
  writeFixture(dir);
  DataFileBytes before = dataFilesOf(dir);
  std::string err;
  // This input has no end. A program that read the script to its end before checking the size
  // would not return.
  EXPECT_EQ(runChild(exe(), {"--keys", "/dev/zero", dir}, &err), 2);
  EXPECT_NE(err.find("16 MiB"), std::string::npos) << err;
  std::string big = dir + "big.keys";
  {
    // The inner block closes the stream, so the whole script is written before the child reads it.
    std::ofstream out(big);
    out << "F1 ";
    // Each comment line is 1048576 + 3 bytes long. Sixteen of them make 16777264 bytes, and "F1 "
    // and "Esc" add 6. The total of 16777270 is 54 bytes over 16 MiB, and the keys themselves are
    // ordinary ones.
    std::string comment = "# " + std::string(1 << 20, 'x') + "\n";
    for (int i = 0; i < 16; ++i) out << comment;
    out << "Esc";
  }
  EXPECT_EQ(runChild(exe(), {"--keys", big, dir}, &err), 2) << "just over the limit";
  EXPECT_EQ(dataFilesOf(dir), before);

  int fds[2];
  // O_CLOEXEC keeps the child from inheriting the write end. If it held that end open itself, it
  // would never see the end of its script.
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  std::thread writer([&] {
    const char keys[] = "F1 Esc";
    EXPECT_EQ(write(fds[1], keys, sizeof keys - 1), static_cast<ssize_t>(sizeof keys - 1));
    // The reader meets the end of the script only once the write end is closed.
    close(fds[1]);
  });
  // The option takes a path, and the child does not inherit the descriptor, so it opens the pipe
  // through this process's entry in /proc.
  std::string piped = "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(fds[0]);
  EXPECT_EQ(runChild(exe(), {"--keys", piped, dir}), 0);
  // The thread uses fds by reference and must be joined before the thread object is destroyed.
  writer.join();
  close(fds[0]);
  EXPECT_NE(dataFilesOf(dir).names, before.names) << "the piped run went through";
}

// Symbolic links -------------------------------------------------------------

TEST_P(Safety, ALinkInThePlaceOfAWorkFileIsRemovedNotWrittenThrough) {
  const char* work[] = {"NAME2.NEW", "CHANGES.LST", "NAME2.DXX",
                        "NAME2.XXX", "NAME2.XXY",   "INDIV2.TMP"};
  for (const char* name : work) {
    // The link's target lies outside the data folder, where any write through the link shows up as
    // changed bytes.
    std::string outside = scratchDir();
    std::string dir = scratchDir();
    writeFixture(dir);
    Bytes precious = {'k', 'e', 'e', 'p'};
    writeFileBytes(outside + "precious.txt", precious);
    ASSERT_EQ(symlink((outside + "precious.txt").c_str(), (dir + name).c_str()), 0);
    EXPECT_EQ(runInProcess(program(), dir, "F1 Ctrl+F10 Esc"), 0) << name;
    EXPECT_EQ(readFileBytes(outside + "precious.txt"), precious) << name;
    struct stat info;
    // lstat does not follow links. It would reveal a planted link that had been renamed to
    // NAME2.DAT, which stat would report as a regular file.
    ASSERT_EQ(lstat((dir + "NAME2.DAT").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode)) << name;
    // The files this program works with are gone after the run; the others
    // it leaves alone.
    bool used = std::string(name) == "CHANGES.LST" || std::string(name) == "NAME2.NEW" ||
                std::string(name) == "INDIV2.TMP" || std::string(name) == program().newNameFile;
    if (used) {
      EXPECT_NE(lstat((dir + name).c_str(), &info), 0) << name;
    }
  }
}

TEST_P(Safety, ADataFileThatIsALinkIsRefusedBeforeAnythingIsRead) {
  for (const char* name : {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT"}) {
    std::string elsewhere = scratchDir();
    std::string dir = scratchDir();
    writeFixture(dir);
    writeFixture(elsewhere);
    DataFileBytes target = dataFilesOf(elsewhere);
    // The real file is moved aside rather than deleted, which frees its name for the link.
    ASSERT_EQ(std::rename((dir + name).c_str(), (dir + "moved").c_str()), 0);
    ASSERT_EQ(symlink((elsewhere + name).c_str(), (dir + name).c_str()), 0);
    std::string err;
    // The script deletes Adams, to whom an individual refers. Were the link accepted, the run
    // would have changes to make and not merely files to read.
    EXPECT_EQ(runChild(exe(), {"--keys", keyFile("F1 Ctrl+F10 Esc"), dir}, &err), 1) << name;
    EXPECT_NE(err.find(std::string(name) + " is a symbolic link"), std::string::npos) << err;
    EXPECT_EQ(dataFilesOf(elsewhere), target) << name;
    struct stat info;
    ASSERT_EQ(lstat((dir + name).c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << name << " stays the link it was";
  }
}

// Permissions ----------------------------------------------------------------

TEST_P(Safety, TheNewFilesKeepTheModeOwnerAndGroupOfTheOld) {
  std::string dir = scratchDir();
  writeFixture(dir);
  // Only root can give files to another owner, so owner and group are checked for root alone. The
  // mode is checked for every user.
  bool root = geteuid() == 0;
  for (const char* name : {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT"}) {
    ASSERT_EQ(chmod((dir + name).c_str(), 0640), 0);
    if (root) {
      ASSERT_EQ(chown((dir + name).c_str(), 1234, 5678), 0);
    }
  }
  DataFileBytes before = dataFilesOf(dir);
  // Under this umask a file created with mode 0640 ends up as 0600. Finding 0640 afterwards shows
  // that the run sets the old mode itself. The umask holds for the whole process, so it is put
  // back right after the run.
  mode_t old = umask(077);
  // Deleting Adams changes individual 2; merging Smith into Jones changes
  // individual 1 and the marriage: every data file gets a new version.
  int status = runInProcess(program(), dir, "F1 Ctrl+F10 Down Down Down Enter \"jones\" Enter Esc");
  umask(old);
  EXPECT_EQ(status, 0);
  DataFileBytes after = dataFilesOf(dir);
  // Had a file not been rewritten, it would keep its mode trivially. These checks make sure that
  // the modes below belong to new versions.
  EXPECT_NE(after.individuals, before.individuals);
  EXPECT_NE(after.marriages, before.marriages);
  for (const char* name : {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT"}) {
    struct stat info;
    ASSERT_EQ(stat((dir + name).c_str(), &info), 0);
    // The mask drops the file type bits, which st_mode also holds, and keeps the permission and
    // special bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u) << name;
    if (root) {
      EXPECT_EQ(info.st_uid, 1234u) << name;
      EXPECT_EQ(info.st_gid, 5678u) << name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, Safety, testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Mem" : "Disk"; });

}  // namespace
