// The change application change record after change record, as the
// procedure states it: the reference the programs' one-pass application is
// held against in the tests and the benchmark.
#pragma once

#include <cstdint>

#include "datafiles/change_list.h"
#include "datafiles/data_files.h"
#include "names/name_table.h"

// Each change record searches the individuals and then the marriages from the
// first record until it has replaced as many references as the name's count
// says, writing each changed record back whole; then the change list is
// closed. Slow on large databases.
void applyChangesLiteral(ChangeList& changes, NameTable& table, DataFileSet& files,
                         std::int16_t individualCount, std::int16_t marriageCount);
