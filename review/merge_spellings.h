// Merging equal spellings: F2 on the review screen merges every name spelled
// exactly like the highlighted one into it, and --merge-duplicates does the
// same for every group of equal spellings when the review starts. Each merge
// is recorded as a typed merge is: one change record and the turned sign of
// the merged name's count.
#pragma once

#include <cstdint>
#include <vector>

#include "names/name_table.h"
#include "review/decisions.h"

// Merges into the name at `position` (1 to size) every other name, in table
// order, whose text equals its text byte for byte and whose count is not
// negative: appends (that name's change source, the NameNumber of
// `position`) and turns the sign of that name's count, the merges one
// decision of `model`. Returns the number of records appended; 0, with
// nothing recorded, when the count of `position` is negative or no name
// qualified. The caller beeps on 0.
int mergeSpellings(DecisionModel& model, std::int16_t position);

// Merges every group of two or more names of equal text into its member
// with the largest count (the first in table order on a tie), as
// mergeSpellings on that member does, the groups taken in the table order of
// their first members, each group one decision of `model`. Returns the
// number of records each merged group appended, group by group; a group that
// appends none is left out.
std::vector<int> mergeDuplicates(DecisionModel& model);
