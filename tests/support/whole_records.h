// Whole individual and marriage records read and written one at a time, for
// the tests and for the record-by-record change application they hold the
// programs' against: the programs read only the slots of a record and write
// records in blocks.
#pragma once

#include <cstdint>

#include "datafiles/data_files.h"
#include "datafiles/individual_record.h"
#include "datafiles/marriage_record.h"

// Reads individual n into `record` (INDIV2.DAT is opened at first use and
// kept open). A failed read ends the run.
void readIndividual(DataFileSet& files, std::int16_t n, IndividualRecord& record);

// Writes `record` as individual n, all 92 bytes, at once to the file.
void writeIndividual(DataFileSet& files, std::int16_t n, const IndividualRecord& record);

// Reads marriage n into `record` (MARR2.DAT is opened at first use and kept
// open). A failed read ends the run.
void readMarriage(DataFileSet& files, std::int16_t n, MarriageRecord& record);

// Writes `record` as marriage n, all 28 bytes, at once to the file.
void writeMarriage(DataFileSet& files, std::int16_t n, const MarriageRecord& record);
