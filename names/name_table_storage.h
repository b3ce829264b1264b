// The two storages of the NameTable behind name_table.h: memory arrays
// (mender-mem, name_table_memory.cpp) and the work file (mender-disk,
// name_table_workfile.cpp), and the walk over the sorted names that each
// storage runs over the names where it holds them. Only the name table's
// own files and the tests' tables of their own making (tests/support/) use
// these; everything else goes through name_table.h.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "names/name_order.h"
#include "names/name_table.h"
#include "names/walk_bounds.h"

// What a walk knows of its text.
struct WalkText {
  std::string_view text;
  FoldedText folded;  // for the comparisons of words where the names lie
  bool byLeadBytes;   // the text is not empty: names are passed on their first two bytes
  std::uint8_t first, second;
};

// The positions of block `block` of the table: `count` of them from `from`
// (position 0 holds no name).
struct BlockPositions {
  std::int16_t from;
  std::int16_t count;
};

inline BlockPositions positionsOfBlock(const NameTable& table, std::int32_t block) {
  const std::int32_t from = std::max(1, block * kLeadKeyBlock);
  const std::int32_t last =
      std::min<std::int32_t>(table.size, block * kLeadKeyBlock + kLeadKeyBlock - 1);
  return {static_cast<std::int16_t>(from), static_cast<std::int16_t>(last - from + 1)};
}

// Makes the table's lead key bounds for the walks when they are not made,
// and with `wordBounds` room for the word bounds of every block. The side
// arrays of first and second bytes must be made.
void prepareWalkBounds(NameTable& table, bool wordBounds);

// The walk of walkNames from `from` to `to`, the bounds prepared, reaching
// the names through `way`, a record of the storage's own with:
// - kWordBounds: whether blocks are passed on the word bounds, which
//   way.makeWordBounds(table, block, forward) makes for a block;
// - way.compare(table, t, j, forward, number): compareNames(t.text, name j),
//   and into `number` name j's NameNumber. A way without word bounds is
//   asked only for names that share the text's first byte when the text is
//   not empty.
template <typename Way>
NameWalkStop walkWithWay(NameTable& table, const WalkText& t, std::int32_t from, std::int32_t to,
                         Way& way) {
  const std::uint8_t* firsts = table.firstBytes.data();
  const std::uint8_t* seconds = table.secondBytes.data();
  const bool forward = to >= from;
  LeadKeyBounds& bounds = table.leadKeyBounds;
  for (std::int32_t j = from;; j += forward ? 1 : -1) {
    // Inside a run of names that share the text's two bytes the side arrays
    // need not be searched.
    if (t.byLeadBytes && (firsts[j] != t.first || seconds[j] != t.second)) {
      j = firstUnpassedByLeadBytes(firsts, seconds, bounds, j, to, t.first, t.second, forward);
      if (j == 0) return NameWalkStop{0, 0};
      if (firsts[j] != t.first || seconds[j] != t.second)
        return NameWalkStop{static_cast<std::int16_t>(j), forward ? -1 : 1};
    }
    if constexpr (Way::kWordBounds) {
      // A block whose names' first eight bytes all sort below the text's
      // (forward) or above them (backward) is passed whole.
      const std::int32_t block = j / kLeadKeyBlock;
      if (!firstWordBoundsMade(bounds, static_cast<std::size_t>(block)))
        way.makeWordBounds(table, block, forward);
      if (forward ? bounds.highestWords[static_cast<std::size_t>(block)] < t.folded.words[0]
                  : bounds.lowestWords[static_cast<std::size_t>(block)] > t.folded.words[0]) {
        const std::int32_t last =
            forward ? std::min<std::int32_t>(to, block * kLeadKeyBlock + kLeadKeyBlock - 1)
                    : std::max<std::int32_t>(to, block * kLeadKeyBlock);
        if (last == to) return NameWalkStop{0, 0};
        j = last;
        continue;
      }
    }
    std::int16_t number;  // the name's, when it is equal
    const int order = way.compare(table, t, j, forward, number);
    if (forward ? order <= 0 : order >= 0)
      return NameWalkStop{static_cast<std::int16_t>(j), order,
                          order == 0 ? number : std::int16_t{0}};
    if (j == to) return NameWalkStop{0, 0};
  }
}

// The way of a walk that compares texts neither storage can compare where
// its names lie: through the entries' views.
struct ViewWay {
  static constexpr bool kWordBounds = false;
  void makeWordBounds(NameTable&, std::int32_t, bool) {}
  int compare(NameTable& table, const WalkText& t, std::int32_t j, bool, std::int16_t& number) {
    const EntryView entry = viewEntry(table, static_cast<std::int16_t>(j));
    number = entry.number;
    // A name compared here shares the text's first byte: the rest decide.
    return t.byLeadBytes ? compareNames(t.text.substr(1), entry.name.substr(1))
                         : compareNames(t.text, entry.name);
  }
};

// walkNames in each storage, `t` made of the text.
NameWalkStop memoryWalk(NameTable& table, WalkText& t, std::int16_t from, std::int16_t to);
NameWalkStop workFileWalk(NameTable& table, WalkText& t, std::int16_t from, std::int16_t to);

void memoryPrepare(NameTable& table);
// Name k from its 17-byte name field in NAME2.DAT, capitalised under the
// table's mode; true when that changed its text.
bool memoryStoreLoaded(NameTable& table, std::int16_t k, const std::uint8_t* field);
void memoryAlphabetize(NameTable& table);
NameEntry memoryFetch(NameTable& table, std::int16_t position);
EntryView memoryView(NameTable& table, std::int16_t position);
// The views of positions from to from + count - 1, as memoryView gives them.
void memoryViewStretch(NameTable& table, std::int16_t from, std::int16_t count, EntryView* out);
// The new text of position p, the walks' word bounds widened for it.
void memoryRename(NameTable& table, std::int16_t position, std::string_view text);
void memoryStoreLinks(NameTable& table, std::int16_t position, std::int16_t leftLink,
                      std::int16_t rightLink);
void memoryStoreStretchLinks(NameTable& table, std::int16_t from, std::int16_t count,
                             const std::int16_t* left, const std::int16_t* right);
void memoryStoreEntry(NameTable& table, std::int16_t position, const NameEntry& entry);

void workFilePrepare(NameTable& table);
// Name k from its 17-byte name field in NAME2.DAT, capitalised under the
// table's mode; true when that changed its text.
bool workFileStoreLoaded(NameTable& table, std::int16_t k, const std::uint8_t* field);
void workFileAlphabetize(NameTable& table);
NameEntry workFileFetch(NameTable& table, std::int16_t position);
EntryView workFileView(NameTable& table, std::int16_t position);
void workFileMakeFirstBytes(NameTable& table);
// The new text of position p, the walks' word bounds widened for it.
void workFileRename(NameTable& table, std::int16_t position, std::string_view text);
void workFileStoreLinks(NameTable& table, std::int16_t position, std::int16_t leftLink,
                        std::int16_t rightLink);
void workFileStoreEntry(NameTable& table, std::int16_t position, const NameEntry& entry);
// Whether work records from to from + count - 1 are at hand: in the
// read-only table's memory or in the work file's window.
bool workFileRecordsAtHand(const NameTable& table, std::int16_t from, std::int16_t count);
// Those records side by side, valid until the next operation on the table:
// where they lie when at hand; otherwise, with `room` given (for `count`
// records), read into it beside the window, which stays where it is;
// without, brought into the window. One operation on the file.
const std::uint8_t* workFileRecordStretch(NameTable& table, std::int16_t from, std::int16_t count,
                                          std::uint8_t* room);
void workFileViewStretch(NameTable& table, std::int16_t from, std::int16_t count, EntryView* out);
void workFileStoreStretchLinks(NameTable& table, std::int16_t from, std::int16_t count,
                               const std::int16_t* left, const std::int16_t* right);
