// Child processes for the tests and the benchmark; see child_run.h.
#include "tools/child_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace {

// Everything written to `file` (a temporary file), from its start.
std::string contentsOf(std::FILE* file) {
  std::string text;
  // The child writes through a descriptor that shares this file's offset, so after its run the
  // offset stands behind the last byte written. Without the rewind the first read would find the
  // end of the file and return nothing.
  std::rewind(file);
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
    text.append(buffer, got);
  return text;
}

}  // namespace

ChildRun runChildProgram(const std::string& exe, const std::vector<std::string>& args,
                         bool keepOutput, const std::string& folder) {
  std::FILE* err = std::tmpfile();
  std::FILE* out = keepOutput ? std::tmpfile() : nullptr;
  std::fflush(nullptr);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
    // argv holds pointers into these strings, so the vector must be complete before the first
    // pointer is taken, because a later insertion could move them. Since chdir came first, a
    // relative `exe` is looked up from `folder`.
    std::vector<std::string> words = {exe};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(out != nullptr ? fileno(out) : null, 1);
    if (err != nullptr) dup2(fileno(err), 2);
    execv(exe.c_str(), argv.data());
    // execv returns only when it fails, so 127 means the program was not started. A program that
    // itself exits with 127 looks the same.
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  ChildRun run{};
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peakKiB = usage.ru_maxrss;
  if (err != nullptr) {
    run.errorOutput = contentsOf(err);
    std::fclose(err);
  }
  if (out != nullptr) {
    run.output = contentsOf(out);
    std::fclose(out);
  }
  return run;
}
