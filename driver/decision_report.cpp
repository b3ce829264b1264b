// The report of a review's decisions; see decision_report.h.
#include "driver/decision_report.h"

#include <algorithm>

#include "driver/list_mode.h"
#include "platform/codepage437.h"

// Joins three sources by position: the table as it stands, the texts saved before renames, and the
// decision log with its change records. Positions in the log index arrays filled from the table's
// present order, so sorting the table first would pair decisions with the wrong names.
std::vector<ReportLine> reportLines(DecisionModel& model) {
  NameTable& table = model.table;
  const std::size_t n = static_cast<std::size_t>(table.size);
  // By position: the text the review started with; by NameNumber: the
  // position.
  std::vector<std::string> startTexts(n + 1);
  // Positions and numbers count from 1, so slot 0 stays empty and a 0 in positionOf means no entry
  // has that number.
  std::vector<std::int16_t> numbers(n + 1, 0), positionOf(n + 1, 0);
  std::vector<std::int32_t> counts(n + 1, 0);
  for (std::size_t p = 1; p <= n; ++p) {
    NameEntry entry = fetchEntry(table, static_cast<std::int16_t>(p));
    startTexts[p] = std::move(entry.name);
    numbers[p] = entry.number;
    counts[p] = entry.count;
    if (entry.number >= 1 && static_cast<std::size_t>(entry.number) <= n)
      positionOf[static_cast<std::size_t>(entry.number)] = static_cast<std::int16_t>(p);
  }
  // A renamed entry was fetched with its new text, so the saved one must overwrite it after the
  // loop above.
  for (const auto& [position, before] : table.textsBeforeRenames)
    startTexts[static_cast<std::size_t>(position)] = before;
  auto magnitude = [](std::int32_t count) { return count < 0 ? -count : count; };

  std::vector<ReportLine> lines;
  // Runs on across decisions, since the log keeps no record index: recordCounts of 2 and 1 read
  // records 1 and 2, then 3, and a rename between them uses none.
  std::int32_t record = 0;
  for (const Decision& d : model.log.decisions) {
    if (d.kind == DecisionKind::textInPlace) {
      const auto p = static_cast<std::size_t>(d.position);
      lines.push_back(
          ReportLine{numbers[p], startTexts[p], "rename " + d.newText, magnitude(counts[p])});
      continue;
    }
    for (std::int32_t k = 0; k < d.recordCount; ++k) {
      const ChangeRecord change = readChange(model.changes, ++record);
      const std::int16_t number = nameNumberOfSource(table, change.source);
      const auto p = static_cast<std::size_t>(positionOf[static_cast<std::size_t>(number)]);
      lines.push_back(
          ReportLine{number, startTexts[p],
                     change.target == 0 ? "delete" : "merge " + std::to_string(change.target),
                     magnitude(counts[p])});
    }
  }
  return lines;
}

// runPhasesIn builds this text before the changes are applied but writes it to disk only after the
// commit.
std::string reportText(const std::vector<ReportLine>& lines, bool tabs) {
  const ListFormat format = tabs ? ListFormat::tsv : ListFormat::csv;
  std::string out;
  appendLine(out, {"number", "name", "decision", "references"}, format);
  for (const ReportLine& line : lines)
    appendLine(out,
               {std::to_string(line.number), utf8OfText(line.name), utf8OfText(line.decision),
                std::to_string(line.references)},
               format);
  return out;
}
