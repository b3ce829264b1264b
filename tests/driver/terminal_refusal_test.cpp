// Terminals that cannot show the screen are refused before anything is read
// or written, with a report that points to --keys; terminals that can are
// taken.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/terminal.h"
#include "tests/test_support.h"

namespace {

struct PtyRun {
  int status = -1;     // the exit status, -1 when it had to be killed
  std::string output;  // all the program wrote to the terminal
};

// Runs `exe` on `dir` in a pseudo-terminal of type `term`; a program still
// running after a few seconds (waiting for a key on a screen nobody sees) is
// killed.
PtyRun runInPty(const char* exe, const std::string& term, const std::string& dir) {
  PtyRun run;
  int master = -1;
  winsize size{25, 80, 0, 0};
  pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child == 0) {
    setenv("TERM", term.c_str(), 1);
    execl(exe, exe, dir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  for (int waited = 0; waited < 50;) {
    pollfd readable{master, POLLIN, 0};
    int ready = poll(&readable, 1, 100);
    if (ready == 0) {
      ++waited;
      continue;
    }
    char buffer[4096];
    ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) break;  // the program is gone
    run.output.append(buffer, static_cast<std::size_t>(got));
  }
  // The terminal closes a moment before the process is gone.
  int status = 0;
  pid_t ended = 0;
  for (int tries = 0; tries < 100 && (ended = waitpid(child, &status, WNOHANG)) == 0; ++tries)
    usleep(20000);
  if (ended == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  } else if (WIFEXITED(status)) {
    run.status = WEXITSTATUS(status);
  }
  close(master);
  return run;
}

TEST(TerminalRefusal, ATerminalThatCannotShowTheScreenIsRefusedUntouched) {
  struct Case {
    const char* term;
    const char* lack;
  };
  const Case cases[] = {
      {"dumb", "it cannot place the cursor"},
      {"vt52", "it has neither colours nor reverse video"},
      {"no-such-terminal", "it is unknown here or too plain to show a screen"},
  };
  for (const Case& c : cases) {
    for (const char* exe : {MENDER_MEM_EXE, MENDER_DISK_EXE}) {
      std::string dir = scratchDir();
      writeTwoNameDatabase(dir);
      Bytes names = readFileBytes(dir + "NAME2.DAT");
      PtyRun run = runInPty(exe, c.term, dir);
      EXPECT_EQ(run.status, 1) << c.term << " " << exe << ": " << run.output;
      EXPECT_NE(run.output.find("Cannot use the terminal type \"" + std::string(c.term) +
                                "\": " + c.lack + "; give --keys FILE to run without a terminal"),
                std::string::npos)
          << c.term << ": " << run.output;
      EXPECT_EQ(run.output.find('\x1B'), std::string::npos) << "nothing drawn: " << run.output;
      EXPECT_EQ(readFileBytes(dir + "NAME2.DAT"), names) << c.term;
      EXPECT_EQ(directoryListing(dir),
                (std::vector<std::string>{"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT"}))
          << c.term;
    }
  }
}

TEST(TerminalRefusal, TerminalsThatCanShowTheScreen) {
  const char* saved = std::getenv("TERM");
  std::string savedValue = saved ? saved : "";
  // Colours, 8 colours, or reverse video only.
  for (const char* term : {"xterm-256color", "xterm", "linux", "screen", "vt100"}) {
    setenv("TERM", term, 1);
    EXPECT_EQ(terminalShortcoming(), "") << term;
  }
  setenv("TERM", "dumb", 1);
  EXPECT_NE(terminalShortcoming(), "");
  if (saved)
    setenv("TERM", savedValue.c_str(), 1);
  else
    unsetenv("TERM");
}

}  // namespace
