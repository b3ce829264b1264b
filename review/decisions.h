// The decisions of one review, latest last, and taking back the latest: a
// deletion or a merge (one change record), a group of merges (all the records
// it appended), or a change in place (the position and its text before).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/change_list.h"
#include "names/name_table.h"

enum class DecisionKind : std::uint8_t {
  none,         // nothing changed
  records,      // change records appended at the end of the change list
  textInPlace,  // a position given a new text
};

struct Decision {
  DecisionKind kind = DecisionKind::none;
  std::int32_t recordCount = 0;  // records: how many it appended
  std::int16_t position = 0;     // textInPlace: the position
  std::string previousText;      // textInPlace: its text before, exactly
};

struct DecisionLog {
  std::vector<Decision> decisions;  // in the order they were made
};

// Adds `decision` as the latest; one that changed nothing (kind none, or no
// records) is left out.
void noteDecision(DecisionLog& log, Decision decision);

// Takes back the latest decision and forgets it: its records come off the
// end of the change list, the sign of each record's source count is turned
// back, or the position gets its earlier text again (mender-disk writes the
// work record with that text, its own NameNumber and both links 0). Returns
// false, changing nothing, when no decision is left.
bool takeBackLatest(DecisionLog& log, NameTable& table, ChangeList& changes);
