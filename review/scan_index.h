// Block bounds of the name table for the review's scans: for every block of
// kScanBlock positions, two prefix keys (a name's first eight bytes with a-z
// in capitals, as one number) that no name of the block has a key above or
// below. A scan that would walk far compares the text's key with each
// block's bounds and walks name by name only the blocks that can hold the
// name it stops at, so that a text that lies beyond the last name or before
// the first costs a few hundred number comparisons in place of one name
// comparison for every name, and reads the names of no other block.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "names/name_table.h"

constexpr int kScanBlock = 128;

struct ScanIndex {
  std::int16_t size = 0;               // the table size it bounds; 0: not started
  std::vector<std::uint64_t> highest;  // by block from 0: no name's key is above it
  std::vector<std::uint64_t> lowest;   // by block from 0: no name's key is below it;
                                       // above `highest` while the block is not bounded
};

// The prefix key of `name`: its first eight bytes with a-z put into capitals,
// big-endian, filled with zero bytes. A name that does not sort after another
// has a key no greater than the other's.
std::uint64_t prefixKey(std::string_view name);

// What walkNames(table, text, from, to) returns, found through the block
// bounds, which walks long enough to need them make as they pass the blocks,
// a few dozen blocks a walk.
// The index must have been told of every change of a name text since it was
// made (noteRenamed). Reads names only.
NameWalkStop indexedWalk(NameTable& table, ScanIndex& index, std::string_view text,
                         std::int16_t from, std::int16_t to);

// Widens the bounds of the block of `position` to its new name text;
// nothing while the index is not made.
void noteRenamed(NameTable& table, ScanIndex& index, std::int16_t position);
