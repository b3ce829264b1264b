// The phase sequence; see phases.h.
#include "driver/phases.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "datafiles/change_list.h"
#include "datafiles/commit_record.h"
#include "datafiles/data_files.h"
#include "driver/backup.h"
#include "driver/decision_report.h"
#include "driver/dry_run.h"
#include "driver/output_paths.h"
#include "driver/step_clock.h"
#include "names/apply_changes.h"
#include "names/name_table.h"
#include "names/reference_count.h"
#include "names/tree_links.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/palette.h"
#include "platform/run_end.h"
#include "platform/signals.h"
#include "platform/speaker.h"
#include "platform/terminal.h"
#include "review/decisions_file.h"
#include "review/review_screen.h"
#include "textui/title_screen.h"
#include "textui/window.h"

void showPhase(const char* title) {
  noteStep(title);
  drawTitleScreen();
  std::int16_t length = static_cast<std::int16_t>(std::strlen(title));
  TextWindow window{.mode = windowMode::displayOnly,
                    .edgeType = edgeType::singleLine,
                    .top = 21,
                    .left = static_cast<std::int16_t>(38 - length / 2),
                    .frame = {colour::yellow, colour::blue},
                    .text = {colour::white, colour::blue},
                    .highlight = {colour::black, colour::black},
                    .caption = {colour::yellow, colour::blue},
                    .footer = {colour::yellow, colour::blue},
                    .result = 0};
  showWindow(window, std::vector<std::string>{title}, "", "");
}

namespace {

// The open files and the tables of one run. On a failure the files are left
// as they are: their handles give the descriptors back as they go.
struct Run {
  DataFileSet files;
  NameTable table;
  ChangeList changes;
};

}  // namespace

namespace {

// The database files are worked on where they stand: one that is a symbolic
// link is refused before anything is read.
void refuseLinkedDataFiles(const std::string& directory) {
  for (const char* name : {fileNames::names, fileNames::individuals, fileNames::marriages}) {
    if (isSymbolicLinkFile(dataPath(directory, name)))
      failRun(std::string(name) + " is a symbolic link: name the folder that holds the file",
              hostPathOf(dataPath(directory, name)));
  }
}

// Writes the report of the decisions to `path`; a failure ends the run.
void writeDecisionReport(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  if (!out) failRun("Cannot write the report", path);
}

// Between the phases after the review: a stop signal ends a dry run at once,
// its copy thrown away; a run drops the new versions it made and reports
// that no file was changed.
void stopBetweenPhases(bool dryRun, AppliedChanges& applied, DataFileSet& files) {
  if (dryRun)
    stopOnSignal();
  else
    stopIfSignalled(applied, files);
}

bool endsWithTsv(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return end == ".tsv";
}

}  // namespace

bool liesInFolderOf(const std::string& path, const std::string& directory) {
  std::string folderHost;
  try {
    folderHost = hostPathOf(directory);
  } catch (const RunFailure&) {
    return false;
  }
  const std::size_t slash = lastHostSeparator(path);
  const std::string parent = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  return sameHostEntry(folderHost, parent);
}

void gatherNames(const ProgramConstants& program, const std::string& directory, TableUse use,
                 CapitalsMode capitals, DataFileSet& files, NameTable& table,
                 std::int16_t& individualCount, std::int16_t& marriageCount,
                 const std::string& typedDirectory) {
  const bool shown = use == TableUse::run;
  const OpenMode headerMode = shown ? OpenMode::existing : OpenMode::readOnly;
  files.directory = directory;
  if (shown) showPhase("Gathering information");
  if (!typedDirectory.empty()) {
    settleDataDirectory(directory, typedDirectory, shown ? FolderUse::run : FolderUse::look);
    if (shown) refuseLinkedDataFiles(directory);
    if (!shown && commitPending(directory)) failRun(kUnfinishedReplacementText);
  }
  if (program.headersBeforeNames) {
    individualCount = readHeaderCount(directory, fileNames::individuals, headerMode).count;
    marriageCount = readHeaderCount(directory, fileNames::marriages, headerMode).count;
    loadNameTable(table, program, directory, capitals, use);
  } else {
    loadNameTable(table, program, directory, capitals, use);
    individualCount = readHeaderCount(directory, fileNames::individuals, headerMode).count;
    marriageCount = readHeaderCount(directory, fileNames::marriages, headerMode).count;
  }
  if (!shown) openDataFilesReadOnly(files);

  if (shown) showPhase("Search each individual and count the names");
  countIndividualReferences(files, individualCount, table);

  if (shown) showPhase("Search the marriages and count the names");
  countMarriageReferences(files, marriageCount, table);

  if (shown) showPhase("Alphabetizing the names");
  alphabetizeNames(table);
}

namespace {

// Before a run begins: every work file name of either program cleared, so
// that no leftover (a part-written new version, a second name of a data
// file, a pipe) can be taken for a file of this run; a folder under such a
// name is refused here, before anything is written.
void clearWorkFiles(const std::string& directory) {
  for (const char* name : kWorkFileNames) removeLeftovers(dataPath(directory, name));
}

// The new versions the run has made, each with the data file it replaces.
std::vector<CommitEntry> newVersions(const ProgramConstants& program,
                                     const AppliedChanges& applied) {
  std::vector<CommitEntry> entries;
  for (const DataFileReplacement& r : applied.replacements)
    if (r.made) entries.push_back(CommitEntry{r.workName, r.name});
  entries.push_back(CommitEntry{program.newNameFile, fileNames::names});
  return entries;
}

// The phases of runPhases on the database in `directory`: the DataDirectory,
// or a dry run's copy. An earlier run's commit found there is finished or
// undone first, and the work file names are cleared.
void runPhasesIn(const ProgramConstants& program, const std::string& directory,
                 const std::string& typedDirectory, const RunChoices& choices, RunReport& report) {
  report.recovery = recoverCommit(directory);
  if (!choices.backupDirectory.empty() && !choices.dryRun)
    report.backup = backUpDataFiles(directory, choices.backupDirectory);
  noteRunBegins();
  Run run;
  run.files.directory = directory;
  std::int16_t individualCount = 0, marriageCount = 0;
  std::string reportContents;
  forgetCreatedFiles();
  clearWorkFiles(directory);
  gatherNames(program, directory, TableUse::run, choices.capitals, run.files, run.table,
              individualCount, marriageCount, typedDirectory);

  noteStep("Review");
  if (program.bellAfterFirstSort) soundBell();
  DecisionsFilePlan plan;
  if (!choices.decisionsPath.empty()) {
    plan = planDecisions(choices.decisionsText, run.table);
    if (!plan.errors.empty()) {
      for (const DecisionsFileError& error : plan.errors)
        report.decisionErrors.push_back(std::to_string(error.line) + ": " + error.what);
      failRun("Error in the decisions file", choices.decisionsPath);
    }
  }
  openChangeList(run.changes, directory);
  setColours(colour::lightGrey, colour::blue);
  clearScreen();
  DecisionModel model{run.table, run.changes, {}};
  takePlannedDecisions(model, plan.decisions);
  reviewNames(model, choices.mergeDuplicates);
  noteReview(report, run.table, run.changes);
  if (!choices.reportPath.empty())
    reportContents = reportText(reportLines(model), endsWithTsv(choices.reportPath));

  // From here a stop signal is acted on between the phases; until the commit
  // no data file has changed, and the run ends saying so. A dry run's copy
  // needs no finishing: a stop signal ends it at once.
  std::optional<StopsHeld> held;
  if (!choices.dryRun) held.emplace();
  showPhase("Making changes to the names");
  AppliedChanges applied = applyChanges(run.changes, run.table, run.files, individualCount,
                                        marriageCount, PutInPlace::later);
  report.individualReferences = applied.individualReferences;
  report.marriageReferences = applied.marriageReferences;
  // The old files are read no more: their handles and windows go before the
  // table is sorted and the new name file made.
  closeDataFiles(run.files);
  stopBetweenPhases(choices.dryRun, applied, run.files);

  showPhase("Alphabetizing the names");
  alphabetizeNames(run.table);
  stopBetweenPhases(choices.dryRun, applied, run.files);

  showPhase("Developing new left and right links");
  buildTreeLinks(run.table);
  stopBetweenPhases(choices.dryRun, applied, run.files);

  showPhase("Writing the new NAME2.DAT file");
  writeNewNameFile(run.table);
  stopBetweenPhases(choices.dryRun, applied, run.files);

  noteStep("Replacing NAME2.DAT");
  closeNameTable(run.table);
  flushChanges(applied);
  drawTitleScreen();
  for (int i = 0; i < program.deletedAtEndCount; ++i)
    deleteFile(dataPath(directory, program.deletedAtEnd[i]));
  // Every new version is complete on disk: all go in place together.
  commitReplacements(directory, newVersions(program, applied));
  noteStep(nullptr);
  if (!choices.reportPath.empty()) writeDecisionReport(choices.reportPath, reportContents);
}

}  // namespace

void runPhases(const ProgramConstants& program, const std::string& directory,
               const std::string& typedDirectory, const RunChoices& choices, RunReport& report) {
  // Settled and locked first: the outputs are checked against the folder
  // found, and an earlier run's replacement and the backup are taken under
  // the run's lock, as the rest of the run.
  settleDataDirectory(directory, typedDirectory);
  const std::pair<const char*, const std::string&> outputs[] = {
      {"Screen log on a file of the run", choices.screenLogPath},
      {"Backup folder on a file of the run", choices.backupDirectory},
      {"The report would replace a file of the database", choices.reportPath}};
  for (const auto& [text, path] : outputs)
    if (!path.empty() && !outputPathClash(path, directory, typedDirectory).empty())
      failRun(text, path);
  // A dry run works on a copy, named by `directory` from here on, while the
  // DataDirectory stays locked; the copy goes however the run ends.
  if (!choices.dryRun) {
    runPhasesIn(program, directory, typedDirectory, choices, report);
    return;
  }
  DryRunCopy copy;
  refuseLinkedDataFiles(directory);
  if (!choices.reportPath.empty() && liesInFolderOf(choices.reportPath, directory))
    failRun("A dry run writes nothing in the data folder, the report neither", choices.reportPath);
  const std::string copyDirectory =
      copyForDryRun(directory, kWorkFileNames, std::size(kWorkFileNames), copy);
  try {
    runPhasesIn(program, copyDirectory, copyDirectory, choices, report);
  } catch (const RunFailure&) {
    // A stop signal during the change application ends it with a report of
    // what it changed: files of the copy, which goes; the data directory
    // holds none of it.
    if (stopSignalArrived()) failRun("Stopped by a signal: no file was changed");
    throw;
  }
}
