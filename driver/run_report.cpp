// Gathering what a run did and the summary lines; see run_report.h.
#include "driver/run_report.h"

#include "datafiles/data_files.h"
#include "platform/files.h"
#include "platform/run_end.h"

namespace {

// "1 name", "2 names".
std::string counted(std::int32_t number, const char* one, const char* many) {
  // Only exactly 1 takes the singular, so a count of zero reads "0 names".
  return std::to_string(number) + " " + (number == 1 ? one : many);
}

std::string backupSentence(const RunReport& report) {
  if (!report.backupNotMade.empty())
    return " No backup was made; a run would keep the old files in " + report.backupNotMade + ".";
  if (report.backup.empty()) return "";
  return " The old files are kept in " + report.backup + ".";
}

// What a dry run tells after the figures: that the data files are as they
// were (when this process changed none of them, as a dry run never does).
std::string dryRunSentence(const RunReport& report) {
  if (report.individualsChanged || report.marriagesChanged || report.namesReplaced) return "";
  return "nothing was written, NAME2.DAT, INDIV2.DAT and MARR2.DAT are as they were.";
}

// "INDIV2.DAT was changed, MARR2.DAT was not" and the like.
std::string changedFilesClause(const RunReport& report) {
  // Both flags are tested together first, so each single-file answer below can state that the
  // other file was not changed.
  if (report.individualsChanged && report.marriagesChanged)
    return "INDIV2.DAT and MARR2.DAT were changed";
  if (report.individualsChanged) return "INDIV2.DAT was changed, MARR2.DAT was not";
  if (report.marriagesChanged) return "MARR2.DAT was changed, INDIV2.DAT was not";
  return "neither INDIV2.DAT nor MARR2.DAT was changed";
}

}  // namespace

void noteReview(RunReport& report, NameTable& table, ChangeList& changes) {
  report.names = table.size;
  report.recapitalised = table.recapitalised;
  for (std::int32_t k = 1; k <= changes.count; ++k) {
    if (readChange(changes, k).target == 0)
      ++report.deletions;
    else
      ++report.merges;
  }
  report.changedInPlace = renamedEntryCount(table);
}

void noteChangedFiles(RunReport& report, const DataFolder& folder) {
  if (report.directory.empty()) return;
  if (!isSettled(folder)) {
    // The run ended while settling the folder (another run holds it, say):
    // it changed nothing, and the folder may still hold a replacement.
    try {
      report.commitUnfinished =
          commitPending(settleDataDirectory(report.directory, report.directory, FolderUse::look));
    } catch (const RunFailure&) {
      report.commitUnfinished = false;  // the folder cannot be read: nothing to tell
    }
    return;
  }
  report.individualsChanged = fileChanged(folder, fileNames::individuals);
  report.marriagesChanged = fileChanged(folder, fileNames::marriages);
  report.namesReplaced = fileChanged(folder, fileNames::names);
  try {
    report.commitUnfinished = commitPending(folder);
  } catch (const RunFailure&) {
    report.commitUnfinished = false;  // the folder cannot be read: nothing to tell
  }
}

namespace {

// The line about an earlier run's replacement, when the run met one.
std::string recoveryLine(const RunReport& report) {
  if (report.dryRun && report.recovery != CommitRecovery::none)
    return std::string(
               "An earlier run's unfinished replacement stays in the data folder: a run "
               "would ") +
           (report.recovery == CommitRecovery::finished ? "complete" : "undo") + " it first.\n";
  switch (report.recovery) {
    case CommitRecovery::finished:
      return "An earlier run's unfinished replacement was completed first: its new INDIV2.DAT, "
             "MARR2.DAT and NAME2.DAT stand together.\n";
    case CommitRecovery::undone:
      return "An earlier run's unfinished replacement was undone first: its data files stayed "
             "the old ones.\n";
    case CommitRecovery::none:
      break;
  }
  return "";
}

std::string endText(const RunReport& report) {
  switch (report.end) {
    case RunEnd::complete: {
      const std::string figures =
          counted(report.names, "name", "names") + ": " +
          counted(report.recapitalised, "name", "names") + " recapitalised, " +
          counted(report.deletions, "deletion", "deletions") + ", " +
          counted(report.merges, "merge", "merges") + ", " +
          counted(report.changedInPlace, "name", "names") + " changed in place.\n";
      if (report.dryRun)
        return figures +
               "References a run would change: " + std::to_string(report.individualReferences) +
               " in INDIV2.DAT, " + std::to_string(report.marriageReferences) +
               " in MARR2.DAT. Dry run: " + dryRunSentence(report) + backupSentence(report) + "\n";
      return figures + "References changed: " + std::to_string(report.individualReferences) +
             " in INDIV2.DAT, " + std::to_string(report.marriageReferences) +
             " in MARR2.DAT. NAME2.DAT was replaced." + backupSentence(report) + "\n";
    }
    case RunEnd::aborted:
      return "Nothing was changed.\n";
    case RunEnd::failed:
    case RunEnd::stopped:
      break;
  }
  const char* how = report.end == RunEnd::failed ? "The run failed" : "The run was stopped";
  if (report.dryRun && !dryRunSentence(report).empty())
    return std::string(report.end == RunEnd::failed ? "The dry run failed: "
                                                    : "The dry run was stopped: ") +
           dryRunSentence(report) + "\n";
  return std::string(how) + ": " + changedFilesClause(report) + ", NAME2.DAT was " +
         (report.namesReplaced ? "" : "not ") + "replaced." + backupSentence(report) + "\n" +
         (report.commitUnfinished
              ? "The replacement is unfinished: the next run of either program completes it.\n"
              : "");
}

}  // namespace

std::string summaryText(const RunReport& report) {
  return recoveryLine(report) + endText(report);
}
