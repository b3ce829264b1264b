// Carrying the deletions and merges of the change list into INDIV2.DAT and
// MARR2.DAT: every reference to a deleted name in a live record becomes 0,
// every reference to a merged name the NameNumber it was merged into.
#pragma once

#include <cstdint>

#include "datafiles/change_list.h"
#include "datafiles/data_files.h"
#include "names/name_table.h"

// How many name-reference slots of live records the change application left
// holding another value than before, in each file.
struct AppliedChanges {
  std::int32_t individualReferences = 0;
  std::int32_t marriageReferences = 0;
};

// Applies change records 1 to count in their order, with the screen work of
// the "Making changes to the names" phase, then closes the change list.
// Changed records are written back at once; a failed read or write ends the
// run.
AppliedChanges applyChanges(ChangeList& changes, NameTable& table, DataFileSet& files,
                            std::int16_t individualCount, std::int16_t marriageCount);

// Ends the run with the report of a stop signal when one has arrived, naming
// which of INDIV2.DAT and MARR2.DAT in `directory` the run has replaced: for
// the change application and the phases after it, which hold stop signals
// (StopsHeld) so that the run never ends without saying so.
void stopIfSignalled(const std::string& directory);

// The same, change record after change record: each searches the individuals
// and then the marriages from the first record until it has replaced as many
// references as the name's count says. Slow on large databases; kept as the
// reference the faster routine is checked against.
void applyChangesLiteral(ChangeList& changes, NameTable& table, DataFileSet& files,
                         std::int16_t individualCount, std::int16_t marriageCount);
