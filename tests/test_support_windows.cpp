// The test helpers that differ between systems, for Windows; see
// test_support.h.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "tests/test_support.h"

namespace {

// A command line argument quoted as the C run-time splits it again.
std::string quoted(const std::string& argument) {
  // An empty argument must be quoted too, or it would vanish from the command line.
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  std::string out = "\"";
  // Backslashes are held back until the next character is known, since their meaning depends on
  // whether a quote follows.
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Before a quote each backslash is doubled and one more escapes the quote: one backslash and a
    // quote become three backslashes and a quote. Before other characters they stay as they are.
    out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  // The closing quote comes next, so backslashes at the end are doubled; otherwise a quoted folder
  // path ending in one would escape that quote.
  out.append(backslashes * 2, '\\');
  return out + "\"";
}

HANDLE inheritedFile(const std::string& path, DWORD access, DWORD disposition) {
  // TRUE makes the handle inheritable, without which the child could not use it as a standard
  // stream.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

int runChild(const std::string& exe, const std::vector<std::string>& args, std::string* errorOutput,
             std::string* output) {
  // Each call reuses the same two files, emptied by CREATE_ALWAYS, so calls must not overlap.
  static const std::string folder = scratchDir();
  const std::string outPath = folder + "child-stdout.txt";
  const std::string errPath = folder + "child-stderr.txt";
  std::string line = quoted(exe);
  for (const std::string& arg : args) line.append(" ").append(quoted(arg));
  HANDLE in = inheritedFile("NUL", GENERIC_READ, OPEN_EXISTING);
  HANDLE out = inheritedFile(output ? outPath : "NUL", GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE err = inheritedFile(errPath, GENERIC_WRITE, CREATE_ALWAYS);
  STARTUPINFOA start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = in;
  start.hStdOutput = out;
  start.hStdError = err;
  PROCESS_INFORMATION child{};
  // Stays the result when the child never starts, the status shells give for a command not found.
  DWORD status = 127;
  // Under Wine a busy machine now and then fails to start a process; a few
  // tries tell that from a program that cannot be started.
  bool started = false;
  DWORD startError = 0;
  for (int tries = 0; tries < 5 && !started; ++tries) {
    // With no separate program name, the system takes it from the first word of `line`, hence the
    // quoting of `exe`. Handle inheritance must be on for the three standard handles to reach the
    // child.
    started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                             &start, &child) != 0;
    if (!started) {
      startError = GetLastError();
      Sleep(200);
    }
  }
  if (started) {
    // Before the child has ended, GetExitCodeProcess would give STILL_ACTIVE (259) instead of its
    // status.
    WaitForSingleObject(child.hProcess, INFINITE);
    GetExitCodeProcess(child.hProcess, &status);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
  }
  CloseHandle(in);
  CloseHandle(out);
  CloseHandle(err);
  // Read only after the child has ended, when its output is complete.
  Bytes errBytes = readFileBytes(errPath);
  if (errorOutput) *errorOutput = std::string(errBytes.begin(), errBytes.end());
  // Added to the text so that a test can tell a failed start from a child that itself returned
  // 127.
  if (!started && errorOutput)
    *errorOutput += "(" + exe + " could not be started: error " + std::to_string(startError) + ")";
  if (output) {
    Bytes outBytes = readFileBytes(outPath);
    *output = std::string(outBytes.begin(), outBytes.end());
  }
  return static_cast<int>(status);
}

std::vector<std::string> directoryListing(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code error;
  // With the error_code form, a missing folder gives an empty list instead of an exception. The
  // iterator leaves out "." and ".." by itself.
  for (const auto& entry : std::filesystem::directory_iterator(dir, error))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string directoryState(const std::string& dir) {
  std::string state;
  for (const std::string& name : directoryListing(dir)) {
    const std::string path = dir + name;
    // Backup semantics are needed to open a folder at all, and the reparse flag opens a link
    // itself instead of its target. Asking for attributes only, with full sharing, lets this work
    // on files that are open elsewhere.
    HANDLE file = CreateFileA(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    FILE_BASIC_INFO basic{};
    LARGE_INTEGER size{};
    // The tests run left to right, so an invalid handle is never queried, and one failed query
    // marks the entry unreadable.
    bool known = file != INVALID_HANDLE_VALUE &&
                 GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) &&
                 GetFileSizeEx(file, &size);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (!known) {
      state += name + " unreadable\n";
      continue;
    }
    std::uint64_t hash = 14695981039346656037u;  // FNV-1a of the bytes
    for (std::uint8_t byte : readFileBytes(path)) hash = (hash ^ byte) * 1099511628211u;
    char line[256];
    std::snprintf(
        line, sizeof line, " size=%lld attributes=%lx written=%lld changed=%lld %016llx\n",
        static_cast<long long>(size.QuadPart), static_cast<unsigned long>(basic.FileAttributes),
        static_cast<long long>(basic.LastWriteTime.QuadPart),
        static_cast<long long>(basic.ChangeTime.QuadPart), static_cast<unsigned long long>(hash));
    state += name + line;
  }
  return state;
}

// Counts every kernel handle of the process, not just files, so only the difference between two
// calls tells something.
int openFileCount() {
  DWORD count = 0;
  if (!GetProcessHandleCount(GetCurrentProcess(), &count)) return -1;
  return static_cast<int>(count);
}
