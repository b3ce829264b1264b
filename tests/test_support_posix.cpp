// The test helpers that differ between systems, for POSIX; see
// test_support.h.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "tests/test_support.h"
#include "tools/child_run.h"

// Child runs are handed to runChildProgram, which is asked for stdout only when the caller wants
// it. The folder helpers build on each other: directoryState walks the sorted names of
// directoryListing, so an unchanged folder gives the same text each time.
int runChild(const std::string& exe, const std::vector<std::string>& args, std::string* errorOutput,
             std::string* output) {
  ChildRun run = runChildProgram(exe, args, output != nullptr);
  if (errorOutput) *errorOutput = run.errorOutput;
  if (output) *output = run.output;
  return run.status;
}

std::vector<std::string> directoryListing(const std::string& dir) {
  std::vector<std::string> names;
  // A folder that cannot be opened gives an empty list, the same as an empty folder.
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* entry = readdir(d)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string directoryState(const std::string& dir) {
  std::string state;
  for (const std::string& name : directoryListing(dir)) {
    struct stat info;
    // lstat describes a link itself, not its target; the hash below, however, reads through the
    // link.
    if (lstat((dir + name).c_str(), &info) != 0) {
      state += name + " unreadable\n";
      continue;
    }
    std::uint64_t hash = 14695981039346656037u;  // FNV-1a of the bytes
    for (std::uint8_t byte : readFileBytes(dir + name)) hash = (hash ^ byte) * 1099511628211u;
    char line[256];
    std::snprintf(line, sizeof line,
                  " size=%lld mode=%o mtime=%lld.%09ld ctime=%lld.%09ld %016llx\n",
                  static_cast<long long>(info.st_size), static_cast<unsigned>(info.st_mode),
                  static_cast<long long>(info.st_mtim.tv_sec), info.st_mtim.tv_nsec,
                  static_cast<long long>(info.st_ctim.tv_sec), info.st_ctim.tv_nsec,
                  static_cast<unsigned long long>(hash));
    // The name is added outside the fixed buffer, so its length cannot cut the line short.
    state += name + line;
  }
  return state;
}

// The count includes the descriptor opendir holds for this very listing. That adds the same one
// every time, so compare two counts rather than reading one alone. Without /proc the result is -1.
int openFileCount() {
  int count = 0;
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return -1;
  while (dirent* entry = readdir(dir))
    if (entry->d_name[0] != '.') ++count;
  closedir(dir);
  return count;
}
