// Merging equal spellings into one name; see merge_spellings.h.
#include "review/merge_spellings.h"

#include <string>
#include <unordered_map>

#include "platform/ascii.h"

namespace {

// Positions whose texts are equal but for letter case, in table order, with
// their counts and NameNumbers.
struct SpellingGroup {
  std::vector<std::int16_t> members;
  std::vector<std::int32_t> counts;
  std::vector<std::int16_t> numbers;
};

}  // namespace

int mergeSpellings(DecisionModel& model, std::int16_t position) {
  NameTable& table = model.table;
  const NameEntry chosen = fetchEntry(table, position);
  if (chosen.count < 0) return 0;
  SpellingGroup group;
  for (std::int32_t j = 1; j <= table.size; ++j) {
    if (j == position) continue;
    NameEntry entry = fetchEntry(table, static_cast<std::int16_t>(j));
    if (!sameIgnoringAsciiCase(entry.name, chosen.name)) continue;
    group.members.push_back(static_cast<std::int16_t>(j));
    group.counts.push_back(entry.count);
  }
  return decideMerges(model, position, group.members, group.counts);
}

std::vector<int> mergeDuplicates(DecisionModel& model) {
  NameTable& table = model.table;
  // One walk over the table gathers the groups; the merges of one group
  // touch only its own members, so each group's counts stay as read.
  std::vector<SpellingGroup> groups;
  std::unordered_map<std::string, std::size_t> groupOfText;
  for (std::int32_t j = 1; j <= table.size; ++j) {
    NameEntry entry = fetchEntry(table, static_cast<std::int16_t>(j));
    raiseAsciiCase(entry.name);
    auto [at, added] = groupOfText.try_emplace(std::move(entry.name), groups.size());
    if (added) groups.emplace_back();
    SpellingGroup& group = groups[at->second];
    group.members.push_back(static_cast<std::int16_t>(j));
    group.counts.push_back(entry.count);
    group.numbers.push_back(entry.number);
  }
  std::vector<int> appended;
  for (const SpellingGroup& group : groups) {
    if (group.members.size() < 2) continue;
    std::size_t chosen = 0;
    for (std::size_t k = 1; k < group.members.size(); ++k)
      if (group.counts[k] > group.counts[chosen] ||
          (group.counts[k] == group.counts[chosen] && group.numbers[k] < group.numbers[chosen]))
        chosen = k;
    if (group.counts[chosen] < 0) continue;
    int records = decideMerges(model, group.members[chosen], group.members, group.counts);
    if (records > 0) appended.push_back(records);
  }
  return appended;
}
