// The decisions file: a table such as --list writes, with a column
// `decision` added, as a spreadsheet saves it (UTF-8, a byte-order mark
// skipped, LF or CR LF; tab-, semicolon- or comma-separated by its first
// line; fields quoted as in CSV). Each line names a name by its NameNumber
// and says what becomes of it: keep, delete, merge into another name (by
// number or by text) or rename. The whole file is checked against the table
// before anything is decided, and its decisions are then taken in file
// order through the decision model, each one decision.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "names/name_table.h"
#include "review/decisions.h"

enum class PlannedKind : std::uint8_t { deletion, merge, rename };

// One decision of the file, checked.
struct PlannedDecision {
  int line;  // its line in the file, from 1
  PlannedKind kind;
  std::int16_t number;    // the NameNumber of the name decided on
  std::int16_t position;  // its position in the table
  std::int16_t target;    // merge: the NameNumber it is merged into
  std::string text;       // rename: the new text, code page 437
};

// One thing wrong with the file.
struct DecisionsFileError {
  int line;  // from 1
  std::string what;
};

struct DecisionsFilePlan {
  std::vector<PlannedDecision> decisions;  // in file order
  std::vector<DecisionsFileError> errors;  // in line order; none: the plan holds
};

// Reads and checks the decisions file `text` against `table` as the review
// starts (names as the review shows them, before any decision). A line whose
// decision is keep, or changes nothing, plans nothing.
DecisionsFilePlan planDecisions(std::string_view text, NameTable& table);

// Takes the planned decisions in their order, each as the review takes it
// (a deletion, a merge, a change in place), each one decision of `model`.
void takePlannedDecisions(DecisionModel& model, const std::vector<PlannedDecision>& decisions);
