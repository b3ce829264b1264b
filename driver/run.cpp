// The program entry: command line, keyboard and screen set-up, the run, and
// the one way out every ending passes through; see run.h.
#include "driver/run.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string_view>

#include "driver/build_info.h"
#include "driver/check_mode.h"
#include "driver/command_line.h"
#include "driver/failure_report.h"
#include "driver/list_mode.h"
#include "driver/output_paths.h"
#include "driver/phases.h"
#include "driver/run_report.h"
#include "driver/start_up.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/key_script.h"
#include "platform/keyboard.h"
#include "platform/memory_use.h"
#include "platform/palette.h"
#include "platform/printable_text.h"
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

// Leaves the screen, the log and the terminal behind with `status`. Then,
// on stderr, where they cannot land on the screen: the run's `failure` when
// there is one, and a screen log that could not be finished, which makes the
// status 1.
int finish(const ProgramConstants& program, int status, const RunFailure* failure = nullptr) {
  RunFailure logFailure;
  try {
    logEndSnapshot();
  } catch (const RunFailure& caught) {
    logFailure = caught;
  }
  stopTerminal();
  if (failure) std::fprintf(stderr, "%s\n", failureLine(program.programName, *failure).c_str());
  if (logFailure.text.empty()) return status;
  std::fprintf(stderr, "%s\n", failureLine(program.programName, logFailure).c_str());
  return status == 0 ? 1 : status;
}

// The failure report, then the way out with status 1; the report goes to
// stderr too, with what it concerns. Once the report is taken, the work
// files the run made go (never a data file, and none of a replacement that
// stands: see commitReplacements), so that a full disk is as full as before.
int failureEnd(const ProgramConstants& program, const RunFailure& failure) {
  try {
    showFailureReport(failure.text);
  } catch (const RunFailure&) {
  } catch (const ProgramExit&) {
  }
  removeCreatedFiles();
  return finish(program, 1, &failure);
}

// A key script is a short text; this much is far beyond any real one.
constexpr std::size_t kKeyScriptLimit = 16 * 1024 * 1024;

// Reads the key script at `path` into `text`; false when it cannot be read
// or is longer than the limit (`error` says which, naming it `shownPath`).
bool readKeyScriptText(const std::string& path, const std::string& shownPath, std::string& text,
                       std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the key script " + shownPath;
    return false;
  }
  text.clear();
  char block[64 * 1024];
  while (text.size() <= kKeyScriptLimit && in.read(block, sizeof block).gcount() > 0)
    text.append(block, static_cast<std::size_t>(in.gcount()));
  if (in.bad()) {
    error = "cannot read the key script " + shownPath;
    return false;
  }
  if (text.size() > kKeyScriptLimit) {
    error = shownPath + ": a key script of more than 16 MiB is refused";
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

// The errors of the decisions file on stderr, the first 20, each as
// "FILE:LINE: what is wrong".
void listDecisionErrors(const std::string& path, const RunReport& report) {
  constexpr std::size_t kListed = 20;
  const std::string shown = printableText(path);
  for (std::size_t k = 0; k < report.decisionErrors.size() && k < kListed; ++k)
    std::fprintf(stderr, "%s:%s\n", shown.c_str(), printableText(report.decisionErrors[k]).c_str());
  if (report.decisionErrors.size() > kListed)
    std::fprintf(stderr, "%s: %zu more errors\n", shown.c_str(),
                 report.decisionErrors.size() - kListed);
}

// A decisions file is a table of one line a name; this much is far beyond
// the largest database's.
constexpr std::size_t kDecisionsFileLimit = 64 * 1024 * 1024;

// Reads the decisions file at `path` into `text`; false with `error` set
// when it cannot be read, is a folder or is beyond the limit.
bool readDecisionsText(const std::string& path, std::string& text, std::string& error) {
  const std::string shown = printableText(path);
  struct stat info;
  if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    error = "the decisions file " + shown + " is a folder";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the decisions file " + shown;
    return false;
  }
  text.clear();
  char block[64 * 1024];
  while (text.size() <= kDecisionsFileLimit && in.read(block, sizeof block).gcount() > 0)
    text.append(block, static_cast<std::size_t>(in.gcount()));
  if (in.bad()) {
    error = "cannot read the decisions file " + shown;
    return false;
  }
  if (text.size() > kDecisionsFileLimit) {
    error = shown + ": a decisions file of more than 64 MiB is refused";
    return false;
  }
  return true;
}

// Why an output the command line names would land on a file of the run in
// the directory of the command tail, or empty; a directory chosen in the
// location menu is looked at again once settled (runPhases).
std::string outputsClash(const CommandLine& line) {
  const std::string directory = directoryOfTail(line.tail);
  if (directory.empty()) return "";
  const std::string written = typedDirectoryOfTail(line.tail);
  const std::pair<const char*, const std::string&> outputs[] = {
      {"the screen log", line.screenLogPath},
      {"the backup folder", line.backupDirectory},
      {"the report", line.reportPath}};
  for (const auto& [what, path] : outputs) {
    if (path.empty()) continue;
    std::string clash = outputPathClash(path, directory, written);
    if (!clash.empty())
      return std::string(what) + " " + printableText(path) +
             " would land on a file of the run: " + clash;
  }
  return "";
}

// The run from the warning screen to its end, filling `report` as it goes;
// returns the exit status with the terminal given back.
int runFromWarning(const ProgramConstants& program, const CommandLine& line,
                   const std::string& decisionsText, DataFolder& folder, RunReport& report) {
  try {
    if (line.keysPath.empty()) {
      startTerminal();
      useTerminalKeys();
    }
    if (!acceptWarning()) {
      report.end = RunEnd::aborted;
      return finish(program, 0);
    }
    showPageZero();
    drawTitleScreen();
    SettledDirectory settled = settleDirectory(program, line.tail);
    report.directory = settled.directory;
    RunChoices choices;
    choices.mergeDuplicates = line.mergeDuplicates;
    choices.capitals = line.capitals;
    choices.backupDirectory = line.backupDirectory;
    choices.decisionsPath = line.decisionsPath;
    choices.decisionsText = decisionsText;
    choices.reportPath = line.reportPath;
    choices.dryRun = line.dryRun;
    choices.screenLogPath = line.screenLogPath;
    runPhases(program, folder, settled.directory, settled.typedDirectory, choices, report);
    report.end = RunEnd::complete;
    setColours(colour::lightGrey, colour::black);
    clearScreen();
    return finish(program, 0);
  } catch (const ProgramExit& exit) {
    report.end = RunEnd::stopped;
    removeCreatedFiles();
    return finish(program, exit.status);
  } catch (const RunFailure& failure) {
    report.end = RunEnd::failed;
    const int status = failureEnd(program, failure);
    listDecisionErrors(line.decisionsPath, report);
    return status;
  } catch (const std::bad_alloc&) {
    report.end = RunEnd::failed;
    return failureEnd(program, RunFailure{"Out of memory", ""});
  }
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
    std::fputs(buildDescription(program.programName).c_str(), stdout);
    return 0;
  }
  if (line.look != LookMode::none) {
    std::string directory = directoryOfTail(line.lookDirectory);
    if (directory.empty()) return usageError(program, "no DIRECTORY given");
    std::string typedDirectory = typedDirectoryOfTail(line.lookDirectory);
    if (line.look == LookMode::check)
      return checkDatabase(program, directory, typedDirectory, line.capitals);
    return listNames(program, directory, typedDirectory, line.format, line.capitals);
  }

  std::string decisionsText;
  if (!line.decisionsPath.empty()) {
    std::string error;
    if (!readDecisionsText(line.decisionsPath, decisionsText, error))
      return usageError(program, error);
  }
  keepFreedMemoryForTheRun();
  resetConsole();
  resetSpeaker();
  // A dry run leaves the data folder as it is: its screen log goes elsewhere.
  // (A folder chosen on the location menu is known only later.)
  if (line.dryRun && !line.screenLogPath.empty() && !directoryOfTail(line.tail).empty() &&
      liesInFolderOf(line.screenLogPath, typedDirectoryOfTail(line.tail)))
    return usageError(program, "--dry-run leaves the data folder as it is: " +
                                   printableText(line.screenLogPath) + " cannot be written there");
  if (std::string clash = outputsClash(line); !clash.empty()) return usageError(program, clash);
  if (!line.screenLogPath.empty() && !screenLogMayReplace(line.screenLogPath))
    return usageError(program, printableText(line.screenLogPath) +
                                   " exists and is not a screen log: it is not overwritten");
  if (!line.keysPath.empty()) {
    // A folder opens as a stream that reads nothing; a pipe is fine.
    struct stat info;
    std::string shownPath = printableText(line.keysPath);
    if (stat(line.keysPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
      return usageError(program, "the key script " + shownPath + " is a folder");
    std::string text, error;
    if (!readKeyScriptText(line.keysPath, shownPath, text, error))
      return usageError(program, error);
    std::vector<KeyCode> keys;
    if (!parseKeyScript(text, keys, error)) return usageError(program, shownPath + ": " + error);
    useKeyScript(std::move(keys));
  } else if (!terminalAvailable()) {
    return usageError(program, "needs a terminal on stdin and stdout, or --keys FILE");
  } else if (std::string lack = terminalShortcoming(); !lack.empty()) {
    // Refused before anything is read or written, with the failure report's
    // status; the screen cannot show the report.
    const char* name = std::getenv("TERM");
    RunFailure refusal{"Cannot use the terminal type \"" + std::string(name ? name : "") + "\"",
                       lack + "; give --keys FILE to run without a terminal"};
    std::fprintf(stderr, "%s\n", failureLine(program.programName, refusal).c_str());
    return 1;
  }
  if (!line.screenLogPath.empty() && !openScreenLog(line.screenLogPath))
    return usageError(program, "cannot create the screen log " + printableText(line.screenLogPath));
  installStopSignals();

  forgetFileChanges();
  forgetCreatedFiles();
  RunReport report;
  report.dryRun = line.dryRun;
  if (line.dryRun) report.backupNotMade = line.backupDirectory;
  DataFolder folder;  // the DataDirectory once settled
  const int status = runFromWarning(program, line, decisionsText, folder, report);
  if (!line.quiet) {
    if (report.end == RunEnd::failed || report.end == RunEnd::stopped || report.dryRun)
      noteChangedFiles(report, folder);
    std::fputs(summaryText(report).c_str(), stdout);
    std::fflush(stdout);
  }
  // Held to here, so that the summary names the files of the folder the run
  // worked on.
  releaseDataFolder(folder);
  return status;
}
