// The run from the accepted warning to the replaced NAME2.DAT: the phases in
// their fixed order, each on the title backdrop under its phase window.
#pragma once

#include <cstdint>
#include <string>

#include "datafiles/data_files.h"
#include "driver/run_report.h"
#include "names/name_table.h"
#include "names/program_constants.h"

// What the command line chose for the run beyond the directory.
struct RunChoices {
  bool mergeDuplicates = false;  // merge every group of equal spellings as the review starts
  CapitalsMode capitals = CapitalsMode::uniform;  // which names the loading capitalises
  std::string backupDirectory;  // copy the data files there first; empty: no backup
  std::string decisionsPath;    // the decisions file as the user named it; empty: none
  std::string decisionsText;    // its contents
  std::string reportPath;       // where the report of the decisions goes; empty: none
  bool dryRun = false;          // the whole run on a private copy (no backup then)
  std::string screenLogPath;    // the screen log, which must not land on a file of the run
};

// Runs every phase on the database in `directory` (ending in "\"; its folder
// looked up by the spelling `typedDirectory`, the directory as the user typed
// it, and settled into `folder`, which the caller holds) and puts the new
// name file in place of NAME2.DAT, with the new INDIV2.DAT and MARR2.DAT, in
// one commit (commitReplacements). First, under the folder's lock, a screen
// log, backup folder or report path that lands on a file of the run ends the
// run, an earlier run's commit is finished or undone (recoverCommit) and
// every work file name is cleared. A failed file operation ends the run
// (RunFailure) with the data files as they were, or, past the commit record,
// with the replacement left for the next run. The folder stays locked against
// other runs as long as `folder` holds it. With a backup folder chosen, the
// data files are copied there first (backUpDataFiles). With a decisions file,
// its decisions are checked against the table and taken as the review starts;
// any error ends the run with "Error in the decisions file" before the
// review, the errors listed in `report`. With a report path, the decisions
// that stand at the end of the review are written there once the run is
// complete (a path naming a file of the database is refused first). A dry run
// makes no backup: it copies the files of the locked DataDirectory into a
// private folder (copyForDryRun), runs every phase there, and removes the
// folder however it ends; the DataDirectory stays as it was. Fills in
// `report` the backup and the figures of the review and of the change
// application as each is done.
void runPhases(const ProgramConstants& program, DataFolder& folder, const std::string& directory,
               const std::string& typedDirectory, const RunChoices& choices, RunReport& report);

// The phases before the review, in the run's order: the header counts, the
// names loaded and capitalised, their references counted and the first
// alphabetizing, the names capitalised under `capitals`; `table` then
// holds the review's order. A run shows each
// phase under its window; a read-only gathering shows nothing and opens every
// file for reading only, creating none. The files are those of the settled
// `folder`. With `checkFolder` a run first refuses data files that are
// symbolic links, and a read-only gathering a commit record in the folder.
void gatherNames(const ProgramConstants& program, const DataFolder& folder, TableUse use,
                 CapitalsMode capitals, DataFileSet& files, NameTable& table,
                 std::int16_t& individualCount, std::int16_t& marriageCount,
                 bool checkFolder = false);

// Whether the file `path` would lie in the folder of the DOS directory
// `directory`, looked up as the run looks it up; false when either cannot be
// found.
bool liesInFolderOf(const std::string& path, const std::string& directory);
bool liesInFolder(const std::string& path, const DataFolder& folder);

// Redraws the title screen and shows `title` in the one-line phase window.
void showPhase(const char* title);
