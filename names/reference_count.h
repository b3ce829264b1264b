// Counting the references of the live individuals and marriages to each name.
#pragma once

#include <cstdint>

#include "datafiles/data_files.h"
#include "names/name_table.h"

// Reads individuals 1 to `individualCount` with the gauge running and adds,
// for each name-reference slot of a record whose status is not "D" holding a
// value from 1 to the table size, one to that name's count.
void countIndividualReferences(DataFileSet& files, std::int16_t individualCount, NameTable& table);

// The same over marriages 1 to `marriageCount`.
void countMarriageReferences(DataFileSet& files, std::int16_t marriageCount, NameTable& table);
