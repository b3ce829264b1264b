// Fuzz target: a whole headless run of either program on arbitrary bytes of
// NAME2.DAT, INDIV2.DAT and MARR2.DAT with an arbitrary key script, in a
// folder of its own. Every input must end in a complete run, a failure
// report or a usage error (a script that does not parse); the folder then
// holds only the data files and the run's work files, and a NAME2.DAT that
// was replaced starts with the header it had.
//
// Input layout: byte 0 picks the program (even: mender-mem, odd:
// mender-disk); bytes 1-6 are three 16-bit lengths (low byte first) of
// NAME2.DAT, INDIV2.DAT and MARR2.DAT, each cut to what the input holds and
// to a few hundred records, so that every run is short; the files' bytes
// follow in that order; the rest is the key script.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "driver/run.h"

namespace {

constexpr std::size_t kMaxFileBytes[3] = {21 * 300, 92 * 300, 28 * 300};
constexpr std::size_t kMaxScriptBytes = 4096;
const char* const kDataFiles[3] = {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT"};
const std::set<std::string> kAllowed = {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT", "CHANGES.LST",
                                        "NAME2.NEW", "NAME2.DXX",  "NAME2.XXX", "NAME2.XXY"};

std::string folder;  // ends in "/"
std::string keyPath;

// The folder's entries, without "." and "..".
std::vector<std::string> entries() {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) std::abort();
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}

void emptyFolder() {
  for (const std::string& name : entries())
    if (unlink((folder + name).c_str()) != 0) std::abort();
}

// At the end of a fuzzing session the folder and the key script go; a crash
// leaves them to look at.
void removeFolder() {
  emptyFolder();
  rmdir(folder.c_str());
  unlink(keyPath.c_str());
}

void writeFile(const std::string& path, const std::uint8_t* bytes, std::size_t size) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) std::abort();
  if (size > 0 && std::fwrite(bytes, 1, size, out) != size) std::abort();
  std::fclose(out);
}

std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A folder named by the process alone (in digits and capitals-free
  // letters, so that the run's case-blind lookup finds only it), under the
  // temporary folder; nothing is written anywhere else.
  const char* base = std::getenv("TMPDIR");
  std::string root = base && *base ? base : "/tmp";
  if (root.back() != '/') root += '/';
  folder = root + "mender-fuzz-" + std::to_string(getpid()) + "/";
  mkdir(folder.c_str(), 0700);
  keyPath = root + "mender-fuzz-" + std::to_string(getpid()) + ".keys";
  std::atexit(removeFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 7) return 0;
  const ProgramConstants& program = data[0] % 2 == 0 ? kMemProgram : kDiskProgram;
  std::size_t at = 7;
  emptyFolder();
  std::vector<std::uint8_t> oldNames;
  for (int f = 0; f < 3; ++f) {
    std::size_t length = static_cast<std::size_t>(data[1 + 2 * f] | (data[2 + 2 * f] << 8));
    if (length > kMaxFileBytes[f]) length = kMaxFileBytes[f];
    if (length > size - at) length = size - at;
    writeFile(folder + kDataFiles[f], data + at, length);
    if (f == 0) oldNames.assign(data + at, data + at + length);
    at += length;
  }
  std::size_t scriptLength = size - at < kMaxScriptBytes ? size - at : kMaxScriptBytes;
  writeFile(keyPath, data + at, scriptLength);

  std::vector<std::string> words = {program.programName, "--keys", keyPath, "--", folder};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int status = runMender(program, static_cast<int>(words.size()), argv.data());
  if (status != 0 && status != 1 && status != 2) std::abort();

  for (const std::string& name : entries())
    if (!kAllowed.count(name)) std::abort();
  std::vector<std::uint8_t> names = readFile(folder + "NAME2.DAT");
  if (names != oldNames) {
    // Replaced only by a complete run, with the header it had.
    if (status != 0 || oldNames.size() < 21 || names.size() < 21) std::abort();
    if (std::memcmp(names.data(), oldNames.data(), 21) != 0) std::abort();
  }
  return 0;
}
