// Making, noting and taking back the decisions of a review; see decisions.h.
#include "review/decisions.h"

#include <utility>

void noteDecision(DecisionLog& log, Decision decision) {
  if (decision.kind == DecisionKind::none) return;
  // A records decision with no records is dropped here, so callers such as decideMerges need not
  // check, and taking back never spends a step on nothing.
  if (decision.kind == DecisionKind::records && decision.recordCount <= 0) return;
  log.decisions.push_back(std::move(decision));
}

bool takeBackLatest(DecisionLog& log, NameTable& table, ChangeList& changes) {
  if (log.decisions.empty()) return false;
  // Moved out before pop_back, which destroys the element that back() refers to.
  const Decision latest = std::move(log.decisions.back());
  log.decisions.pop_back();
  if (latest.kind == DecisionKind::records) {
    // Newest first, while the records are still in the list: their sources are needed to turn the
    // counts back, so the removal comes after. With a count of 10 and 3 records this reads 10, 9
    // and 8.
    for (std::int32_t k = changes.count; k > changes.count - latest.recordCount; --k)
      turnBackCount(table, readChange(changes, k).source);
    removeLastChanges(changes, latest.recordCount);
  } else {
    // Calls renameEntry and not decideText, which would log the taking back as a new decision.
    renameEntry(table, latest.position, latest.previousText);
  }
  return true;
}

bool takeBackLatest(DecisionModel& model) {
  return takeBackLatest(model.log, model.table, model.changes);
}

namespace {

// One change record for the name at `position` and the turned sign of its
// count.
void recordChange(DecisionModel& model, std::int16_t position, std::int16_t target) {
  appendChange(model.changes, changeSourceOf(model.table, position), target);
  markActedOn(model.table, position);
}

}  // namespace

void decideDeletion(DecisionModel& model, std::int16_t position) {
  recordChange(model, position, 0);
  noteDecision(model.log, Decision{DecisionKind::records, 1, 0, {}, {}});
}

void decideMerge(DecisionModel& model, std::int16_t position, std::int16_t targetNumber) {
  recordChange(model, position, targetNumber);
  noteDecision(model.log, Decision{DecisionKind::records, 1, 0, {}, {}});
}

bool decideText(DecisionModel& model, std::int16_t position, std::string_view text) {
  // A copy taken before the rename, as the log needs the old text afterwards.
  std::string before(viewEntry(model.table, position).name);
  renameEntry(model.table, position, text);
  if (text == before) return false;
  noteDecision(model.log, Decision{DecisionKind::textInPlace, 0, position, std::move(before),
                                   std::string(text)});
  return true;
}

int decideMerges(DecisionModel& model, std::int16_t into, const std::vector<std::int16_t>& members,
                 const std::vector<std::int32_t>& counts) {
  const std::int16_t target = fetchEntry(model.table, into).number;
  int appended = 0;
  for (std::size_t k = 0; k < members.size(); ++k) {
    const std::int16_t j = members[k];
    // counts runs parallel to members. With into 5, members 2, 5, 9 and counts 3, 7, -1, only 2
    // gets a record and the result is 1.
    if (j == into || counts[k] < 0) continue;
    recordChange(model, j, target);
    ++appended;
  }
  noteDecision(model.log, Decision{DecisionKind::records, appended, 0, {}, {}});
  return appended;
}
