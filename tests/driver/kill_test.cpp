// The built programs interrupted on a database of 20,000 names with a few
// hundred decisions. Killed (SIGKILL) at many points of the run, at moments
// spread over it and at the moment each work file appears or goes: after
// every kill the data files are each old or new, whole, no live reference
// names a record NAME2.DAT does not hold, and a following run (F1 Esc) goes
// through. A small run is killed at each of its system calls in turn (under
// ptrace), each kill followed by a run of F1 Esc: the three files are then
// the old set or the new one, whole. Stopped by SIGTERM after the review, and
// held to a file size limit: the run ends with its failure report, having
// changed nothing and left no work file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "datafiles/codec.h"
#include "datafiles/data_files.h"
#include "tests/test_support.h"
#include "tools/sampledb.h"

#if defined(__SANITIZE_ADDRESS__)
#define MENDER_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MENDER_SANITIZED 1
#endif
#endif

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kNames = 20000;

// Name k is "Nm" and five digits, the digits a permutation of the numbers, so
// that the sorted order is not the order of the numbers.
std::string nameText(int k) {
  char text[16];
  std::snprintf(text, sizeof text, "Nm%05d", (k * 7919) % kNames);
  return text;
}

SampleFiles database() {
  SampleOptions options;
  options.names = kNames;
  options.individuals = 30000;
  options.marriages = 15000;
  options.seed = 8;
  SampleFiles files = buildSampleDatabase(options);
  for (int k = 1; k <= kNames; ++k) {
    std::uint8_t* field = &files.names[static_cast<std::size_t>(k) * kNameRecordLength + 2];
    std::memset(field, 0, kNameFieldLength);
    std::string text = nameText(k);
    std::memcpy(field, text.data(), text.size());
  }
  return files;
}

// 300 decisions on the first names of the sorted list: each deletion is
// followed by a merge of the next name into one far down the list.
std::string decisionKeys() {
  std::string keys = "F1";
  for (int j = 0; j < 150; ++j) {
    char target[16];
    std::snprintf(target, sizeof target, "Nm%05d", 5000 + j * 97);
    keys += " Ctrl+F10 Down Enter \"";
    keys += target;
    keys += "\" Enter Down";
  }
  return keys + " Esc";
}

void writeFiles(const std::string& dir, const SampleFiles& files) {
  writeFileBytes(dir + "NAME2.DAT", files.names);
  writeFileBytes(dir + "INDIV2.DAT", files.individuals);
  writeFileBytes(dir + "MARR2.DAT", files.marriages);
}

// Starts `exe` on `dir` with the key script `keys`, stderr into `errPath`
// (none: /dev/null), files limited to `sizeLimit` bytes (0: no limit).
pid_t startRun(const char* exe, const std::string& keys, const std::string& dir,
               const std::string& errPath = "", rlim_t sizeLimit = 0) {
  pid_t pid = fork();
  if (pid == 0) {
    if (sizeLimit > 0) {
      struct rlimit size = {sizeLimit, sizeLimit};
      setrlimit(RLIMIT_FSIZE, &size);
    }
    int null = open("/dev/null", O_RDWR);
    int err = errPath.empty() ? null : open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(null, 0);
    dup2(null, 1);
    dup2(err, 2);
    execl(exe, exe, "--keys", keys.c_str(), dir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

std::string textOf(const std::string& path) {
  Bytes bytes = readFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// The status of a run waited for; 128 + the signal when it was killed.
int waitRun(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool present(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// Where a run is killed: after `delay` from its start, or as soon as `file`
// in its folder appears (`appears`) or, having appeared, goes.
struct KillPoint {
  Clock::duration delay{};
  const char* file = nullptr;
  bool appears = true;
};

std::string describe(const KillPoint& point) {
  if (!point.file)
    return "after " +
           std::to_string(
               std::chrono::duration_cast<std::chrono::microseconds>(point.delay).count()) +
           " us";
  return std::string(point.appears ? "when " : "when no more ") + point.file;
}

// Runs until the point, then kills; true when the kill came before the run
// ended by itself.
bool runAndKill(const char* exe, const std::string& keys, const std::string& dir,
                const KillPoint& point) {
  Clock::time_point start = Clock::now();
  pid_t pid = startRun(exe, keys, dir);
  bool seen = false;
  for (;;) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return false;
    if (!point.file) {
      if (Clock::now() - start >= point.delay) break;
      continue;
    }
    bool now = present(dir + point.file);
    if (point.appears ? now : seen && !now) break;
    seen = seen || now;
  }
  kill(pid, SIGKILL);
  waitRun(pid);
  return true;
}

// The slots of the records of one data file that are name references of
// live records, as (offset in the file, value) pairs of the file `before`.
void expectLiveReferencesNamed(const Bytes& now, const Bytes& before, int recordLength,
                               int statusOffset, const std::uint16_t* slots, int slotCount,
                               std::int16_t nameCount, const std::string& where) {
  int bad = 0;
  for (std::size_t at = static_cast<std::size_t>(recordLength); at + recordLength <= now.size();
       at += static_cast<std::size_t>(recordLength)) {
    if (now[at + statusOffset] == 'D') continue;
    for (int s = 0; s < slotCount; ++s) {
      std::int16_t was = decodeInt16(&before[at + slots[s]]);
      std::int16_t is = decodeInt16(&now[at + slots[s]]);
      if (was >= 1 && was <= nameCount && (is < 0 || is > nameCount)) ++bad;
    }
  }
  EXPECT_EQ(bad, 0) << where << ": live references past the names";
}

class KillTest : public testing::TestWithParam<int> {};

TEST_P(KillTest, EveryKillLeavesOldOrNewFilesAndALaterRunGoesThrough) {
#ifdef MENDER_SANITIZED
  GTEST_SKIP() << "timed kills are made on the release build";
#endif
  const char* exe = GetParam() == 0 ? MENDER_MEM_EXE : MENDER_DISK_EXE;
  std::string keys = scratchDir() + "decisions.keys";
  std::ofstream(keys) << decisionKeys();
  std::string esc = scratchDir() + "esc.keys";
  std::ofstream(esc) << "F1 Esc";
  SampleFiles start = database();

  // The complete run: the new files and how long a run takes.
  std::string reference = scratchDir();
  writeFiles(reference, start);
  Clock::time_point begun = Clock::now();
  ASSERT_EQ(waitRun(startRun(exe, keys, reference)), 0);
  Clock::duration length = Clock::now() - begun;
  DataFileBytes before{start.names, start.individuals, start.marriages};
  DataFileBytes after = dataFilesOf(reference);
  // The shortest of a few runs, so that a busy machine spreads the kills over
  // a run and not past its end.
  for (int again = 0; again < 2; ++again) {
    std::string dir = scratchDir();
    writeFiles(dir, start);
    begun = Clock::now();
    ASSERT_EQ(waitRun(startRun(exe, keys, dir)), 0);
    length = std::min(length, Clock::now() - begun);
  }
  ASSERT_NE(after.names, before.names);
  ASSERT_NE(after.individuals, before.individuals);
  ASSERT_NE(after.marriages, before.marriages);

  std::vector<KillPoint> points;
  const int kTimed = 120;
  for (int i = 0; i < kTimed; ++i) points.push_back({length * (i + 1) / (kTimed + 1), nullptr});
  for (const char* file :
       {"CHANGES.LST", "NAME2.NEW", "INDIV2.TMP", "MARR2.TMP", "NAME2.DXX", "NAME2.XXX"}) {
    points.push_back({{}, file, true});
    points.push_back({{}, file, false});
  }

  int killed = 0, oldNames = 0, newNames = 0;
  for (const KillPoint& point : points) {
    std::string dir = scratchDir();
    writeFiles(dir, start);
    std::string where = describe(point);
    if (!runAndKill(exe, keys, dir, point)) continue;  // the run was done first
    ++killed;
    DataFileBytes now = dataFilesOf(dir);
    bool old = now.names == before.names;
    EXPECT_TRUE(old || now.names == after.names) << where << ": NAME2.DAT is neither";
    (old ? oldNames : newNames) += 1;
    EXPECT_TRUE(now.individuals == before.individuals || now.individuals == after.individuals)
        << where << ": INDIV2.DAT is neither";
    EXPECT_TRUE(now.marriages == before.marriages || now.marriages == after.marriages)
        << where << ": MARR2.DAT is neither";
    if (!old) {
      EXPECT_EQ(now.individuals, after.individuals) << where;
      EXPECT_EQ(now.marriages, after.marriages) << where;
    }
    std::int16_t nameCount = static_cast<std::int16_t>(now.names.size() / kNameRecordLength - 1);
    expectLiveReferencesNamed(now.individuals, before.individuals, kIndividualRecordLength,
                              kIndividualStatusOffset, kIndividualSlotOffsets.data(),
                              static_cast<int>(kIndividualSlotOffsets.size()), nameCount, where);
    expectLiveReferencesNamed(now.marriages, before.marriages, kMarriageRecordLength,
                              kMarriageStatusOffset, kMarriageSlotOffsets.data(),
                              static_cast<int>(kMarriageSlotOffsets.size()), nameCount, where);
    EXPECT_EQ(waitRun(startRun(exe, esc, dir)), 0) << where << ": the next run";
  }
  std::printf("%d kill points, %d runs killed: NAME2.DAT old after %d, new after %d\n",
              static_cast<int>(points.size()), killed, oldNames, newNames);
  EXPECT_GT(killed, static_cast<int>(points.size()) / 3) << "the kills came before the end";
}

// A kill at every system call ----------------------------------------------

// Runs `exe` on `dir` with the key script `keys` under ptrace and kills it
// (SIGKILL) as it enters its `killAt`-th system call, which then never
// happens. Returns how many system calls the process entered: `killAt` when
// it was killed, fewer when it ended first; -1 when this system does not let
// a process trace its child.
long runKilledAtSystemCall(const char* exe, const std::string& keys, const std::string& dir,
                           long killAt) {
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    // The sanitizers' leak check traces the process itself at its end, and
    // their allocator gives memory back to the system every few seconds:
    // neither, so that a run makes the same system calls however slowly it
    // goes.
    setenv("ASAN_OPTIONS", "detect_leaks=0:allocator_release_to_os_interval_ms=-1", 1);
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(125);
    raise(SIGSTOP);
    execl(exe, exe, "--keys", keys.c_str(), dir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFSTOPPED(status)) return -1;
  ptrace(PTRACE_SETOPTIONS, pid, nullptr,
         reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
  long entered = 0;
  bool inCall = false;
  int deliver = 0;
  for (;;) {
    ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver)));
    deliver = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) || WIFSIGNALED(status)) return entered;
    if (!WIFSTOPPED(status)) continue;
    const int signal = WSTOPSIG(status);
    if (signal == (SIGTRAP | 0x80)) {
      inCall = !inCall;
      if (inCall && ++entered == killAt) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return entered;
      }
    } else if (signal != SIGTRAP) {
      deliver = signal;  // the process's own signal, passed on
    }
  }
}

// Killed at each system call of a run with deletions and merges, then one
// run of F1 Esc: the three files are then wholly those of the old database
// or wholly those of the complete run, each passed through F1 Esc, and no
// work file or commit record is left.
TEST_P(KillTest, AKillAtEverySystemCallLeavesTheOldSetOrTheNewAfterTheNextRun) {
  const char* exe = GetParam() == 0 ? MENDER_MEM_EXE : MENDER_DISK_EXE;
  std::string keys = scratchDir() + "decisions.keys";
  std::ofstream(keys) << kSixNameDecisions;
  std::string esc = scratchDir() + "esc.keys";
  std::ofstream(esc) << "F1 Esc";

  std::string oldThenEsc = scratchDir(), newThenEsc = scratchDir();
  writeSixNameFixture(oldThenEsc);
  const DataFileBytes before = dataFilesOf(oldThenEsc);
  ASSERT_EQ(waitRun(startRun(exe, esc, oldThenEsc)), 0);
  writeSixNameFixture(newThenEsc);
  const long calls = runKilledAtSystemCall(exe, keys, newThenEsc, 0);
  if (calls < 0) GTEST_SKIP() << "this system does not let a process trace its child";
  const DataFileBytes complete = dataFilesOf(newThenEsc);
  ASSERT_NE(complete.individuals, before.individuals);
  ASSERT_NE(complete.marriages, before.marriages);
  ASSERT_EQ(waitRun(startRun(exe, esc, newThenEsc)), 0);
  const DataFileBytes oldSet = dataFilesOf(oldThenEsc), newSet = dataFilesOf(newThenEsc);
  ASSERT_GT(calls, 50);

  const Clock::time_point begun = Clock::now();
  int oldAfter = 0, newAfter = 0;
  for (long n = 1; n <= calls; ++n) {
    std::string dir = scratchDir();
    writeSixNameFixture(dir);
    const std::string where = "killed at system call " + std::to_string(n);
    ASSERT_EQ(runKilledAtSystemCall(exe, keys, dir, n), n) << where;
    ASSERT_EQ(waitRun(startRun(exe, esc, dir)), 0) << where << ": the next run";
    const DataFileBytes now = dataFilesOf(dir);
    const bool old = now.names == oldSet.names && now.individuals == oldSet.individuals &&
                     now.marriages == oldSet.marriages;
    const bool fresh = now.names == newSet.names && now.individuals == newSet.individuals &&
                       now.marriages == newSet.marriages;
    EXPECT_TRUE(old || fresh) << where << ": neither the old set nor the new one";
    (fresh ? newAfter : oldAfter) += 1;
    EXPECT_EQ(directoryListing(dir),
              (std::vector<std::string>{"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT"}))
        << where << ": files left";
  }
  std::printf("%ld system calls, each killed: old set after %d, new set after %d, %.1f s\n", calls,
              oldAfter, newAfter, std::chrono::duration<double>(Clock::now() - begun).count());
  EXPECT_GT(newAfter, 0) << "some kills come after the commit";
  EXPECT_GT(oldAfter, 0);
}

// A stop signal (SIGTERM) sent the moment a file appears: while the changes
// are applied (INDIV2.TMP) and while the new name file is written, the run
// drops every new version and changes nothing, and no work file stays. A
// signal that comes during the commit or later finds the run done. Every
// outcome leaves the files as its report says.
TEST_P(KillTest, AStopSignalAfterTheReviewEndsWithAReportOfWhatChanged) {
  const ProgramConstants& program = GetParam() == 0 ? kMemProgram : kDiskProgram;
  const char* exe = GetParam() == 0 ? MENDER_MEM_EXE : MENDER_DISK_EXE;
  std::string keys = scratchDir() + "decisions.keys";
  std::ofstream(keys) << decisionKeys();
  SampleFiles start = database();
  std::string reference = scratchDir();
  writeFiles(reference, start);
  ASSERT_EQ(waitRun(startRun(exe, keys, reference)), 0);
  DataFileBytes before{start.names, start.individuals, start.marriages};
  DataFileBytes after = dataFilesOf(reference);

  const std::string unchanged = "Stopped by a signal: no file was changed";
  for (const char* trigger : {"INDIV2.TMP", program.newNameFile}) {
    bool reached = false;
    for (int attempt = 0; attempt < 10 && !reached; ++attempt) {
      std::string dir = scratchDir();
      writeFiles(dir, start);
      std::string errPath = scratchDir() + "err.txt";
      pid_t pid = startRun(exe, keys, dir, errPath);
      while (!present(dir + trigger) && waitpid(pid, nullptr, WNOHANG) == 0) {
      }
      kill(pid, SIGTERM);
      int status = waitRun(pid);
      std::string err = textOf(errPath);
      DataFileBytes now = dataFilesOf(dir);
      if (status == 0) {  // the signal came during the commit or after the end
        EXPECT_EQ(now.names, after.names) << trigger;
        EXPECT_EQ(now.individuals, after.individuals) << trigger;
        continue;
      }
      EXPECT_EQ(status, 1) << trigger << ": " << err;
      reached = err.find(unchanged) != std::string::npos;
      EXPECT_TRUE(reached) << trigger << ": " << err;
      EXPECT_EQ(now.names, before.names) << trigger;
      EXPECT_EQ(now.individuals, before.individuals) << trigger;
      EXPECT_EQ(now.marriages, before.marriages) << trigger;
      EXPECT_EQ(directoryListing(dir),
                (std::vector<std::string>{"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT"}))
          << trigger << ": work files left";
    }
    EXPECT_TRUE(reached) << trigger << ": no signal came at that moment";
  }
}

// A file size limit below the size of a file the run writes: "Disk full", not
// death by SIGXFSZ, the data files as they were and no work file left.
TEST_P(KillTest, AFileSizeLimitEndsTheRunWithDiskFull) {
  const char* exe = GetParam() == 0 ? MENDER_MEM_EXE : MENDER_DISK_EXE;
  std::string keys = scratchDir() + "decisions.keys";
  std::ofstream(keys) << decisionKeys();
  SampleFiles start = database();
  // Below the size of NAME2.DAT (the new name file, the work file), then
  // below that of INDIV2.DAT only (its new version).
  for (rlim_t limit : {rlim_t{300000}, rlim_t{1500000}}) {
    std::string dir = scratchDir();
    writeFiles(dir, start);
    std::string errPath = scratchDir() + "err.txt";
    int status = waitRun(startRun(exe, keys, dir, errPath, limit));
    std::string err = textOf(errPath);
    EXPECT_EQ(status, 1) << limit;
    EXPECT_NE(err.find("Disk full"), std::string::npos) << limit << ": " << err;
    DataFileBytes now = dataFilesOf(dir);
    EXPECT_EQ(now.names, start.names) << limit;
    EXPECT_EQ(now.individuals, start.individuals) << limit;
    EXPECT_EQ(now.marriages, start.marriages) << limit;
    EXPECT_EQ(directoryListing(dir),
              (std::vector<std::string>{"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT"}))
        << limit << ": the part-written work files are gone, the disk as full as before";
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, KillTest, testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Mem" : "Disk"; });

}  // namespace
