// The program entry: command line, keyboard and screen set-up, the run, and
// the one way out every ending passes through; see run.h.
#include "driver/run.h"

#include <cstdio>
#include <fstream>
#include <new>
#include <sstream>

#include "driver/command_line.h"
#include "driver/failure_report.h"
#include "driver/list_mode.h"
#include "driver/phases.h"
#include "driver/start_up.h"
#include "platform/console.h"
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

// Leaves the screen, the log and the terminal behind with `status`.
int finish(int status) {
  logEndSnapshot();
  stopTerminal();
  return status;
}

// The failure report, then the way out with status 1; the text goes to stderr
// after the terminal is given back, so that it does not land on the screen.
int failureEnd(const ProgramConstants& program, const std::string& text) {
  try {
    showFailureReport(text);
  } catch (const RunFailure&) {
  } catch (const ProgramExit&) {
  }
  finish(1);
  std::fprintf(stderr, "%s: %s\n", program.programName, text.c_str());
  return 1;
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
  if (!line.keysPath.empty()) {
    std::ifstream in(line.keysPath, std::ios::binary);
    if (!in) return usageError(program, "cannot read the key script " + line.keysPath);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<KeyCode> keys;
    std::string error;
    if (!parseKeyScript(text.str(), keys, error))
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
    std::string directory = settleDirectory(program, directoryOfTail(line.tail));
    runPhases(program, directory);
    setColours(7, 0);
    clearScreen();
    return finish(0);
  } catch (const ProgramExit& exit) {
    return finish(exit.status);
  } catch (const RunFailure& failure) {
    return failureEnd(program, failure.text);
  } catch (const std::bad_alloc&) {
    return failureEnd(program, "Out of memory");
  }
}
