// The table "What a run leaves in the folder" of docs/file-formats.md, read
// and checked cell by cell against runs of both built programs: a complete
// run that changes both files, one without decisions, one stopped by Ctrl+C
// (SIGINT) on the review screen and one ended by a failure report there.
// "replaced" means a new file renamed over the old one, whose bytes the run
// never wrote (each data file is held open through the run and read back
// after it); "untouched" the same file, bytes and modification time; "gone"
// and "never made" no such file; "stays" the file still there. No other file
// may be left in the folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/test_support.h"
#include "tools/sampledb.h"

namespace {

// The document, found beside this test's source.
std::string documentText() {
  std::string here = __FILE__;
  const std::string path = here.substr(0, here.rfind("/tests/")) + "/docs/file-formats.md";
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> cellsOf(const std::string& line) {
  std::vector<std::string> cells;
  std::size_t start = 1;
  for (std::size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1) {
    std::string cell = line.substr(start, bar - start);
    cell.erase(0, cell.find_first_not_of(' '));
    cell.erase(cell.find_last_not_of(' ') + 1);
    cells.push_back(cell);
  }
  return cells;
}

struct Claims {
  std::vector<std::string> scenarios;                  // the column heads after "File"
  std::map<std::string, std::vector<std::string>> of;  // by file, a cell per scenario
};

Claims claimsOf(const std::string& text) {
  Claims claims;
  std::istringstream in(text.substr(text.find("## What a run leaves in the folder")));
  std::string line;
  bool inTable = false;
  while (std::getline(in, line)) {
    if (line.rfind("| File |", 0) == 0) {
      std::vector<std::string> head = cellsOf(line);
      claims.scenarios.assign(head.begin() + 1, head.end());
      inTable = true;
    } else if (inTable && line.rfind("|---", 0) == 0) {
      continue;
    } else if (inTable && line.rfind("|", 0) == 0) {
      std::vector<std::string> cells = cellsOf(line);
      claims.of[cells[0]].assign(cells.begin() + 1, cells.end());
    } else if (inTable) {
      break;
    }
  }
  return claims;
}

// A cell's word for `program` ("mender-mem: never made; mender-disk: stays").
std::string wordFor(const std::string& cell, const std::string& program) {
  const std::size_t at = cell.find(program + ": ");
  if (at == std::string::npos) return cell;
  const std::size_t from = at + program.size() + 2;
  return cell.substr(from, cell.find(';', from) == std::string::npos ? std::string::npos
                                                                     : cell.find(';', from) - from);
}

// A data file as it stood before a run, held open through it.
struct HeldFile {
  int fd = -1;
  ino_t inode = 0;
  timespec modified{};
  Bytes bytes;
};

HeldFile hold(const std::string& path) {
  HeldFile held;
  held.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  EXPECT_EQ(::fstat(held.fd, &st), 0) << path;
  held.inode = st.st_ino;
  held.modified = st.st_mtim;
  held.bytes = readFileBytes(path);
  return held;
}

Bytes bytesOfDescriptor(int fd, std::size_t length) {
  Bytes bytes(length + 1);
  const ssize_t got = ::pread(fd, bytes.data(), bytes.size(), 0);
  bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
  return bytes;
}

// Starts `exe` with a key script on `dir`, stdin, stdout and stderr on
// /dev/null.
pid_t startRun(const char* exe, const std::string& keys, const std::string& dir) {
  pid_t pid = fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execl(exe, exe, "--keys", keys.c_str(), dir.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

int statusOf(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class FileClaims : public testing::TestWithParam<const ProgramConstants*> {};

TEST_P(FileClaims, TheTableOfWhatARunLeavesHoldsInRuns) {
  const ProgramConstants& program = *GetParam();
  const char* exe = programExe(program);
  const Claims claims = claimsOf(documentText());
  ASSERT_EQ(claims.scenarios,
            (std::vector<std::string>{
                "Complete run changing both files", "Complete run without decisions (F1 Esc)",
                "Ctrl+C on the review screen", "Failure report on the review screen"}));
  for (const char* file : {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT", "CHANGES.LST", "NAME2.NEW"})
    ASSERT_EQ(claims.of.count(file), 1u) << file << " is not in the table";

  // 79 deletions of names from the first page: references in both files.
  std::string decisions = "F1";
  for (int k = 0; k < 79; ++k) decisions += " Ctrl+F10 Down";
  // A review long enough for a signal to come in it.
  std::string longReview = "F1";
  for (int k = 0; k < 400000; ++k) longReview += " End Home";
  const std::vector<std::string> scripts = {decisions + " Esc", "F1 Esc", longReview + " Esc",
                                            "F1 Down Down"};
  const std::vector<int> statuses = {0, 0, 1, 1};

  SampleOptions options;
  options.names = 3000;  // more than one chunk of mender-disk's sort
  options.individuals = 3000;
  options.marriages = 1000;
  options.seed = 5;
  for (std::size_t s = 0; s < scripts.size(); ++s) {
    SCOPED_TRACE(claims.scenarios[s]);
    const std::string dir = scratchDir();
    makeSampleDatabase(options, dir);
    const std::string keys = scratchDir() + "keys";
    std::ofstream(keys) << scripts[s];
    std::map<std::string, HeldFile> held;
    for (const char* file : {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT"}) held[file] = hold(dir + file);

    const pid_t pid = startRun(exe, keys, dir);
    if (s == 2) {
      // Ctrl+C once the review has begun.
      while (!pathExists(dir + "CHANGES.LST") && ::waitpid(pid, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ::kill(pid, SIGINT);
    }
    ASSERT_EQ(statusOf(pid), statuses[s]);

    for (const auto& [file, cells] : claims.of) {
      const std::string word = wordFor(cells[s], program.programName);
      const std::string path = dir + file;
      struct stat st {};
      const bool present = ::stat(path.c_str(), &st) == 0;
      if (word == "gone" || word == "never made") {
        EXPECT_FALSE(present) << file << " is " << word;
      } else if (word == "stays") {
        EXPECT_TRUE(present) << file << " stays";
      } else if (word == "replaced" || word == "untouched") {
        ASSERT_TRUE(held.count(file)) << file << ": only a data file can be " << word;
        const HeldFile& old = held[file];
        ASSERT_TRUE(present) << file;
        EXPECT_EQ(bytesOfDescriptor(old.fd, old.bytes.size()), old.bytes)
            << file << " was written in place";
        if (word == "replaced") {
          EXPECT_NE(st.st_ino, old.inode) << file << " is not a new file";
        } else {
          EXPECT_EQ(st.st_ino, old.inode) << file << " is another file";
          EXPECT_EQ(readFileBytes(path), old.bytes) << file;
          EXPECT_TRUE(st.st_mtim.tv_sec == old.modified.tv_sec &&
                      st.st_mtim.tv_nsec == old.modified.tv_nsec)
              << file << " was written";
        }
      } else {
        ADD_FAILURE() << file << ": the word \"" << word << "\" means nothing to this test";
      }
    }
    for (const std::string& entry : directoryListing(dir))
      EXPECT_EQ(claims.of.count(entry), 1u) << entry << " is left and the table does not say so";
    for (auto& [file, old] : held) ::close(old.fd);
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, FileClaims, testing::Values(&kMemProgram, &kDiskProgram),
                         programParamName);

}  // namespace
