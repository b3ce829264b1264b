// The bounds of the blocks of the sorted table and the walk that passes
// blocks whole; see walk_bounds.h.
#include "names/walk_bounds.h"

#include <algorithm>

#include "names/name_order.h"

namespace {

// firstUnpassedByLeadBytes over the positions from `from` to `to` alone,
// sixteen names at a time.
std::int32_t firstUnpassedInStretch(const std::uint8_t* firsts, const std::uint8_t* seconds,
                                    std::int32_t from, std::int32_t to, std::uint8_t textFirst,
                                    std::uint8_t textSecond, bool forward) {
  // A compiler vector of sixteen unsigned bytes: comparisons, & and | work lane by lane, a true
  // lane becoming 0xFF and a false one 0.
  typedef std::uint8_t Bytes __attribute__((vector_size(16)));
  constexpr std::int32_t kLanes = 16;
  Bytes first, second;
  std::memset(&first, textFirst, sizeof first);
  std::memset(&second, textSecond, sizeof second);
  if (forward) {
    // Forward a name stays unpassed when its first two bytes are not below the text's.
    std::int32_t j = from;
    // The bit counts below take the lowest byte of a half as its first lane, which holds on
    // little-endian machines alone; elsewhere the plain loop does the whole stretch.
    if constexpr (std::endian::native == std::endian::little) {
      for (; to - j + 1 >= kLanes; j += kLanes) {
        Bytes f, s;
        std::memcpy(&f, firsts + j, sizeof f);
        std::memcpy(&s, seconds + j, sizeof s);
        const auto stays = (f > first) | ((f == first) & (s >= second));
        std::uint64_t half[2];
        std::memcpy(half, &stays, sizeof half);
        // The lowest set bit belongs to the nearest staying name, and a lane is eight bits wide:
        // if lane 5 is the first to stay, 40 zero bits precede it and the result is j + 5.
        if (half[0] != 0) return j + std::countr_zero(half[0]) / 8;
        if (half[1] != 0) return j + 8 + std::countr_zero(half[1]) / 8;
      }
    }
    for (; j <= to; ++j)
      if (firsts[j] > textFirst || (firsts[j] == textFirst && seconds[j] >= textSecond)) return j;
    // 0 stands for none found, so a walk must keep to positions from 1 on.
    return 0;
  }
  // Backward a name stays unpassed when its first two bytes are not above the text's.
  std::int32_t j = from;
  if constexpr (std::endian::native == std::endian::little) {
    for (; j - to + 1 >= kLanes; j -= kLanes) {
      Bytes f, s;
      // The load ends at j, so lane 15 is j itself and the nearest name lies in the highest lane.
      std::memcpy(&f, firsts + j - kLanes + 1, sizeof f);
      std::memcpy(&s, seconds + j - kLanes + 1, sizeof s);
      const auto stays = (f < first) | ((f == first) & (s <= second));
      std::uint64_t half[2];
      std::memcpy(half, &stays, sizeof half);
      // Counting from the top gives the distance back from j: with lane 13 the highest to stay, 16
      // zero bits lead and the result is j - 2. The upper half goes first because it is nearer to
      // j.
      if (half[1] != 0) return j - std::countl_zero(half[1]) / 8;
      if (half[0] != 0) return j - 8 - std::countl_zero(half[0]) / 8;
    }
  }
  for (; j >= to; --j)
    if (firsts[j] < textFirst || (firsts[j] == textFirst && seconds[j] <= textSecond)) return j;
  return 0;
}

}  // namespace

// With `last` 130 there are three blocks, the third holding positions 128 to 130 alone. Position 0
// is read and counted in block 0 too, which can only widen that block's bounds.
void makeLeadKeyBounds(const std::uint8_t* firsts, const std::uint8_t* seconds, std::int32_t last,
                       LeadKeyBounds& bounds) {
  const std::size_t blocks = static_cast<std::size_t>(last / kLeadKeyBlock) + 1;
  bounds.lowest.assign(blocks, 0xFFFF);
  bounds.highest.assign(blocks, 0);
  for (std::size_t b = 0; b < blocks; ++b) {
    const std::int32_t from = static_cast<std::int32_t>(b) * kLeadKeyBlock;
    const std::int32_t to = std::min(last, from + kLeadKeyBlock - 1);
    std::uint16_t lowest = 0xFFFF, highest = 0;
    for (std::int32_t j = from; j <= to; ++j) {
      const std::uint16_t key = leadKeyOf(firsts[j], seconds[j]);
      lowest = std::min(lowest, key);
      highest = std::max(highest, key);
    }
    bounds.lowest[b] = lowest;
    bounds.highest[b] = highest;
  }
}

// Bounds only grow here, and the key of a name that was replaced is not taken out. A key left
// outside them could let firstUnpassedByLeadBytes pass its block without looking at the name.
void widenLeadKeyBounds(LeadKeyBounds& bounds, std::int32_t position, std::uint8_t first,
                        std::uint8_t second) {
  const auto block = static_cast<std::size_t>(position / kLeadKeyBlock);
  if (block >= bounds.lowest.size()) return;
  const std::uint16_t key = leadKeyOf(first, second);
  if (key < bounds.lowest[block]) bounds.lowest[block] = key;
  if (key > bounds.highest[block]) bounds.highest[block] = key;
}

void prepareFirstWordBounds(std::int32_t last, LeadKeyBounds& bounds) {
  const std::size_t blocks = static_cast<std::size_t>(last / kLeadKeyBlock) + 1;
  bounds.lowestWords.assign(blocks, ~std::uint64_t{0});
  bounds.highestWords.assign(blocks, 0);
}

void makeFirstWordBounds(const std::uint8_t* slots, std::int32_t block, std::int32_t last,
                         LeadKeyBounds& bounds) {
  const std::int32_t from = block * kLeadKeyBlock;
  const std::int32_t to = std::min(last, from + kLeadKeyBlock - 1);
  std::uint64_t lowest = ~std::uint64_t{0}, highest = 0;
  for (std::int32_t j = from; j <= to; ++j) {
    const std::uint64_t word = foldedWordOf(slots + static_cast<std::size_t>(j) * 24);
    lowest = std::min(lowest, word);
    highest = std::max(highest, word);
  }
  bounds.lowestWords[static_cast<std::size_t>(block)] = lowest;
  bounds.highestWords[static_cast<std::size_t>(block)] = highest;
}

// `records` points at the block's own first record, not at the table's, so k counts from 0 within
// the block.
void makeFieldWordBounds(const std::uint8_t* records, std::size_t stride, std::int32_t count,
                         std::int32_t block, LeadKeyBounds& bounds) {
  std::uint64_t lowest = ~std::uint64_t{0}, highest = 0;
  for (std::int32_t k = 0; k < count; ++k) {
    const std::uint64_t word = nameWordOfField(records + static_cast<std::size_t>(k) * stride);
    lowest = std::min(lowest, word);
    highest = std::max(highest, word);
  }
  bounds.lowestWords[static_cast<std::size_t>(block)] = lowest;
  bounds.highestWords[static_cast<std::size_t>(block)] = highest;
}

void widenFirstWordBounds(LeadKeyBounds& bounds, std::int32_t position, const std::uint8_t* slot) {
  widenFirstWordBoundsByWord(bounds, position, foldedWordOf(slot));
}

void widenFirstWordBoundsByWord(LeadKeyBounds& bounds, std::int32_t position, std::uint64_t word) {
  const auto block = static_cast<std::size_t>(position / kLeadKeyBlock);
  // The size test comes first since firstWordBoundsMade indexes without a check. A block not yet
  // made must stay so: widening it would set both bounds to this one word, and it would pass for
  // made while its other names could lie outside.
  if (block >= bounds.lowestWords.size() || !firstWordBoundsMade(bounds, block)) return;
  if (word < bounds.lowestWords[block]) bounds.lowestWords[block] = word;
  if (word > bounds.highestWords[block]) bounds.highestWords[block] = word;
}

std::int32_t firstUnpassedByLeadBytes(const std::uint8_t* firsts, const std::uint8_t* seconds,
                                      const LeadKeyBounds& bounds, std::int32_t from,
                                      std::int32_t to, std::uint8_t textFirst,
                                      std::uint8_t textSecond, bool forward) {
  // Block by block in the walk's order: a block whose every key lies below
  // the text's (forward) or above it (backward) is passed on its bounds.
  const std::uint16_t textKey = leadKeyOf(textFirst, textSecond);
  if (forward) {
    // `from` may lie inside a block; `end` cuts the stretch at the block's end or at `to`. From 70
    // to 300 the stretches are 70-127, 128-191, 192-255 and 256-300.
    for (std::int32_t j = from; j <= to;) {
      const std::int32_t block = j / kLeadKeyBlock;
      const std::int32_t end = std::min(to, block * kLeadKeyBlock + kLeadKeyBlock - 1);
      // Bounds wider than the keys may cost a needless scan but never lose a name.
      if (bounds.highest[static_cast<std::size_t>(block)] >= textKey) {
        const std::int32_t found =
            firstUnpassedInStretch(firsts, seconds, j, end, textFirst, textSecond, true);
        if (found != 0) return found;
      }
      j = end + 1;
    }
    return 0;
  }
  for (std::int32_t j = from; j >= to;) {
    const std::int32_t block = j / kLeadKeyBlock;
    const std::int32_t start = std::max(to, block * kLeadKeyBlock);
    if (bounds.lowest[static_cast<std::size_t>(block)] <= textKey) {
      const std::int32_t found =
          firstUnpassedInStretch(firsts, seconds, j, start, textFirst, textSecond, false);
      if (found != 0) return found;
    }
    // The next stretch begins at the last position of the block before: from 200 down to 10, the
    // first covers 200-192 and the next starts at 191.
    j = start - 1;
  }
  return 0;
}
