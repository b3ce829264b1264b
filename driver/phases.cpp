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
void refuseLinkedDataFiles(const DataFolder& folder) {
  for (const char* name : {fileNames::names, fileNames::individuals, fileNames::marriages}) {
    if (isSymbolicLinkFile(folder, name))
      failRun(std::string(name) + " is a symbolic link: name the folder that holds the file",
              hostPathIn(folder, name));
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

bool liesInFolder(const std::string& path, const DataFolder& folder) {
  const std::size_t slash = lastHostSeparator(path);
  const std::string parent = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  return folderIsAt(folder, parent);
}

void gatherNames(const ProgramConstants& program, const DataFolder& folder, TableUse use,
                 CapitalsMode capitals, DataFileSet& files, NameTable& table,
                 std::int16_t& individualCount, std::int16_t& marriageCount, bool checkFolder) {
  const bool shown = use == TableUse::run;
  const OpenMode headerMode = shown ? OpenMode::existing : OpenMode::readOnly;
  files.folder = &folder;
  if (shown) showPhase("Gathering information");
  if (checkFolder) {
    if (shown) refuseLinkedDataFiles(folder);
    if (!shown && commitPending(folder)) failRun(kUnfinishedReplacementText);
  }
  if (program.headersBeforeNames) {
    individualCount = readHeaderCount(folder, fileNames::individuals, headerMode).count;
    marriageCount = readHeaderCount(folder, fileNames::marriages, headerMode).count;
    loadNameTable(table, program, folder, capitals, use);
  } else {
    loadNameTable(table, program, folder, capitals, use);
    individualCount = readHeaderCount(folder, fileNames::individuals, headerMode).count;
    marriageCount = readHeaderCount(folder, fileNames::marriages, headerMode).count;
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
void clearWorkFiles(const DataFolder& folder) {
  for (const char* name : kWorkFileNames) removeLeftovers(folder, name);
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

// The phases of runPhases on the database in `folder`: the DataDirectory,
// or a dry run's copy. An earlier run's commit found there is finished or
// undone first, and the work file names are cleared.
void runPhasesIn(const ProgramConstants& program, const DataFolder& folder,
                 const RunChoices& choices, RunReport& report) {
  report.recovery = recoverCommit(folder);
  if (!choices.backupDirectory.empty() && !choices.dryRun)
    report.backup = backUpDataFiles(folder, choices.backupDirectory);
  noteRunBegins();
  Run run;
  run.files.folder = &folder;
  std::int16_t individualCount = 0, marriageCount = 0;
  std::string reportContents;
  forgetCreatedFiles();
  clearWorkFiles(folder);
  gatherNames(program, folder, TableUse::run, choices.capitals, run.files, run.table,
              individualCount, marriageCount, true);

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
  openChangeList(run.changes, folder);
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
  for (int i = 0; i < program.deletedAtEndCount; ++i) deleteFile(folder, program.deletedAtEnd[i]);
  // Every new version is complete on disk: all go in place together.
  commitReplacements(folder, newVersions(program, applied));
  noteStep(nullptr);
  if (!choices.reportPath.empty()) writeDecisionReport(choices.reportPath, reportContents);
}

}  // namespace

void runPhases(const ProgramConstants& program, DataFolder& folder, const std::string& directory,
               const std::string& typedDirectory, const RunChoices& choices, RunReport& report) {
  // Settled and locked first: the outputs are checked against the folder
  // found, and an earlier run's replacement and the backup are taken under
  // the run's lock, as the rest of the run.
  folder = settleDataDirectory(directory, typedDirectory);
  const std::pair<const char*, const std::string&> outputs[] = {
      {"Screen log on a file of the run", choices.screenLogPath},
      {"Backup folder on a file of the run", choices.backupDirectory},
      {"The report would replace a file of the database", choices.reportPath}};
  for (const auto& [text, path] : outputs)
    if (!path.empty() && !outputPathClashIn(path, folder).empty()) failRun(text, path);
  // A dry run works on a copy, a folder settled beside the DataDirectory,
  // which stays locked; the copy goes however the run ends, after the
  // folder settled for it.
  if (!choices.dryRun) {
    runPhasesIn(program, folder, choices, report);
    return;
  }
  DryRunCopy copy;
  refuseLinkedDataFiles(folder);
  if (!choices.reportPath.empty() && liesInFolder(choices.reportPath, folder))
    failRun("A dry run writes nothing in the data folder, the report neither", choices.reportPath);
  const DataFolder copyFolder =
      copyForDryRun(folder, kWorkFileNames, std::size(kWorkFileNames), copy);
  try {
    runPhasesIn(program, copyFolder, choices, report);
  } catch (const RunFailure&) {
    // A stop signal during the change application ends it with a report of
    // what it changed: files of the copy, which goes; the data directory
    // holds none of it.
    if (stopSignalArrived()) failRun("Stopped by a signal: no file was changed");
    throw;
  }
}
