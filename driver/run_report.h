// What a run did, gathered as it goes, and the one or two plain lines that
// tell it on standard output once the terminal is given back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/change_list.h"
#include "datafiles/commit_record.h"
#include "names/name_table.h"

enum class RunEnd : std::uint8_t {
  complete,  // NAME2.DAT was replaced
  aborted,   // a key other than F1 at the warning screen
  failed,    // the failure report
  stopped,   // a signal or a window error ended the program
};

struct RunReport {
  RunEnd end = RunEnd::failed;
  std::string directory;      // the DataDirectory once settled, else empty
  std::string backup;         // the backup directory once the backup is complete, else empty
  bool dryRun = false;        // the run was made on a private copy (--dry-run)
  std::string backupNotMade;  // a dry run's --backup folder, where a run would copy the files
  std::int32_t names = 0;
  std::int32_t recapitalised = 0;   // names the loading gave a text other than the stored one
  std::int32_t deletions = 0;       // change records with target 0
  std::int32_t merges = 0;          // change records with a target
  std::int32_t changedInPlace = 0;  // names whose text the review changed
  std::int32_t individualReferences = 0;
  std::int32_t marriageReferences = 0;
  // Which data files the run had changed when it ended (failed or stopped).
  bool individualsChanged = false;
  bool marriagesChanged = false;
  bool namesReplaced = false;
  // What is wrong with the decisions file, "LINE: what", when it ended the run.
  std::vector<std::string> decisionErrors;
  // An earlier run's replacement this run found and finished or undid first.
  CommitRecovery recovery = CommitRecovery::none;
  // The run ended after its commit record was on disk and before it was
  // removed: the next run finishes the replacement.
  bool commitUnfinished = false;
};

// After the review: counts the deletions and merges of the change list and
// the names whose text the review changed in place, and takes the count of
// names the loading recapitalised.
void noteReview(RunReport& report, NameTable& table, ChangeList& changes);

// Notes which of INDIV2.DAT, MARR2.DAT and NAME2.DAT this process changed in
// the DataDirectory, settled as `folder` (nothing when the run named none;
// when it ended before settling it, only whether a replacement is pending
// there).
void noteChangedFiles(RunReport& report, const DataFolder& folder);

// The summary: one to three lines, each ending in a line end.
std::string summaryText(const RunReport& report);
