// The program entry: command line, keyboard and screen set-up, the run, and
// the one way out every ending passes through; see run.h.
#include "driver/run.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <new>
#include <string_view>

#include "driver/command_line.h"
#include "driver/failure_report.h"
#include "driver/list_mode.h"
#include "driver/phases.h"
#include "driver/start_up.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/key_script.h"
#include "platform/keyboard.h"
#include "platform/run_end.h"
#include "platform/screen_log.h"
#include "platform/signals.h"
#include "platform/speaker.h"
#include "platform/terminal.h"
#include "textui/title_screen.h"

namespace {

// One line on stderr; nothing has been opened.
int usageError(const ProgramConstants& program, const std::string& message) {
  std::fprintf(stderr, "%s: %s (see --help)\n", program.programName, message.c_str());
  return 2;
}

// Leaves the screen, the log, the terminal and the data folder's lock behind
// with `status`.
int finish(int status) {
  logEndSnapshot();
  stopTerminal();
  releaseDataDirectory();
  return status;
}

// The failure report, then the way out with status 1; the text goes to stderr
// after the terminal is given back, so that it does not land on the screen.
int failureEnd(const ProgramConstants& program, const RunFailure& failure) {
  try {
    showFailureReport(failure.text);
  } catch (const RunFailure&) {
  } catch (const ProgramExit&) {
  }
  finish(1);
  if (failure.detail.empty())
    std::fprintf(stderr, "%s: %s\n", program.programName, failure.text.c_str());
  else
    std::fprintf(stderr, "%s: %s: %s\n", program.programName, failure.text.c_str(),
                 failure.detail.c_str());
  return 1;
}

// A key script is a short text; this much is far beyond any real one.
constexpr std::size_t kKeyScriptLimit = 16 * 1024 * 1024;

// Reads the key script at `path` into `text`; false when it cannot be read
// or is longer than the limit (`error` says which).
bool readKeyScriptText(const std::string& path, std::string& text, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the key script " + path;
    return false;
  }
  text.clear();
  char block[64 * 1024];
  while (text.size() <= kKeyScriptLimit && in.read(block, sizeof block).gcount() > 0)
    text.append(block, static_cast<std::size_t>(in.gcount()));
  if (in.bad()) {
    error = "cannot read the key script " + path;
    return false;
  }
  if (text.size() > kKeyScriptLimit) {
    error = path + ": a key script of more than 16 MiB is refused";
    return false;
  }
  return true;
}

// The screen log replaces only an empty file or an earlier screen log, whose
// first line is a snapshot's ("@key " or "@end "): never a file of other
// contents, such as a data file named by mistake.
bool screenLogMayReplace(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) return true;
  std::ifstream in(path, std::ios::binary);
  char start[5] = {};
  in.read(start, sizeof start);
  std::string_view begin(start, static_cast<std::size_t>(in.gcount()));
  return begin == "@key " || begin == "@end ";
}

}  // namespace

int runMender(const ProgramConstants& program, int argc, char** argv) {
  CommandLine line = parseCommandLine(argc, argv);
  if (!line.error.empty()) return usageError(program, line.error);
  if (line.help) {
    std::printf("%s: repairs the name index NAME2.DAT of a genealogy database.\n%s%s",
                program.programName, usageText(program.programName).c_str(),
                reviewKeysText().c_str());
    return 0;
  }
  if (line.version) {
    std::printf("%s %s\n", program.programName, MENDER_VERSION);
    return 0;
  }
  if (line.look != LookMode::none) {
    std::string directory = directoryOfTail(line.lookDirectory);
    if (directory.empty()) return usageError(program, "no DIRECTORY given");
    return listNames(program, directory, line.format);
  }

  resetConsole();
  resetSpeaker();
  if (!line.screenLogPath.empty() && !screenLogMayReplace(line.screenLogPath))
    return usageError(
        program, line.screenLogPath + " exists and is not a screen log: it is not overwritten");
  if (!line.keysPath.empty()) {
    std::string text, error;
    if (!readKeyScriptText(line.keysPath, text, error)) return usageError(program, error);
    std::vector<KeyCode> keys;
    if (!parseKeyScript(text, keys, error))
      return usageError(program, line.keysPath + ": " + error);
    useKeyScript(std::move(keys));
  } else if (!terminalAvailable()) {
    return usageError(program, "needs a terminal on stdin and stdout, or --keys FILE");
  }
  if (!line.screenLogPath.empty() && !openScreenLog(line.screenLogPath))
    return usageError(program, "cannot create the screen log " + line.screenLogPath);
  installStopSignals();

  try {
    if (line.keysPath.empty()) {
      startTerminal();
      useTerminalKeys();
    }
    if (!acceptWarning()) return finish(0);
    showPageZero();
    drawTitleScreen();
    SettledDirectory settled = settleDirectory(program, line.tail);
    runPhases(program, settled.directory, settled.written);
    setColours(7, 0);
    clearScreen();
    return finish(0);
  } catch (const ProgramExit& exit) {
    return finish(exit.status);
  } catch (const RunFailure& failure) {
    return failureEnd(program, failure);
  } catch (const std::bad_alloc&) {
    return failureEnd(program, RunFailure{"Out of memory", {}});
  }
}
