// The report of a review's decisions (--report FILE): one line for each
// decision that stands at the end of the review, in the order taken, with
// the name's NameNumber, its text as the review started, the decision in the
// words of a decisions file and the references it concerns. Read back with
// --decisions on the database as it was, it decides the same.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "review/decisions.h"

struct ReportLine {
  std::int16_t number;
  std::string name;      // code page 437
  std::string decision;  // "delete", "merge N" or "rename TEXT" (TEXT in code page 437)
  std::int32_t references;
};

// The lines of the decisions in `model` that stand, right after the review
// (before the change application and the second sort). One line a change
// record, so that a group of merges gives a line for each name merged.
std::vector<ReportLine> reportLines(DecisionModel& model);

// The report text: the header `number,name,decision,references`, then the
// lines, as CSV, or tab-separated when `tabs`; texts in UTF-8.
std::string reportText(const std::vector<ReportLine>& lines, bool tabs);
