// The decisions of one review and the one way they are made: a deletion, a
// merge, a group of merges and a change in place each keep the change list,
// the signs of the counts, the name texts and the log of decisions in step,
// and the latest decision can be taken back (a deletion or a merge is one
// change record, a group of merges all the records it appended, a change in
// place the position and its text before). The review's keys, the merging of
// equal spellings and the decisions file all decide through these routines;
// none of them draws anything.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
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
  std::string newText;           // textInPlace: the text it was given
};

struct DecisionLog {
  std::vector<Decision> decisions;  // in the order they were made
};

// The decisions of one review over its table and change list.
struct DecisionModel {
  NameTable& table;
  ChangeList& changes;
  DecisionLog log;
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
bool takeBackLatest(DecisionModel& model);

// Deletes the name at `position` (1 to size): appends (its change source, 0)
// and turns the sign of its count; one decision.
void decideDeletion(DecisionModel& model, std::int16_t position);

// Merges the name at `position` into the name whose NameNumber is
// `targetNumber`: appends (its change source, targetNumber) and turns the
// sign of its count; one decision.
void decideMerge(DecisionModel& model, std::int16_t position, std::int16_t targetNumber);

// Gives the name at `position` the text `text` exactly (a change in place).
// Returns whether that was a decision: a text equal byte for byte to the one
// it has is none.
bool decideText(DecisionModel& model, std::int16_t position, std::string_view text);

// Merges into the name at `into` each of `members` (positions in table
// order, their counts as they stand in `counts`) other than `into` itself
// and those whose count is negative, in that order, as decideMerge does; the
// merges are one decision. Returns the records appended (0: no decision).
int decideMerges(DecisionModel& model, std::int16_t into, const std::vector<std::int16_t>& members,
                 const std::vector<std::int32_t>& counts);
