// Noting the decisions of a review and taking them back; see decisions.h.
#include "review/decisions.h"

#include <utility>

// Keeps the decisions as a stack: noting pushes one that changed something, taking back pops the
// latest and undoes it in the table and change list.
void noteDecision(DecisionLog& log, Decision decision) {
  if (decision.kind == DecisionKind::none) return;
  if (decision.kind == DecisionKind::records && decision.recordCount <= 0) return;
  log.decisions.push_back(std::move(decision));
}

bool takeBackLatest(DecisionLog& log, NameTable& table, ChangeList& changes) {
  if (log.decisions.empty()) return false;
  const Decision latest = std::move(log.decisions.back());
  log.decisions.pop_back();
  if (latest.kind == DecisionKind::records) {
    // The sources must be read before removeLastChanges drops their records; with count 10 and
    // recordCount 3, k runs 10, 9, 8.
    for (std::int32_t k = changes.count; k > changes.count - latest.recordCount; --k)
      turnBackCount(table, readChange(changes, k).source);
    removeLastChanges(changes, latest.recordCount);
  } else {
    renameEntry(table, latest.position, latest.previousText);
  }
  return true;
}
