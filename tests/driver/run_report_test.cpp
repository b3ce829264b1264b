// The summary lines of a run: the figures of a complete run with their
// singular and plural forms, the abort, and the changed files after a failure
// or a stop, with and without a backup.
#include "driver/run_report.h"

#include <gtest/gtest.h>

namespace {

// Change flags and backup keep their defaults here. The order of the arguments is not that of the
// printed text: recapitalised comes last so that it can be left out, yet it is printed first. In
// the first row the final 290 becomes "290 names recapitalised", ahead of the 12 deletions.
RunReport complete(std::int32_t names, std::int32_t deletions, std::int32_t merges,
                   std::int32_t inPlace, std::int32_t individuals, std::int32_t marriages,
                   std::int32_t recapitalised = 0) {
  RunReport report;
  report.end = RunEnd::complete;
  report.names = names;
  report.recapitalised = recapitalised;
  report.deletions = deletions;
  report.merges = merges;
  report.changedInPlace = inPlace;
  report.individualReferences = individuals;
  report.marriageReferences = marriages;
  return report;
}

// Sets no figures, because the texts expected for an abort, a failure or a stop contain none. The
// three flags alone decide which files such a text names.
RunReport ended(RunEnd end, bool individuals, bool marriages, bool names) {
  RunReport report;
  report.end = end;
  report.individualsChanged = individuals;
  report.marriagesChanged = marriages;
  report.namesReplaced = names;
  return report;
}

TEST(SummaryText, TellsWhatTheRunDid) {
  // Zero figures pin the plural form for 0 as well: "0 names", "0 deletions", "0 merges". Only a
  // figure of exactly 1 takes the singular.
  RunReport withBackup = complete(2, 0, 0, 0, 0, 0);
  withBackup.backup = "/safe/copy";
  RunReport failedWithBackup = ended(RunEnd::failed, true, false, false);
  // A backup path with a space is expected in the text as it stands, without quotes, which gives
  // "kept in old files."
  failedWithBackup.backup = "old files";
  struct Case {
    const char* label;
    RunReport report;
    const char* text;
  } cases[] = {
      {"a complete run", complete(2635, 12, 182, 3, 1204, 310, 290),
       "2635 names: 290 names recapitalised, 12 deletions, 182 merges, 3 names changed in "
       "place.\n"
       "References changed: 1204 in INDIV2.DAT, 310 in MARR2.DAT. NAME2.DAT was replaced.\n"},
      {"one of each", complete(1, 1, 1, 1, 1, 1, 1),
       "1 name: 1 name recapitalised, 1 deletion, 1 merge, 1 name changed in place.\n"
       "References changed: 1 in INDIV2.DAT, 1 in MARR2.DAT. NAME2.DAT was replaced.\n"},
      {"a complete run with a backup", withBackup,
       "2 names: 0 names recapitalised, 0 deletions, 0 merges, 0 names changed in place.\n"
       "References changed: 0 in INDIV2.DAT, 0 in MARR2.DAT. NAME2.DAT was replaced. The old "
       "files are kept in /safe/copy.\n"},
      {"an abort at the warning screen", ended(RunEnd::aborted, false, false, false),
       "Nothing was changed.\n"},
      {"a failure before any change", ended(RunEnd::failed, false, false, false),
       "The run failed: neither INDIV2.DAT nor MARR2.DAT was changed, NAME2.DAT was not "
       "replaced.\n"},
      {"a failure in the marriages", ended(RunEnd::failed, true, true, false),
       "The run failed: INDIV2.DAT and MARR2.DAT were changed, NAME2.DAT was not replaced.\n"},
      {"a failure after the individuals, with a backup", failedWithBackup,
       "The run failed: INDIV2.DAT was changed, MARR2.DAT was not, NAME2.DAT was not "
       "replaced. The old files are kept in old files.\n"},
      {"only the marriages", ended(RunEnd::failed, false, true, false),
       "The run failed: MARR2.DAT was changed, INDIV2.DAT was not, NAME2.DAT was not "
       "replaced.\n"},
      {"a failure after the replacement", ended(RunEnd::failed, true, true, true),
       "The run failed: INDIV2.DAT and MARR2.DAT were changed, NAME2.DAT was replaced.\n"},
      {"a stop", ended(RunEnd::stopped, false, false, false),
       "The run was stopped: neither INDIV2.DAT nor MARR2.DAT was changed, NAME2.DAT was not "
       "replaced.\n"},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the label tells
  // which row failed.
  for (const Case& c : cases) EXPECT_EQ(summaryText(c.report), c.text) << c.label;
}

}  // namespace
