// The read-only looks of both programs leave a database folder exactly as
// they found it: no byte, no file time, no entry of the folder changes, and
// work files left over from an interrupted run stay as they are; they look
// at the folder spelt as given, as a run does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "tests/test_support.h"
#include "tools/sampledb.h"

namespace {

// The folder's own times, which change when an entry is made or removed.
std::string folderTimes(const std::string& dir) {
  struct stat info;
  if (stat(dir.c_str(), &info) != 0) return "missing";
  return std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) + " " +
         std::to_string(info.st_ctim.tv_sec) + "." + std::to_string(info.st_ctim.tv_nsec);
}

// Sets every entry's access and modification times a day back, so that any
// write would show as a new time.
void ageEntries(const std::string& dir) {
  timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= 86400;
  times[1] = times[0];
  for (const std::string& name : directoryListing(dir))
    utimensat(AT_FDCWD, (dir + name).c_str(), times, 0);
  usleep(20000);  // past the file system's time granularity
}

TEST(LookModes, NeitherModeChangesAnythingInTheFolder) {
  struct Case {
    const char* what;
    int names;
    bool leftovers;
  } cases[] = {
      {"a sample database", 2500, false},
      {"an empty database", 0, false},
      {"work files of an interrupted run", 1200, true},
  };
  const std::vector<std::vector<std::string>> modes = {
      {"--list"}, {"--format=csv", "--list"}, {"--check"}};
  for (const Case& c : cases) {
    std::string dir = scratchDir();
    SampleOptions options;
    options.names = c.names;
    options.individuals = 700;
    options.marriages = 300;
    makeSampleDatabase(options, dir);
    if (c.leftovers)
      for (const char* name : {"NAME2.NEW", "NAME2.XXX", "NAME2.XXY", "NAME2.DXX", "CHANGES.LST"})
        writeFileBytes(dir + name, Bytes(230, 0x41));
    ageEntries(dir);
    std::string before = directoryState(dir), beforeTimes = folderTimes(dir);
    for (const char* exe : {MENDER_MEM_EXE, MENDER_DISK_EXE}) {
      for (const std::vector<std::string>& mode : modes) {
        std::vector<std::string> args = mode;
        args.push_back(dir);
        std::string out;
        int status = runChild(exe, args, nullptr, &out);
        EXPECT_LE(status, 1) << c.what << " " << exe << " " << mode.front();
        EXPECT_FALSE(out.empty()) << c.what << " " << exe << " " << mode.front();
        EXPECT_EQ(directoryState(dir), before) << c.what << " " << exe << " " << mode.front();
        EXPECT_EQ(folderTimes(dir), beforeTimes) << c.what << " " << exe << " " << mode.front();
      }
    }
  }
}

TEST(LookModes, TheFolderLookedAtIsTheOneSpeltSo) {
  struct Case {
    const char* written;  // the folder as given, beside "data" and "DATA"
    int names;            // names of the database listed, or 0 for a refusal
  } cases[] = {{"data", 3}, {"DATA", 5}, {"Data", 0}};
  std::string base = scratchDir();
  for (auto [folder, names] : {std::pair{"data", 3}, std::pair{"DATA", 5}}) {
    mkdir((base + folder).c_str(), 0755);
    SampleOptions options;
    options.names = names;
    options.individuals = 4;
    options.marriages = 2;
    makeSampleDatabase(options, base + folder + "/");
  }
  for (const Case& c : cases) {
    for (const char* exe : {MENDER_MEM_EXE, MENDER_DISK_EXE}) {
      std::string out, err;
      int status = runChild(exe, {"--list", base + c.written}, &err, &out);
      EXPECT_EQ(status, c.names ? 0 : 1) << c.written << " " << exe << ": " << err;
      if (c.names) {
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), c.names + 1) << c.written << " " << exe;
      } else {
        EXPECT_NE(err.find("Path not found"), std::string::npos) << exe << ": " << err;
      }
      status = runChild(exe, {"--check", base + c.written}, nullptr, &out);
      EXPECT_NE(
          out.find(c.names ? "NAME2.DAT: " + std::to_string(c.names) + " names" : "Path not found"),
          std::string::npos)
          << c.written << " " << exe << ": " << out;
    }
  }
}

}  // namespace
