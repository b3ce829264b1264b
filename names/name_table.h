// The NameTable: every name with its text, NameNumber, ReferenceCount and
// tree links. mender-mem holds it in parallel arrays in memory; mender-disk
// in the work file NAME2.NEW with only the counts in memory. This module is
// the one place where the two storages differ; the rest of the system reaches
// the entries through the routines below.
//
// A name's NameNumber is k for record k + 1 of NAME2.DAT (1 to nameCount; 0
// names no name) and stays with it through the run. Its ReferenceCount is
// how many name-reference slots of live individuals and marriages hold that
// number; a negative count marks, during and right after the review, a name
// that was deleted or merged into another (acted on).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "datafiles/data_files.h"
#include "names/capitalize.h"
#include "names/name_order.h"
#include "names/program_constants.h"
#include "names/walk_bounds.h"
#include "platform/files.h"

// What a table is made for: a run, or a look at the database that changes
// nothing (NAME2.DAT opened for reading only; mender-disk keeps its work
// records in memory instead of in NAME2.NEW, in the same order).
enum class TableUse { run, readOnly };

// A name of the memory storage in a slot of fixed size: its bytes, NUL bytes
// after them, and its length in the last byte; the sort reads its key from
// the slot as it lies. A name holds at most 17 bytes (a typed text fewer), so
// the room of 23 is never short.
struct StoredName {
  std::uint8_t bytes[24];
};
constexpr std::size_t kStoredNameRoom = sizeof(StoredName::bytes) - 1;

// mender-mem's storage: parallel arrays indexed by table position 1 to size.
struct MemoryStorage {
  std::vector<StoredName> names;
  std::vector<std::int16_t> oldNumbers;
  std::vector<std::int16_t> leftLinks;
  std::vector<std::int16_t> rightLinks;
  // The names stand as the last sort left them: no position has been given
  // a text since.
  bool namesInOrder = false;
};

// Where mender-disk's work records are held: in the work file NAME2.NEW for
// a run, in memory for a read-only table.
enum class WorkRecordsHeld { inFile, inMemory };

// mender-disk's storage: its 23-byte work records in table order, in
// NAME2.NEW (kept open for the run) or in memory.
struct WorkFileStorage {
  WorkRecordsHeld held = WorkRecordsHeld::inFile;
  FileHandle file;
  std::vector<std::uint8_t> records;
};

struct NameTable {
  const ProgramConstants* program = nullptr;
  TableUse use = TableUse::run;
  const DataFolder* folder = nullptr;  // the DataDirectory, settled
  std::int16_t size = 0;               // nameCount
  // The capitalisation the names were loaded under, and how many of them it
  // gave a text other than the stored one (trailing blanks and padding
  // aside).
  CapitalsMode capitals = CapitalsMode::uniform;
  std::int32_t recapitalised = 0;
  HeaderRecord header{};  // nameHeader, written unchanged into the new file
  // ReferenceCounts: by table position in memory, by NameNumber in the work
  // file; element 0 unused.
  std::vector<std::int32_t> counts;
  // Each name's first byte in capitals (0 for the empty name), by table
  // position, for the walks to pass names by: kept in step with `names` in
  // memory; in the work file made by the first walk after the sort and kept
  // in step with every work record written from then on.
  std::vector<std::uint8_t> firstBytes;
  // Each name's second byte in capitals (0 for a name shorter than two
  // bytes), kept with `firstBytes`: a walk passes the names whose first two
  // bytes differ from the text's on these two arrays alone.
  std::vector<std::uint8_t> secondBytes;
  // The bounds of the lead keys of each block of positions, for the walks to
  // pass whole blocks by: made by the first walk after the sort, widened by
  // every change in place since.
  LeadKeyBounds leadKeyBounds;
  // The storage of the program's kind (program->table); the other stays
  // empty.
  MemoryStorage memory;
  WorkFileStorage workFile;
  // Each position renameEntry gave a new text, with the text it had before
  // the first: what the run changed in place, without a copy of every name.
  std::vector<std::pair<std::int16_t, std::string>> textsBeforeRenames;
  // By position, whether `textsBeforeRenames` holds it (sized at the first
  // rename).
  std::vector<bool> renamedPositions;
};

// One entry as the review, the links and the writing see it.
struct NameEntry {
  std::string name;
  std::int16_t number;
  std::int32_t count;
  std::int16_t leftLink;
  std::int16_t rightLink;
};

// One entry seen where it lies: `name` points into the memory array
// (mender-mem) or into the work file's window (mender-disk) and stays valid
// until the next call on the table.
struct EntryView {
  std::string_view name;
  std::int16_t number;
  std::int32_t count;
  std::int16_t leftLink;
  std::int16_t rightLink;
};

// Where a walk over the names stopped: the position and how the text
// compared with its name (compareNames), or position 0 when the walk passed
// every name it was given. At a name equal to the text, also its
// NameNumber, as viewEntry gives it, read with the name.
struct NameWalkStop {
  std::int16_t position;
  int order;
  std::int16_t number = 0;
};

// Reads NAME2.DAT: its header (nameHeader, nameCount) and every name,
// capitalised under `capitals`, as entry k = name k with count 0 and no
// links, with the gauge running; counts the names recapitalised.
// mender-disk writes the entries to a new NAME2.NEW. A missing file ends the
// run with "File not found", a short one with "Input past end of file".
void loadNameTable(NameTable& table, const ProgramConstants& program, const DataFolder& folder,
                   CapitalsMode capitals, TableUse use = TableUse::run);

// Adds one reference to name `number` (1 to size); only while the table is
// in its loading order.
inline void addReference(NameTable& table, std::int16_t number) {
  ++table.counts[static_cast<std::size_t>(number)];
}

// Sorts the table alphabetically, letter case ignored (mender-disk: in chunks
// of 1000 merged through NAME2.XXX and NAME2.XXY, with the gauge).
void alphabetizeNames(NameTable& table);

// Whether sorting the table and building its tree links read or write
// files: the work file's do, the arrays in memory do not.
bool orderingUsesFiles(const NameTable& table);

// The entry at table position p (1 to size). mender-disk reads its work record.
NameEntry fetchEntry(NameTable& table, std::int16_t position);

// The entry at position p without copying its name; mender-disk reads the
// same work record as fetchEntry does.
EntryView viewEntry(NameTable& table, std::int16_t position);

// The entries at positions from to from + count - 1 (count at most
// kEntryStretch) into `out`, each as viewEntry sees it, all valid until the
// next call on the table: for passes over the whole table.
constexpr std::int16_t kEntryStretch = 256;
void viewEntries(NameTable& table, std::int16_t from, std::int16_t count, EntryView* out);

// Stores the links left[i] and right[i] of each position from + i, i below
// count (at most kEntryStretch), as storeEntryLinks stores them one by one.
void storeStretchLinks(NameTable& table, std::int16_t from, std::int16_t count,
                       const std::int16_t* left, const std::int16_t* right);

// Compares `text` with the names from position `from` to `to`, one by one
// in that direction, comparing them where they lie, and stops at the first
// name `text` does not sort after (walking forward, `to` >= `from`) or
// before (walking backward).
NameWalkStop walkNames(NameTable& table, std::string_view text, std::int16_t from, std::int16_t to);

// Gives position p the new text (a change in place; mender-disk writes the
// work record again with both links 0).
void renameEntry(NameTable& table, std::int16_t position, std::string_view text);

// How many positions renameEntry has left with a text other than the one
// they had before it.
std::int32_t renamedEntryCount(NameTable& table);

// The ChangeRecord source naming position p: the position itself in
// mender-mem, the entry's NameNumber in mender-disk.
std::int16_t changeSourceOf(NameTable& table, std::int16_t position);

// Turns the sign of the ReferenceCount of the entry at position p.
void markActedOn(NameTable& table, std::int16_t position);

// The NameNumber a ChangeRecord source names.
std::int16_t nameNumberOfSource(NameTable& table, std::int16_t source);

// Turns the sign of the count a ChangeRecord source names back and returns it.
std::int32_t turnBackCount(NameTable& table, std::int16_t source);

// Stores the links of position p (mender-disk writes its work record).
void storeEntryLinks(NameTable& table, std::int16_t position, std::int16_t leftLink,
                     std::int16_t rightLink);

// Closes the work file, if any.
void closeNameTable(NameTable& table);
