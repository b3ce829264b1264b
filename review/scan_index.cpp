// The block summaries of the review's scans; see scan_index.h.
//
// compareNames orders texts totally (equal texts but for case tie), so a
// block holds a name a forward walk stops at (one the text does not sort
// after) exactly when its last-sorting name is one, and a name a backward walk
// stops at exactly when its first-sorting name is one. A walk therefore passes
// whole blocks on one comparison each and walks the block it stops in name by
// name, with walkNames itself, which finds the same first stop the walk over
// every name would.
#include "review/scan_index.h"

#include <algorithm>
#include <string>

#include "names/name_order.h"

namespace {

// Walks shorter than this go name by name at once.
constexpr int kIndexedWalkLength = 2 * kScanBlock;

int blockOf(int position) {
  return (position - 1) / kScanBlock;
}
int blockFirst(int block) {
  return block * kScanBlock + 1;
}
int blockLast(int block, int size) {
  return std::min((block + 1) * kScanBlock, size);
}

// Finds the last- and first-sorting names of `block` afresh.
void summarise(NameTable& table, ScanIndex& index, int block) {
  const int first = blockFirst(block), last = blockLast(block, index.size);
  const auto b = static_cast<std::size_t>(block);
  std::string& high = index.highestNames[b];
  std::string& low = index.lowestNames[b];
  for (int p = first; p <= last; ++p) {
    const std::string_view name = viewEntry(table, static_cast<std::int16_t>(p)).name;
    if (p == first || compareNames(name, high) > 0) {
      index.highest[b] = static_cast<std::int16_t>(p);
      high.assign(name);
    }
    if (p == first || compareNames(name, low) < 0) {
      index.lowest[b] = static_cast<std::int16_t>(p);
      low.assign(name);
    }
  }
}

void makeIndex(NameTable& table, ScanIndex& index) {
  index.size = table.size;
  const int blocks = blockOf(index.size) + 1;
  index.highest.assign(static_cast<std::size_t>(blocks), 0);
  index.lowest.assign(static_cast<std::size_t>(blocks), 0);
  index.highestNames.assign(static_cast<std::size_t>(blocks), std::string());
  index.lowestNames.assign(static_cast<std::size_t>(blocks), std::string());
  for (int block = 0; block < blocks; ++block) summarise(table, index, block);
}

// Whether a walk in direction `forward` stops somewhere in `block`, by its
// summary.
bool stopsIn(const ScanIndex& index, std::string_view text, int block, bool forward) {
  const auto b = static_cast<std::size_t>(block);
  const int order = compareNames(text, forward ? index.highestNames[b] : index.lowestNames[b]);
  return forward ? order <= 0 : order >= 0;
}

// The walk over positions `begin` to `end` in direction `forward`, as
// walkNames walks them; one position alone is compared here, since walkNames
// would take it for a walk forward.
NameWalkStop walkPart(NameTable& table, std::string_view text, int begin, int end, bool forward) {
  if (begin != end)
    return walkNames(table, text, static_cast<std::int16_t>(begin), static_cast<std::int16_t>(end));
  const int order = compareNames(text, viewEntry(table, static_cast<std::int16_t>(begin)).name);
  if (forward ? order <= 0 : order >= 0)
    return NameWalkStop{static_cast<std::int16_t>(begin), order};
  return NameWalkStop{0, 0};
}

}  // namespace

NameWalkStop indexedWalk(NameTable& table, ScanIndex& index, std::string_view text,
                         std::int16_t from, std::int16_t to) {
  const bool forward = to >= from;
  const int length = forward ? to - from + 1 : from - to + 1;
  if (length < kIndexedWalkLength) return walkNames(table, text, from, to);
  if (index.size != table.size) makeIndex(table, index);
  const int n = index.size;
  int p = from;
  while (forward ? p <= to : p >= to) {
    const int block = blockOf(p);
    // The part of this block the walk covers, in walking order.
    const int begin = p;
    const int end = forward ? std::min(blockLast(block, n), static_cast<int>(to))
                            : std::max(blockFirst(block), static_cast<int>(to));
    const bool whole =
        std::min(begin, end) == blockFirst(block) && std::max(begin, end) == blockLast(block, n);
    if (!whole || stopsIn(index, text, block, forward)) {
      const NameWalkStop stop = walkPart(table, text, begin, end, forward);
      if (stop.position != 0) return stop;
    }
    p = forward ? end + 1 : end - 1;
  }
  return NameWalkStop{0, 0};
}

void noteRenamed(NameTable& table, ScanIndex& index, std::int16_t position) {
  if (index.size == 0 || index.size != table.size) return;
  // A new text that sorts beyond a summary takes its place; a summary that
  // was the renamed name itself may no longer be one, so its block is
  // summarised afresh.
  const auto block = static_cast<std::size_t>(blockOf(position));
  if (index.highest[block] == position || index.lowest[block] == position) {
    summarise(table, index, static_cast<int>(block));
    return;
  }
  const std::string_view text = viewEntry(table, position).name;
  if (compareNames(text, index.highestNames[block]) > 0) {
    index.highest[block] = position;
    index.highestNames[block].assign(text);
  }
  if (compareNames(text, index.lowestNames[block]) < 0) {
    index.lowest[block] = position;
    index.lowestNames[block].assign(text);
  }
}
