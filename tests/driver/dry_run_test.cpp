// --dry-run, both programs: the data folder keeps every byte and time (the
// access times too) and no work file appears in it, while the summary, the
// report and the screens are those of the same run made for real; a failure
// at any file operation (a full disk among them) or a stop signal at any
// moment leaves the folder untouched and no private copy behind; the folder
// stays locked while the dry run works on its copy.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/file_faults.h"
#include "tests/test_support.h"

namespace {

// The folder and every entry in it, read without touching an access time:
// names, sizes, modes, the access, modification and change times to the
// nanosecond, and a hash of each file's bytes. The test made the files, so
// it may read them so.
std::string untouchedState(const std::string& dir) {
  auto timesOf = [](const struct stat& info) {
    char text[160];
    std::snprintf(text, sizeof text, " atime=%lld.%09ld mtime=%lld.%09ld ctime=%lld.%09ld",
                  static_cast<long long>(info.st_atim.tv_sec), info.st_atim.tv_nsec,
                  static_cast<long long>(info.st_mtim.tv_sec), info.st_mtim.tv_nsec,
                  static_cast<long long>(info.st_ctim.tv_sec), info.st_ctim.tv_nsec);
    return std::string(text);
  };
  struct stat folder;
  EXPECT_EQ(stat(dir.c_str(), &folder), 0);
  std::string state = ".";
  state += timesOf(folder);
  state += '\n';
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOATIME);
  EXPECT_GE(fd, 0) << "the test owns the folder";
  DIR* listing = fdopendir(fd);
  std::vector<std::string> names;
  while (dirent* entry = readdir(listing))
    if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
      names.push_back(entry->d_name);
  closedir(listing);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    struct stat info;
    EXPECT_EQ(lstat((dir + name).c_str(), &info), 0);
    std::uint64_t hash = 14695981039346656037u;
    const int file = open((dir + name).c_str(), O_RDONLY | O_NOATIME);
    EXPECT_GE(file, 0) << name;
    std::uint8_t block[4096];
    for (ssize_t got; (got = read(file, block, sizeof block)) > 0;)
      for (ssize_t k = 0; k < got; ++k) hash = (hash ^ block[k]) * 1099511628211u;
    close(file);
    char line[80];
    std::snprintf(line, sizeof line, " size=%lld mode=%o %016llx",
                  static_cast<long long>(info.st_size), static_cast<unsigned>(info.st_mode),
                  static_cast<unsigned long long>(hash));
    state += name + line + timesOf(info) + "\n";
  }
  return state;
}

// Puts the access times of the folder and its files a year back, so that a
// read of any of them would move them on (the "relatime" rule too).
void ageAccessTimes(const std::string& dir) {
  std::vector<std::string> paths = {dir};
  for (const std::string& name : directoryListing(dir)) paths.push_back(dir + name);
  for (const std::string& path : paths) {
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    struct timespec times[2] = {{info.st_atim.tv_sec - 365 * 24 * 3600, 0}, info.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
}

// The private copies in `temporary` (by the name the programs give them).
std::vector<std::string> copiesIn(const std::string& temporary) {
  std::vector<std::string> copies;
  for (const std::string& name : directoryListing(temporary))
    if (name.rfind("mender-dry-run-", 0) == 0) copies.push_back(name);
  return copies;
}

// Runs `program` in this process as runInProcessWithOptions does, with
// $TMPDIR set to `temporary` for the run alone (the test's own scratch
// folders stay where they are).
int runWithTemporary(const std::string& temporary, const ProgramConstants& program,
                     const std::string& dir, const std::string& keys,
                     const std::vector<std::string>& options, std::int64_t faultAt = 0,
                     int error = 0) {
  const char* old = std::getenv("TMPDIR");
  const std::string before = old ? old : "";
  setenv("TMPDIR", temporary.c_str(), 1);
  const int status = runInProcessWithOptions(program, dir, keys, options, faultAt, false, error);
  if (old)
    setenv("TMPDIR", before.c_str(), 1);
  else
    unsetenv("TMPDIR");
  return status;
}

std::string writeText(const std::string& name, const std::string& text) {
  const std::string path = scratchDir() + name;
  writeFileBytes(path, Bytes(text.begin(), text.end()));
  return path;
}

std::string textOf(const std::string& path) {
  const Bytes bytes = readFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// The summary a dry run gives for a run that printed `real`: the same first
// line; the second with the same figures, saying that nothing was written.
std::string drySummaryOf(const std::string& real) {
  const std::string changed = "References changed: ";
  const std::string replaced = " NAME2.DAT was replaced.\n";
  const std::size_t at = real.find(changed);
  if (at == std::string::npos || real.size() < replaced.size() ||
      real.compare(real.size() - replaced.size(), replaced.size(), replaced) != 0)
    return "not a complete run's summary: " + real;
  return real.substr(0, at) + "References a run would change: " +
         real.substr(at + changed.size(), real.size() - replaced.size() - at - changed.size()) +
         " Dry run: nothing was written, NAME2.DAT, INDIV2.DAT and MARR2.DAT are as they were.\n";
}

const char* kDryNothing =
    "nothing was written, NAME2.DAT, INDIV2.DAT and MARR2.DAT are as they were.\n";

class DryRun : public testing::TestWithParam<const ProgramConstants*> {};

// Each run made dry on one copy of the fixture and for real on another: the
// dry folder is as it was, no private copy is left, and the summary, the
// report and the screen log are the real run's.
TEST_P(DryRun, LeavesTheFolderAsItWasAndTellsWhatTheRunDoes) {
  struct Case {
    const char* what;
    const char* keys;
    std::vector<std::string> options;
    const char* leftOver;  // a work file an earlier run left in the folder, or null
  };
  const std::string decisions = writeText(
      "decisions.csv",
      "number,name,decision\r\n4,Jones,delete\r\n3,Smyth,merge smith\r\n5,Brown,rename BROWNE\r\n");
  const std::vector<Case> cases = {
      {"keys",
       "F1 Down Down Ctrl+F10 Down Down Enter \"smith\" Enter Home Enter \"Browne\" Enter Esc",
       {},
       nullptr},
      {"decisions file", "F1 Esc", {"--decisions", decisions}, nullptr},
      {"merge duplicates", "F1 Esc", {"--merge-duplicates"}, nullptr},
      {"no decision", "F1 Esc", {}, nullptr},
      {"F2 group taken back and redone", "F1 Down F2 F9 F2 Esc", {}, nullptr},
      {"a work file left behind", "F1 Down Ctrl+F10 Esc", {}, "CHANGES.LST"},
      {"another work file left behind", "F1 Down Ctrl+F10 Esc", {}, "NAME2.NEW"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string temporary = scratchDir();
    const std::string dry = scratchDir(), real = scratchDir();
    for (const std::string& dir : {dry, real}) {
      writeFiveNameDatabase(dir);
      if (c.leftOver) writeFileBytes(dir + c.leftOver, Bytes(40, 'x'));
    }
    ageAccessTimes(dry);
    const std::string before = untouchedState(dry);
    const std::string dryReport = scratchDir() + "dry.csv", realReport = scratchDir() + "real.csv";
    const std::string dryLog = scratchDir() + "dry.log", realLog = scratchDir() + "real.log";

    std::vector<std::string> options = c.options;
    options.insert(options.end(), {"--dry-run", "--report", dryReport, "--screen-log", dryLog});
    beginStdoutCapture();
    const int dryStatus = runWithTemporary(temporary, *GetParam(), dry, c.keys, options);
    const std::string drySummary = endStdoutCapture();
    EXPECT_EQ(dryStatus, 0);
    EXPECT_EQ(untouchedState(dry), before) << "the dry run touched the folder";
    EXPECT_EQ(copiesIn(temporary), std::vector<std::string>{}) << "the private copy is left";

    options = c.options;
    options.insert(options.end(), {"--report", realReport, "--screen-log", realLog});
    beginStdoutCapture();
    const int realStatus = runWithTemporary(temporary, *GetParam(), real, c.keys, options);
    const std::string realSummary = endStdoutCapture();
    ASSERT_EQ(realStatus, 0);
    EXPECT_EQ(drySummary, drySummaryOf(realSummary));
    EXPECT_EQ(textOf(dryReport), textOf(realReport));
    EXPECT_EQ(textOf(dryLog), textOf(realLog)) << "the screens differ";
    EXPECT_EQ(copiesIn(temporary), std::vector<std::string>{}) << "a run makes no private copy";
  }
}

// The same dry run with a fault injected at each of its file operations in
// turn, as a failure and as a full disk: each ends with the failure report,
// the folder untouched and no private copy left.
TEST_P(DryRun, AFailureAtAnyOperationLeavesTheFolderAndNoCopy) {
  const char* keys = "F1 Down Down Ctrl+F10 Down Down Enter \"smith\" Enter Esc";
  const std::string temporary = scratchDir();
  std::int64_t operations = 0;
  {
    const std::string dir = scratchDir();
    writeFiveNameDatabase(dir);
    const std::int64_t start = fileOperationCount();
    ASSERT_EQ(runWithTemporary(temporary, *GetParam(), dir, keys, {"--dry-run", "--quiet"}), 0);
    operations = fileOperationCount() - start;
  }
  ASSERT_GT(operations, 20);
  for (const int error : {0, ENOSPC}) {
    for (std::int64_t n = 1; n <= operations; ++n) {
      SCOPED_TRACE("operation " + std::to_string(n) + (error ? " with a full disk" : ""));
      const std::string dir = scratchDir();
      writeFiveNameDatabase(dir);
      ageAccessTimes(dir);
      const std::string before = untouchedState(dir);
      beginStdoutCapture();
      const int status =
          runWithTemporary(temporary, *GetParam(), dir, keys, {"--dry-run"}, n, error);
      const std::string summary = endStdoutCapture();
      EXPECT_EQ(status, 1);
      EXPECT_EQ(summary, std::string("The dry run failed: ") + kDryNothing);
      EXPECT_EQ(untouchedState(dir), before);
      EXPECT_EQ(copiesIn(temporary), std::vector<std::string>{});
    }
  }
}

// A dry run given --backup makes no backup and says where a run would.
TEST_P(DryRun, MakesNoBackup) {
  const std::string temporary = scratchDir();
  const std::string dir = scratchDir(), backup = scratchDir() + "saved";
  writeFiveNameDatabase(dir);
  beginStdoutCapture();
  const int status = runWithTemporary(temporary, *GetParam(), dir, "F1 Down Ctrl+F10 Esc",
                                      {"--dry-run", "--backup", backup});
  const std::string summary = endStdoutCapture();
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(pathExists(backup));
  EXPECT_NE(summary.find("No backup was made; a run would keep the old files in " + backup + "."),
            std::string::npos)
      << summary;
  EXPECT_EQ(copiesIn(temporary), std::vector<std::string>{});
}

// A report or a screen log named in the data folder is refused before
// anything is written, whatever its name: the folder stays as it was.
TEST_P(DryRun, WritesNothingIntoTheDataFolder) {
  struct Case {
    const char* option;
    const char* file;
    int status;
  };
  // A file of the run is a usage error for a dry run as for a run.
  const Case cases[] = {{"--report", "report.csv", 1},
                        {"--report", "NAME2.DAT", 2},
                        {"--screen-log", "screen.log", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + c.file);
    const std::string temporary = scratchDir();
    const std::string dir = scratchDir();
    writeFiveNameDatabase(dir);
    ageAccessTimes(dir);
    const std::string before = untouchedState(dir);
    EXPECT_EQ(runWithTemporary(temporary, *GetParam(), dir, "F1 Down Ctrl+F10 Esc",
                               {"--dry-run", c.option, dir + c.file}),
              c.status);
    EXPECT_EQ(untouchedState(dir), before);
    EXPECT_EQ(copiesIn(temporary), std::vector<std::string>{});
  }
}

// Child runs on a large database ---------------------------------------------

// Starts the built program as a child doing a dry run of `dir` with the key
// script `keys`, its private copy in `temporary`, its stdout in `output`.
pid_t startDryRun(const char* exe, const std::string& keys, const std::string& dir,
                  const std::string& temporary, const std::string& output,
                  const std::string& errors = "/dev/null") {
  const pid_t child = fork();
  if (child == 0) {
    setenv("TMPDIR", temporary.c_str(), 1);
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, 2);
    execl(exe, exe, "--dry-run", "--keys", keys.c_str(), dir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}

// The one private copy in `temporary`, "" when there is none (yet).
std::string copyFolderIn(const std::string& temporary) {
  const std::vector<std::string> entries = copiesIn(temporary);
  return entries.size() == 1 ? temporary + entries[0] + "/" : "";
}

std::string largeDatabase() {
  const std::string dir = scratchDir();
  EXPECT_EQ(runChild(MENDER_SAMPLEDB_EXE, {"--names", "32767", "--individuals", "32767",
                                           "--marriages", "32767", "--seed", "7", dir}),
            0);
  return dir;
}

// A stop signal (SIGINT, as Ctrl+C sends it, and SIGTERM) sent the moment a
// file appears in the private copy: while the files are copied, while the
// review's change list is kept, while the changes are applied and while the
// new name file is written. The run ends (or, too late, completes), and
// either way the folder is untouched and no copy is left.
TEST_P(DryRun, AStopSignalAtAnyMomentLeavesTheFolderAndNoCopy) {
  const ProgramConstants& program = *GetParam();
  const std::string original = largeDatabase();
  ageAccessTimes(original);
  const std::string before = untouchedState(original);
  const std::string keys = writeText("stop.keys", "F1 Ctrl+F10 Down Ctrl+F10 Down Down F2 Esc");
  struct Case {
    const char* trigger;
    int signal;
  };
  const Case cases[] = {{"INDIV2.DAT", SIGINT},  {"CHANGES.LST", SIGINT},
                        {"INDIV2.TMP", SIGINT},  {program.newNameFile, SIGTERM},
                        {"INDIV2.TMP", SIGTERM}, {"MARR2.DAT", SIGTERM}};
  int stopped = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.trigger) + " signal " + std::to_string(c.signal));
    const std::string temporary = scratchDir();
    const std::string output = scratchDir() + "summary.txt", errors = scratchDir() + "errors.txt";
    const pid_t child = startDryRun(programExe(program), keys, original, temporary, output, errors);
    int status = 0;
    bool sent = false;
    while (waitpid(child, &status, WNOHANG) == 0) {
      const std::string copy = copyFolderIn(temporary);
      if (!copy.empty() && pathExists(copy + c.trigger)) {
        kill(child, c.signal);
        sent = true;
        break;
      }
    }
    if (sent) waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    const std::string summary = textOf(output);
    if (WEXITSTATUS(status) != 0) {
      ++stopped;
      EXPECT_EQ(WEXITSTATUS(status), 1);
      // Stopped at a safe point, or, in the change application, with the
      // failure report a run gives there: either way nothing was changed.
      if (summary.rfind("The dry run failed", 0) == 0) {
        EXPECT_EQ(summary, std::string("The dry run failed: ") + kDryNothing);
        EXPECT_NE(textOf(errors).find("Stopped by a signal: no file was changed"),
                  std::string::npos)
            << textOf(errors);
      } else {
        EXPECT_EQ(summary, std::string("The dry run was stopped: ") + kDryNothing);
      }
    } else {
      EXPECT_NE(summary.find(std::string("Dry run: ") + kDryNothing), std::string::npos) << summary;
    }
    EXPECT_EQ(untouchedState(original), before);
    EXPECT_EQ(copiesIn(temporary), std::vector<std::string>{});
  }
  EXPECT_GT(stopped, 0) << "no signal came before the end";
}

// While a dry run works on its copy, the data folder is locked: a run of
// either program is refused and changes nothing; the dry run then ends as
// alone.
TEST_P(DryRun, TheFolderStaysLockedWhileTheCopyIsWorkedOn) {
  const std::string dir = largeDatabase();
  const std::string keys = writeText("lock.keys", "F1 Ctrl+F10 Esc");
  bool caught = false;
  for (int attempt = 0; attempt < 20 && !caught; ++attempt) {
    const std::string temporary = scratchDir();
    const std::string output = scratchDir() + "summary.txt";
    const std::string before = untouchedState(dir);
    const pid_t child = startDryRun(programExe(*GetParam()), keys, dir, temporary, output);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
      const std::string copy = copyFolderIn(temporary);
      if (copy.empty() || !pathExists(copy + "CHANGES.LST")) continue;
      kill(child, SIGSTOP);
      caught = pathExists(copy + "CHANGES.LST");
      if (caught) {
        for (const char* second : {MENDER_MEM_EXE, MENDER_DISK_EXE}) {
          std::string err;
          EXPECT_EQ(runChild(second, {"--keys", keys, dir}, &err), 1) << second;
          EXPECT_NE(err.find("Database in use by another run"), std::string::npos) << err;
        }
      }
      kill(child, SIGCONT);
      break;
    }
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(textOf(output).find(std::string("Dry run: ") + kDryNothing), std::string::npos);
    EXPECT_EQ(untouchedState(dir), before);
    EXPECT_EQ(copiesIn(temporary), std::vector<std::string>{});
  }
  EXPECT_TRUE(caught) << "no dry run was caught working on its copy";
}

// A file size limit that the copy of INDIV2.DAT passes: the copy fails as a
// full disk does ("Disk full", exit 1), the folder is untouched and the
// copy made so far is gone.
TEST_P(DryRun, AFullDiskWhileCopyingIsReportedAndLeavesNothing) {
  const std::string dir = largeDatabase();
  const std::string before = untouchedState(dir);
  const std::string temporary = scratchDir();
  const std::string keys = writeText("full.keys", "F1 Esc");
  const std::string errors = scratchDir() + "errors.txt";
  const pid_t child = fork();
  if (child == 0) {
    setenv("TMPDIR", temporary.c_str(), 1);
    struct rlimit limit = {64 * 1024, 64 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, 2);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    const char* exe = programExe(*GetParam());
    execl(exe, exe, "--dry-run", "--keys", keys.c_str(), dir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(textOf(errors).find("Disk full"), std::string::npos) << textOf(errors);
  EXPECT_NE(textOf(errors).find(temporary), std::string::npos)
      << "the report names the copy, not the data folder: " << textOf(errors);
  EXPECT_EQ(untouchedState(dir), before);
  EXPECT_EQ(copiesIn(temporary), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, DryRun, testing::Values(&kMemProgram, &kDiskProgram),
                         programParamName);

}  // namespace
