// The block bounds of the review's scans; see scan_index.h.
//
// Name order (compareNames) is the order of the texts' bytes with a-z in
// capitals, a text before its extensions; cutting texts to eight bytes and
// filling them with zero bytes keeps that order or makes the two equal. So a
// name that a forward walk stops at (one the text does not sort after) has a
// key no less than the text's, and one a backward walk stops at a key no
// greater: a block whose highest bound is below the text's key (forward), or
// whose lowest bound is above it (backward), holds no such name and is passed
// on one comparison. Every other block is walked name by name, with walkNames
// itself, which finds the same first stop the walk over every name would.
// A bound only ever widens, so a change of a name keeps it a bound.
#include "review/scan_index.h"

#include <algorithm>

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

// How many blocks one walk bounds at most: the first walks over a large
// table share the work of bounding it, so that none of them takes long.
constexpr int kBoundsAWalk = 32;

// A block whose bounds are not made yet: its lowest above its highest.
bool bounded(const ScanIndex& index, std::size_t block) {
  return index.lowest[block] <= index.highest[block];
}

void startIndex(NameTable& table, ScanIndex& index) {
  index.size = table.size;
  const auto blocks = static_cast<std::size_t>(blockOf(index.size) + 1);
  index.highest.assign(blocks, 0);
  index.lowest.assign(blocks, ~std::uint64_t{0});
}

void bound(NameTable& table, ScanIndex& index, int block) {
  const auto b = static_cast<std::size_t>(block);
  for (int p = blockFirst(block); p <= blockLast(block, index.size); ++p) {
    const std::uint64_t key = prefixKey(viewEntry(table, static_cast<std::int16_t>(p)).name);
    index.highest[b] = std::max(index.highest[b], key);
    index.lowest[b] = std::min(index.lowest[b], key);
  }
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

std::uint64_t prefixKey(std::string_view name) {
  // The first eight bytes as one number, the first byte highest.
  std::uint64_t key = 0;
  const std::size_t length = name.size() < 8 ? name.size() : 8;
  for (std::size_t i = 0; i < length; ++i)
    key |= std::uint64_t{static_cast<unsigned char>(name[i])} << (56 - 8 * i);
  // a-z into capitals in all eight bytes at once: a byte below 128 gets its
  // top bit set by the first sum when it is 'a' or above, by the second when
  // it is above 'z'.
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  const std::uint64_t low7 = key & (0x7F * kOnes);
  const std::uint64_t fromA = low7 + (0x80 - 'a') * kOnes;
  const std::uint64_t pastZ = low7 + (0x80 - 'z' - 1) * kOnes;
  const std::uint64_t small = fromA & ~pastZ & ~key & (0x80 * kOnes);
  return key - (small >> 2);
}

NameWalkStop indexedWalk(NameTable& table, ScanIndex& index, std::string_view text,
                         std::int16_t from, std::int16_t to) {
  const bool forward = to >= from;
  const int length = forward ? to - from + 1 : from - to + 1;
  if (length < kIndexedWalkLength) return walkNames(table, text, from, to);
  if (index.size != table.size) startIndex(table, index);
  const int n = index.size;
  const std::uint64_t textKey = prefixKey(text);
  int toBound = kBoundsAWalk;
  int p = from;
  while (forward ? p <= to : p >= to) {
    const int block = blockOf(p);
    const auto b = static_cast<std::size_t>(block);
    // The part of this block the walk covers, in walking order.
    const int begin = p;
    const int end = forward ? std::min(blockLast(block, n), static_cast<int>(to))
                            : std::max(blockFirst(block), static_cast<int>(to));
    if (!bounded(index, b) && toBound > 0) {
      bound(table, index, block);
      --toBound;
    }
    const bool passed =
        bounded(index, b) && (forward ? index.highest[b] < textKey : index.lowest[b] > textKey);
    if (!passed) {
      const NameWalkStop stop = walkPart(table, text, begin, end, forward);
      if (stop.position != 0) return stop;
    }
    p = forward ? end + 1 : end - 1;
  }
  return NameWalkStop{0, 0};
}

void noteRenamed(NameTable& table, ScanIndex& index, std::int16_t position) {
  if (index.size == 0 || index.size != table.size) return;
  const auto b = static_cast<std::size_t>(blockOf(position));
  if (!bounded(index, b)) return;  // bounded from its names as they then stand
  const std::uint64_t key = prefixKey(viewEntry(table, position).name);
  index.highest[b] = std::max(index.highest[b], key);
  index.lowest[b] = std::min(index.lowest[b], key);
}
