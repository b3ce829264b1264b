// The NameTable of mender-mem: five parallel arrays in memory, sorted by one
// Shell sort whose key is the upper-cased name.
#include <utility>

#include "names/name_order.h"
#include "names/name_table_storage.h"

void memoryPrepare(NameTable& table) {
  std::size_t n = static_cast<std::size_t>(table.size) + 1;
  table.names.assign(n, std::string());
  table.oldNumbers.assign(n, 0);
  table.leftLinks.assign(n, 0);
  table.rightLinks.assign(n, 0);
}

void memoryStoreLoaded(NameTable& table, std::int16_t k, std::string&& name) {
  table.names[k] = std::move(name);
  table.oldNumbers[k] = k;
}

void memoryAlphabetize(NameTable& table) {
  int n = table.size;
  std::vector<SortKey> keys(static_cast<std::size_t>(n) + 1);
  for (int k = 1; k <= n; ++k) {
    const std::string& name = table.names[k];
    keys[k] = sortKeyOf(reinterpret_cast<const std::uint8_t*>(name.data()), name.size());
  }
  std::vector<std::int32_t> ranks = ranksOf(keys);
  std::vector<std::int32_t> order(static_cast<std::size_t>(n) + 1);
  for (int k = 0; k <= n; ++k) order[k] = k;
  shellSortByRank(ranks, order, n);
  std::vector<std::string> names(static_cast<std::size_t>(n) + 1);
  std::vector<std::int16_t> numbers(static_cast<std::size_t>(n) + 1, 0);
  std::vector<std::int32_t> counts(static_cast<std::size_t>(n) + 1, 0);
  for (int k = 1; k <= n; ++k) {
    names[k] = std::move(table.names[order[k]]);
    numbers[k] = table.oldNumbers[order[k]];
    counts[k] = table.counts[order[k]];
  }
  table.names = std::move(names);
  table.oldNumbers = std::move(numbers);
  table.counts = std::move(counts);
}

NameEntry memoryFetch(NameTable& table, std::int16_t p) {
  return NameEntry{table.names[p], table.oldNumbers[p], table.counts[p], table.leftLinks[p],
                   table.rightLinks[p]};
}

EntryView memoryView(NameTable& table, std::int16_t p) {
  return EntryView{table.names[p], table.oldNumbers[p], table.counts[p], table.leftLinks[p],
                   table.rightLinks[p]};
}

NameWalkStop memoryWalk(NameTable& table, std::string_view text, std::int16_t from,
                        std::int16_t to) {
  const auto textFirst = static_cast<unsigned char>(text.empty() ? 0 : asciiUpper(text[0]));
  const int step = to >= from ? 1 : -1;
  const bool forward = step > 0;
  for (int j = from;; j += step) {
    const std::string& name = table.names[static_cast<std::size_t>(j)];
    if (!text.empty() && !name.empty() && passedByFirstByte(textFirst, name[0], forward)) {
      if (j == to) return NameWalkStop{0, 0};
      continue;
    }
    const int order = compareNames(text, name);
    if (step > 0 ? order <= 0 : order >= 0)
      return NameWalkStop{static_cast<std::int16_t>(j), order};
    if (j == to) return NameWalkStop{0, 0};
  }
}

void memoryRename(NameTable& table, std::int16_t p, std::string_view text) {
  table.names[p] = std::string(text);
}

void memoryStoreLinks(NameTable& table, std::int16_t p, std::int16_t leftLink,
                      std::int16_t rightLink) {
  table.leftLinks[p] = leftLink;
  table.rightLinks[p] = rightLink;
}

void memoryStoreEntry(NameTable& table, std::int16_t p, const NameEntry& entry) {
  table.names[p] = entry.name;
  table.oldNumbers[p] = entry.number;
  table.counts[p] = entry.count;
  memoryStoreLinks(table, p, entry.leftLink, entry.rightLink);
}
