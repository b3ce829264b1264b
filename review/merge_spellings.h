// Merging equal spellings: F2 on the review screen merges every name equal to
// the highlighted one but for letter case (the texts compared in capitals,
// a-z only, as the name order compares them) into it, and --merge-duplicates
// does the same for every such group when the review starts. The name kept
// keeps its own text. Each merge
// is recorded as a typed merge is: one change record and the turned sign of
// the merged name's count.
#pragma once

#include <cstdint>
#include <vector>

#include "names/name_table.h"
#include "review/decisions.h"

// Merges into the name at `position` (1 to size) every other name, in table
// order, whose text equals its text but for letter case and whose count is
// not negative: appends (that name's change source, the NameNumber of
// `position`) and turns the sign of that name's count, the merges one
// decision of `model`. Returns the number of records appended; 0, with
// nothing recorded, when the count of `position` is negative or no name
// qualified. The caller beeps on 0.
int mergeSpellings(DecisionModel& model, std::int16_t position);

// Merges every group of two or more names equal but for letter case into
// its member with the largest count (on a tie, the one with the lowest
// NameNumber, which does not hang on the order the sort left them in), as
// mergeSpellings on that member does, the groups taken in the table order of
// their first members, each group one decision of `model`. Returns the
// number of records each merged group appended, group by group; a group that
// appends none is left out.
std::vector<int> mergeDuplicates(DecisionModel& model);
