// The --check mode: verifies a database without changing it and prints a
// short report on stdout. Problems: a file shorter than its header count
// promises, NAME2.DAT holding whole records beyond its count, a count out of
// range, a tree link outside 0 to the name count, a name reached twice or
// never from the root name 1, an in-order walk out of name order, and live
// references outside 0 to the name count. For information only: INDIV2.DAT
// and MARR2.DAT longer than their counts, the tree's depth against the best
// possible, names no live record refers to, groups of names equal but for
// letter case, and the names a run would recapitalise. Every file is
// opened for reading only.
#pragma once

#include <string>

#include "names/capitalize.h"
#include "names/program_constants.h"

// Checks the database in `directory` (a DataDirectory ending in "\"),
// noting the names a run under `capitals` would recapitalise, and
// returns the exit status: 0 when no problem was found, 1 when one was (or
// the report could not be written).
int checkDatabase(const ProgramConstants& program, const std::string& directory,
                  const std::string& typedDirectory, CapitalsMode capitals);
