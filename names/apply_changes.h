// Carrying the deletions and merges of the change list into INDIV2.DAT and
// MARR2.DAT: every reference to a deleted name in a live record becomes 0,
// every reference to a merged name the NameNumber it was merged into.
#pragma once

#include <cstdint>

#include "datafiles/change_list.h"
#include "datafiles/data_files.h"
#include "datafiles/individual_record.h"
#include "datafiles/marriage_record.h"
#include "names/name_table.h"
#include "platform/files.h"

// The new version of a database file, written beside it (INDIV2.TMP,
// MARR2.TMP) until it is put in place.
struct DataFileReplacement {
  const char* name;      // the database file
  const char* workName;  // its new version until it is put in place
  int recordLength;
  FileHandle file;
  std::int64_t written = 0;  // bytes of the new version written so far
  bool made = false;         // the new version exists
};

// How many name-reference slots of live records the change application left
// holding another value than before, in each file; and the new versions of
// the files, which stand in place once `pending` is false.
struct AppliedChanges {
  std::int32_t individualReferences = 0;
  std::int32_t marriageReferences = 0;
  DataFileReplacement replacements[2] = {
      {fileNames::individuals, fileNames::newIndividuals, kIndividualRecordLength, {}},
      {fileNames::marriages, fileNames::newMarriages, kMarriageRecordLength, {}}};
  bool pending = false;
};

// When the change application puts the new versions of the files in place:
// before it returns, or when putChangesInPlace is called; a run leaves them
// pending (flushChanges) and puts them in place with the new name file in one
// commit.
enum class PutInPlace { atOnce, later };

// Applies change records 1 to count in their order, with the screen work of
// the "Making changes to the names" phase, then closes the change list.
// Changed records are written back at once; a failed read or write ends the
// run.
AppliedChanges applyChanges(ChangeList& changes, NameTable& table, DataFileSet& files,
                            std::int16_t individualCount, std::int16_t marriageCount,
                            PutInPlace when = PutInPlace::atOnce);

// Puts the new versions the change application left pending in place: each
// waited for until it is on disk, then renamed over its file, the folder
// flushed once after both. Nothing when none is pending.
void putChangesInPlace(AppliedChanges& applied, DataFileSet& files);

// stopIfSignalled for the phases after a change application whose new
// versions may still be pending: when a stop signal has arrived they are
// dropped (closed and deleted), and the run ends with "Stopped by a signal:
// no file was changed".
void stopIfSignalled(AppliedChanges& applied, DataFileSet& files);

// Waits until the pending new versions are complete on disk and closes them,
// leaving them beside their files under their work names for the commit.
void flushChanges(AppliedChanges& applied);

// Ends the run with the report of a stop signal when one has arrived, naming
// which of INDIV2.DAT and MARR2.DAT in `folder` the run has replaced: for
// the change application and the phases after it, which hold stop signals
// (StopsHeld) so that the run never ends without saying so.
void stopIfSignalled(const DataFolder& folder);
