// Block summaries of the name table for the review's scans: for every block
// of kScanBlock positions, a position whose name sorts last in the block and
// one whose name sorts first, with copies of those two names. A scan that
// would walk far compares the text with each block's summary once and walks
// only the block where it stops, so that a text that lies beyond the last
// name or before the first costs a few hundred comparisons in place of one
// for every name, and reads the names of no other block.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "names/name_table.h"

constexpr int kScanBlock = 128;

struct ScanIndex {
  std::int16_t size = 0;                  // the table size it summarises; 0: not made yet
  std::vector<std::int16_t> highest;      // by block from 0: a position of a name sorting last
  std::vector<std::int16_t> lowest;       // by block from 0: a position of a name sorting first
  std::vector<std::string> highestNames;  // the names at those positions
  std::vector<std::string> lowestNames;
};

// What walkNames(table, text, from, to) returns, found through the block
// summaries, which are made the first time a walk is long enough to need
// them. The index must have been told of every change of a name text since
// it was made (noteRenamed). Reads names only.
NameWalkStop indexedWalk(NameTable& table, ScanIndex& index, std::string_view text,
                         std::int16_t from, std::int16_t to);

// Brings the summary of the block of `position` up to date after its name
// text changed; nothing while the index is not made.
void noteRenamed(NameTable& table, ScanIndex& index, std::int16_t position);
