// Loading the NameTable and the routines that reach its entries, for either
// storage; see name_table.h.
#include "names/name_table.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "datafiles/codec.h"
#include "names/name_order.h"
#include "names/name_table_storage.h"
#include "names/walk_bounds.h"
#include "platform/ascii.h"
#include "platform/run_end.h"
#include "textui/gauge.h"

namespace {
bool inMemory(const NameTable& table) {
  return table.program->table == TableKind::memory;
}

// mender-disk's work records of a stretch of whole blocks of positions, for
// a walk.
constexpr std::int32_t kBesideBlocks = 4;
struct WalkRecords {
  std::int32_t from = 0;   // the first position they hold
  std::int32_t count = 0;  // how many
  const std::uint8_t* bytes = nullptr;
  // A walk that compares names far from the page looks at them beside the
  // work file's window, which stays at the page the review shows, a few
  // blocks at a time; a walk that needs more than that moves the window.
  std::uint8_t room[kBesideBlocks * kLeadKeyBlock * kWorkNameRecordLength];
  int readBeside = 0;  // stretches read into `room` so far
};
constexpr int kMostReadsBeside = 3;

// The positions of block `block` of the table: `count` of them from `from`
// (position 0 holds no name).
struct BlockPositions {
  std::int16_t from;
  std::int16_t count;
};

BlockPositions positionsOfBlock(const NameTable& table, std::int32_t block) {
  const std::int32_t from = std::max(1, block * kLeadKeyBlock);
  const std::int32_t last =
      std::min<std::int32_t>(table.size, block * kLeadKeyBlock + kLeadKeyBlock - 1);
  return {static_cast<std::int16_t>(from), static_cast<std::int16_t>(last - from + 1)};
}

// Takes into `records` the records of the block of position j when they
// are at hand, otherwise those of a stretch of blocks from it on in the
// walk's direction.
void takeWalkRecords(NameTable& table, std::int32_t j, bool forward, WalkRecords& records) {
  const std::int32_t block = j / kLeadKeyBlock;
  const auto [from, count] = positionsOfBlock(table, block);
  if (records.readBeside == kMostReadsBeside || workFileRecordsAtHand(table, from, count)) {
    records.from = from;
    records.count = count;
    records.bytes = workFileRecordStretch(table, from, count, nullptr);
  } else {
    const std::int32_t first = forward ? block : std::max(0, block - kBesideBlocks + 1);
    records.from = std::max(1, first * kLeadKeyBlock);
    records.count =
        std::min<std::int32_t>(table.size, (first + kBesideBlocks) * kLeadKeyBlock - 1) -
        records.from + 1;
    records.bytes = workFileRecordStretch(table, static_cast<std::int16_t>(records.from),
                                          static_cast<std::int16_t>(records.count), records.room);
    ++records.readBeside;
  }
}

// The record of position j, and after it those of the rest of its block,
// taken unless they are there.
inline const std::uint8_t* walkRecord(NameTable& table, std::int32_t j, bool forward,
                                      WalkRecords& records) {
  if (j < records.from || j >= records.from + records.count)
    takeWalkRecords(table, j, forward, records);
  return records.bytes + static_cast<std::size_t>(j - records.from) * kWorkNameRecordLength;
}

}  // namespace

void loadNameTable(NameTable& table, const ProgramConstants& program, std::string_view directory,
                   TableUse use) {
  closeNameTable(table);
  table = NameTable{};
  table.program = &program;
  table.use = use;
  table.directory = directory;
  FileHandle names;
  openFile(names, dataPath(directory, fileNames::names), kNameRecordLength,
           use == TableUse::readOnly ? OpenMode::readOnly : OpenMode::existing);
  readBytes(names, 0, kHeaderBytes, table.header.bytes);
  table.header.count = headerCountOf(table.header.bytes, fileNames::names);
  // Names past the count would be lost with the rewritten file: a count
  // too small is refused. A part of a record at the end is no name.
  std::int64_t whole = fileLength(names) / kNameRecordLength - 1;
  if (whole > table.header.count)
    failRun(
        std::string(fileNames::names) + " holds more names than its header counts",
        std::to_string(whole) + " names, the header counts " + std::to_string(table.header.count));
  table.size = table.header.count;
  table.counts.assign(static_cast<std::size_t>(table.size) + 1, 0);
  if (inMemory(table))
    memoryPrepare(table);
  else
    workFilePrepare(table);
  gaugeBegin();
  for (std::int32_t k = 1; k <= table.size; ++k) {
    gaugeStep(k, table.size);
    const std::uint8_t* record =
        viewBytes(names, static_cast<std::int64_t>(k) * kNameRecordLength, kNameRecordLength);
    // Each storage capitalises the name straight from its field.
    const std::uint8_t* field = record + kNameRecordNameOffset;
    if (inMemory(table))
      memoryStoreLoaded(table, static_cast<std::int16_t>(k), field);
    else
      workFileStoreLoaded(table, static_cast<std::int16_t>(k), field);
  }
  closeFile(names);
}

bool orderingUsesFiles(const NameTable& table) {
  return !inMemory(table);
}

void alphabetizeNames(NameTable& table) {
  table.leadKeyBounds = LeadKeyBounds{};
  if (inMemory(table))
    memoryAlphabetize(table);
  else
    workFileAlphabetize(table);
}

NameEntry fetchEntry(NameTable& table, std::int16_t position) {
  return inMemory(table) ? memoryFetch(table, position) : workFileFetch(table, position);
}

EntryView viewEntry(NameTable& table, std::int16_t position) {
  return inMemory(table) ? memoryView(table, position) : workFileView(table, position);
}

void viewEntries(NameTable& table, std::int16_t from, std::int16_t count, EntryView* out) {
  if (inMemory(table))
    memoryViewStretch(table, from, count, out);
  else
    workFileViewStretch(table, from, count, out);
}

void storeStretchLinks(NameTable& table, std::int16_t from, std::int16_t count,
                       const std::int16_t* left, const std::int16_t* right) {
  if (!inMemory(table)) return workFileStoreStretchLinks(table, from, count, left, right);
  for (std::int16_t i = 0; i < count; ++i)
    memoryStoreLinks(table, static_cast<std::int16_t>(from + i), left[i], right[i]);
}

namespace {

// How a walk compares the text with the names it does not pass on their
// lead bytes: in mender-mem's slots, in mender-disk's records' name
// fields, or, for a text neither can take, through the entries' views.
enum class WalkWay { slots, fields, views };

// What a walk from `from` to `to` knows of its text.
struct WalkText {
  std::string_view text;
  FoldedText folded;  // for the slots and the fields
  bool byLeadBytes;   // the text is not empty: names are passed on their first two bytes
  std::uint8_t first, second;
};

// walkNames the given way, the table's side arrays and bounds made.
template <WalkWay way>
NameWalkStop walkTheWay(NameTable& table, const WalkText& t, std::int32_t from, std::int32_t to) {
  const std::uint8_t* firsts = table.firstBytes.data();
  const std::uint8_t* seconds = table.secondBytes.data();
  const bool forward = to >= from;
  const StoredName* slots = table.names.data();
  LeadKeyBounds& bounds = table.leadKeyBounds;
  WalkRecords records;
  for (std::int32_t j = from;; j += forward ? 1 : -1) {
    // Inside a run of names that share the text's two bytes the side arrays
    // need not be searched.
    if (t.byLeadBytes && (firsts[j] != t.first || seconds[j] != t.second)) {
      j = firstUnpassedByLeadBytes(firsts, seconds, bounds, j, to, t.first, t.second, forward);
      if (j == 0) return NameWalkStop{0, 0};
      if (firsts[j] != t.first || seconds[j] != t.second)
        return NameWalkStop{static_cast<std::int16_t>(j), forward ? -1 : 1};
    }
    if constexpr (way != WalkWay::views) {
      // A block whose names' first eight bytes all sort below the text's
      // (forward) or above them (backward) is passed whole.
      const std::int32_t block = j / kLeadKeyBlock;
      if (!firstWordBoundsMade(bounds, static_cast<std::size_t>(block))) {
        if constexpr (way == WalkWay::slots) {
          makeFirstWordBounds(slots->bytes, block, table.size, bounds);
        } else {
          const BlockPositions positions = positionsOfBlock(table, block);
          makeFieldWordBounds(walkRecord(table, positions.from, forward, records),
                              kWorkNameRecordLength, positions.count, block, bounds);
        }
      }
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
    const auto at = static_cast<std::int16_t>(j);
    int order;
    std::int16_t number;  // the name's, when it is equal
    if constexpr (way == WalkWay::slots) {
      order = compareFoldedWithSlot(t.folded, slots[at].bytes);
      number = table.oldNumbers[static_cast<std::size_t>(at)];
    } else if constexpr (way == WalkWay::fields) {
      // The number from the record the walk holds, where the window need
      // not move to it.
      const std::uint8_t* record = walkRecord(table, j, forward, records);
      order = compareFoldedWithField(t.folded, record);
      number = decodeInt16(record + kWorkNameNumberOffset);
    } else {
      const EntryView entry = viewEntry(table, at);
      // A name compared here shares the text's first byte: the rest decide.
      order = t.byLeadBytes ? compareNames(t.text.substr(1), entry.name.substr(1))
                            : compareNames(t.text, entry.name);
      number = entry.number;
    }
    if (forward ? order <= 0 : order >= 0)
      return NameWalkStop{at, order, order == 0 ? number : std::int16_t{0}};
    if (j == to) return NameWalkStop{0, 0};
  }
}

}  // namespace

NameWalkStop walkNames(NameTable& table, std::string_view text, std::int16_t from,
                       std::int16_t to) {
  // The memory storage keeps its first bytes from the start; the work file
  // has them made by the first walk after the sort.
  if (!inMemory(table) && table.firstBytes.empty()) workFileMakeFirstBytes(table);
  if (table.leadKeyBounds.lowest.size() != static_cast<std::size_t>(table.size / kLeadKeyBlock) + 1)
    makeLeadKeyBounds(table.firstBytes.data(), table.secondBytes.data(), table.size,
                      table.leadKeyBounds);
  // A text that is not empty compares with a name whose first two bytes in
  // capitals differ from its own as those bytes do (a byte a name or the
  // text does not have counted as 0, below every byte): those names are
  // passed, or the walk stopped at them, on the side arrays alone; the
  // others are compared where they lie.
  WalkText t;
  t.text = text;
  t.byLeadBytes = !text.empty();
  t.first = static_cast<std::uint8_t>(t.byLeadBytes ? asciiUpper(text[0]) : 0);
  t.second = static_cast<std::uint8_t>(text.size() >= 2 ? asciiUpper(text[1]) : 0);
  // The names are compared where they lie, word by word: mender-mem's in
  // their slots, mender-disk's in their records' name fields, read a block
  // of records at a time.
  static_assert(kNameFieldLength == 17 && kWorkNameFields[workNameField::name].offset == 0);
  static_assert(sizeof(StoredName) == 24);
  const bool inSlots = inMemory(table) && foldText(text, t.folded);
  const bool inFields = !inMemory(table) && fitsNameField(text) && foldText(text, t.folded);
  LeadKeyBounds& bounds = table.leadKeyBounds;
  if ((inSlots || inFields) && bounds.lowestWords.size() != bounds.lowest.size())
    prepareFirstWordBounds(table.size, bounds);
  if (inSlots) return walkTheWay<WalkWay::slots>(table, t, from, to);
  if (inFields) return walkTheWay<WalkWay::fields>(table, t, from, to);
  return walkTheWay<WalkWay::views>(table, t, from, to);
}

void renameEntry(NameTable& table, std::int16_t position, std::string_view text) {
  std::vector<bool>& renamed = table.renamedPositions;
  if (renamed.empty()) renamed.assign(static_cast<std::size_t>(table.size) + 1, false);
  if (!renamed[static_cast<std::size_t>(position)]) {
    renamed[static_cast<std::size_t>(position)] = true;
    table.textsBeforeRenames.emplace_back(position, std::string(viewEntry(table, position).name));
  }
  if (inMemory(table))
    memoryRename(table, position, text);
  else
    workFileRename(table, position, text);
  // The walks' bounds take the name's first two bytes, once they are made.
  if (!table.firstBytes.empty())
    widenLeadKeyBounds(table.leadKeyBounds, position, table.firstBytes[position],
                       table.secondBytes[position]);
  if (inMemory(table)) {
    widenFirstWordBounds(table.leadKeyBounds, position,
                         table.names[static_cast<std::size_t>(position)].bytes);
  } else {
    // The record's name field as it now stands.
    std::uint8_t field[kNameFieldLength] = {};
    std::memcpy(field, text.data(), std::min<std::size_t>(text.size(), kNameFieldLength));
    widenFirstWordBoundsByWord(table.leadKeyBounds, position, nameWordOfField(field));
  }
}

std::int32_t renamedEntryCount(NameTable& table) {
  std::int32_t count = 0;
  for (const auto& [position, text] : table.textsBeforeRenames)
    if (viewEntry(table, position).name != text) ++count;
  return count;
}

std::int16_t changeSourceOf(NameTable& table, std::int16_t position) {
  return inMemory(table) ? position : viewEntry(table, position).number;
}

void turnCountSign(NameTable& table, std::int16_t position) {
  std::int32_t& count =
      table.counts[inMemory(table) ? position : viewEntry(table, position).number];
  count = -count;
}

std::int16_t nameNumberOfSource(NameTable& table, std::int16_t source) {
  return inMemory(table) ? table.oldNumbers[source] : source;
}

std::int32_t turnBackCount(NameTable& table, std::int16_t source) {
  std::int32_t& count = table.counts[source];
  count = -count;
  return count;
}

void storeEntryLinks(NameTable& table, std::int16_t position, std::int16_t leftLink,
                     std::int16_t rightLink) {
  if (inMemory(table))
    memoryStoreLinks(table, position, leftLink, rightLink);
  else
    workFileStoreLinks(table, position, leftLink, rightLink);
}

void closeNameTable(NameTable& table) {
  closeFile(table.workFile);
}

void makeSortedNameTable(NameTable& table, const ProgramConstants& program,
                         std::string_view directory, const std::vector<NameEntry>& entries) {
  closeNameTable(table);
  table = NameTable{};
  table.program = &program;
  table.directory = directory;
  table.size = static_cast<std::int16_t>(entries.size());
  table.counts.assign(entries.size() + 1, 0);
  if (inMemory(table))
    memoryPrepare(table);
  else
    workFilePrepare(table);
  for (std::size_t p = 1; p <= entries.size(); ++p) {
    auto position = static_cast<std::int16_t>(p);
    if (inMemory(table))
      memoryStoreEntry(table, position, entries[p - 1]);
    else
      workFileStoreEntry(table, position, entries[p - 1]);
  }
}
