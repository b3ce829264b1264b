// Name tables of a test's own making, without NAME2.DAT.
#pragma once

#include <string_view>
#include <vector>

#include "names/name_table.h"
#include "names/program_constants.h"

// Makes `table` a run's table of `program` in `directory` that holds
// `entries` (text, NameNumber, count and links) at positions 1, 2, ... as a
// sorted table holds them. The header is left zero; mender-disk's work file
// NAME2.NEW is made in `directory`, a folder kept settled to the end of the
// test process (keptFolder), or in the settled `folder`.
void makeSortedNameTable(NameTable& table, const ProgramConstants& program,
                         std::string_view directory, const std::vector<NameEntry>& entries);
void makeSortedNameTable(NameTable& table, const ProgramConstants& program,
                         const DataFolder& folder, const std::vector<NameEntry>& entries);
