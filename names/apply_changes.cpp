// The change application in one pass over INDIV2.DAT and one over MARR2.DAT.
//
// Applying change records 1 to K to one record depends only on that record
// and on how many references each change record had replaced in the records
// before it. So the records are walked once, in file order, and on each record
// the change records are applied in their order, each while it is still
// active: while its found has not reached its expected at the moment the
// record is reached (found carried from the individuals into the marriages).
// Only the change records whose old NameNumber the record holds, or comes to
// hold, are looked at. The result is that of applyChangesLiteral, byte for
// byte, and the screen ends as that routine's last pass leaves it.
//
// A file with changed records is not changed in place: from the block of
// records that holds its first changed record on, the walk writes its new
// version beside it a block at a time (INDIV2.TMP, MARR2.TMP), the records
// before that copied whole and the rest after its walk, when the system is
// asked to start writing it to disk; once both new versions are on disk, each
// is renamed over its file, before the walk returns or, when the caller asks,
// later: the run leaves them beside their files until the new name file is
// made too, and puts all of them in place in one commit. So every file is,
// whatever happens, its old version or its new one. A stop signal during the
// walk, or while the new versions wait, is acted on after the record at hand:
// the new versions are dropped and nothing is changed.
#include "names/apply_changes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <numeric>
#include <utility>
#include <vector>

#include "datafiles/codec.h"
#include "datafiles/individual_record.h"
#include "datafiles/marriage_record.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/palette.h"
#include "platform/run_end.h"
#include "platform/signals.h"
#include "platform/terminal.h"
#include "textui/change_pass.h"
#include "textui/gauge.h"

namespace {

// One change record as the walk meets it.
struct ChangeState {
  std::int32_t record;  // its place in the change list, from 0
  std::int32_t expected;
  std::int32_t found;
  std::int32_t pending;  // slots of the record at hand it has changed
  std::uint16_t oldBits;
  std::uint16_t newBits;
};

bool isActive(const ChangeState& c) {
  return c.found != c.expected;
}

std::uint16_t bitsOf(std::int16_t value) {
  return static_cast<std::uint16_t>(value);
}

// The change records by old NameNumber, for looking them up slot by slot:
// the change records in order of old number's bits and then of place in the
// list, so that those of one value lie together in their order. Whether a
// value is acted on is a byte a value, the table every slot is looked up in
// (one load, no shift). The values acted on are numbered in rising order by
// a 64 Ki-bit map of them, small enough to stay in the nearest cache: the
// bits set in the words before the value's and in its word below it. That
// number says where their change records begin and end.
struct ChangeIndex {
  // By the value's bits: 1 when a change record acts on it.
  std::unique_ptr<std::uint8_t[]> actedOn;
  // The same as bits: v is bit v % 64 of word v / 64.
  std::array<std::uint64_t, 1024> actedOnBits{};
  // The bits set in the words before each.
  std::array<std::uint16_t, 1024> before{};
  // By an acted-on value's number: where its change records begin; one more
  // ends the last.
  std::vector<std::uint32_t> groups;
  std::vector<ChangeState> changes;  // in that order
  std::uint32_t last = 0;            // where the last change record of the list lies
};

bool isActedOn(const ChangeIndex& index, std::uint16_t value) {
  return index.actedOn[value] != 0;
}

// The number of a value acted on among those acted on, from 0.
std::size_t actedOnNumber(const ChangeIndex& index, std::uint16_t value) {
  const std::uint64_t below =
      index.actedOnBits[value >> 6] & ((std::uint64_t{1} << (value & 63)) - 1);
  return index.before[value >> 6] + static_cast<std::size_t>(std::popcount(below));
}

void indexChanges(ChangeIndex& index, std::vector<ChangeState> changes) {
  std::stable_sort(changes.begin(), changes.end(), [](const ChangeState& a, const ChangeState& b) {
    return a.oldBits < b.oldBits;
  });
  index.actedOn.reset(new std::uint8_t[65536]());
  index.groups.reserve(changes.size() + 1);
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const std::uint16_t value = changes[i].oldBits;
    if (i == 0 || value != changes[i - 1].oldBits) {
      index.actedOn[value] = 1;
      index.actedOnBits[value >> 6] |= std::uint64_t{1} << (value & 63);
      index.groups.push_back(static_cast<std::uint32_t>(i));
    }
    if (static_cast<std::size_t>(changes[i].record) + 1 == changes.size())
      index.last = static_cast<std::uint32_t>(i);
  }
  index.groups.push_back(static_cast<std::uint32_t>(changes.size()));
  std::uint32_t set = 0;
  for (std::size_t w = 0; w < index.actedOnBits.size(); ++w) {
    index.before[w] = static_cast<std::uint16_t>(set);
    set += static_cast<std::uint32_t>(std::popcount(index.actedOnBits[w]));
  }
  index.changes = std::move(changes);
}

struct Pass {
  ChangeIndex index;
  std::int32_t active = 0;             // change records whose found has not met expected
  std::vector<std::uint32_t> touched;  // where the change records the record at hand met lie
};

// Applies the change records to the slots of one record in place; returns
// how many slots were written (`written`, 0 when the record is unchanged) and
// how many of them hold another value than before (`differing`).
struct RecordChanges {
  int written = 0;
  int differing = 0;
};

// The slots of a record that hold a value some change record acts on, as
// bits (slot s, bit s): each slot looked at on its own, so that the slots are
// read and looked up side by side. Only these slots are read again.
template <const auto& offsets, std::size_t... s>
std::uint32_t slotsActedOnOf(const ChangeIndex& index, const std::uint8_t* record,
                             std::index_sequence<s...>) {
  static_assert(sizeof...(s) <= 32);
  const std::uint8_t* table = index.actedOn.get();
  std::uint32_t slots = 0;
  ((slots |= static_cast<std::uint32_t>(table[bitsOf(decodeInt16(record + offsets[s]))]) << s),
   ...);
  return slots;
}

// Where the first change record of `value` (one acted on) after `after` in
// the list lies that is still active, or nowhere (false). A value's change
// records are few (one or two as a rule), so they are looked through in turn.
inline bool nextActiveChange(const ChangeIndex& index, std::uint16_t value, std::int32_t after,
                             std::uint32_t& at) {
  const std::size_t number = actedOnNumber(index, value);
  const std::uint32_t end = index.groups[number + 1];
  const ChangeState* changes = index.changes.data();
  for (std::uint32_t i = index.groups[number]; i < end; ++i)
    if (changes[i].record > after && isActive(changes[i])) {
      at = i;
      return true;
    }
  return false;
}

// Applying change records 1 to K to a record in their order, each one that is
// active replacing every slot that holds its old number, comes to this: the
// change records active as the record is reached stay so until it is done (a
// change record's found moves only when it is applied, and it is applied once
// a record), so each slot goes its own way, taking from its value the first
// active change record after the one it took last, until none is left. The
// found of each change record grows by the slots it took once the record is
// done.
template <const auto& offsets>
RecordChanges applyToRecord(Pass& pass, std::uint8_t* record) {
  constexpr std::size_t Slots = offsets.size();
  const std::uint32_t slotsActedOn =
      slotsActedOnOf<offsets>(pass.index, record, std::make_index_sequence<Slots>{});
  RecordChanges changes;
  if (slotsActedOn == 0) return changes;
  ChangeState* states = pass.index.changes.data();
  for (std::uint32_t left = slotsActedOn; left != 0; left &= left - 1) {
    const std::size_t s = static_cast<std::size_t>(std::countr_zero(left));
    const std::uint16_t before = bitsOf(decodeInt16(record + offsets[s]));
    std::uint16_t value = before;
    std::int32_t done = -1;  // the last change record this slot took
    int taken = 0;
    std::uint32_t at = 0;
    while (isActedOn(pass.index, value) && nextActiveChange(pass.index, value, done, at)) {
      ChangeState& c = states[at];
      if (c.pending++ == 0) pass.touched.push_back(at);
      value = c.newBits;
      done = c.record;
      ++taken;
    }
    if (taken == 0) continue;
    changes.written += taken;
    encodeInt16(static_cast<std::int16_t>(value), record + offsets[s]);
    if (value != before) ++changes.differing;
  }
  for (std::uint32_t at : pass.touched) {
    ChangeState& c = states[at];
    c.found += c.pending;
    c.pending = 0;
    if (!isActive(c)) --pass.active;
  }
  pass.touched.clear();
  return changes;
}

// Where the literal routine's marriage pass of the last change record ended:
// the step its gauge showed last (0 for none).
struct LastPass {
  std::int32_t stopStep = 0;
  bool stopped = false;  // it ended at stopStep because found met expected;
                         // otherwise it ran through every marriage
};

void noteLastPass(const Pass& pass, LastPass& last, std::int32_t marriage) {
  if (pass.index.changes.empty() || last.stopped) return;
  if (!isActive(pass.index.changes[pass.index.last])) {
    last.stopStep = marriage;
    last.stopped = true;
  }
}

// The records of a database file as the walk reads them: a block at a time
// into memory, where the changes are made, and a block at a time into the
// new version, which is made at the first block holding a changed record,
// the records before that block copied.
struct RecordBlock {
  std::unique_ptr<std::uint8_t[]>& room;  // for a block of either file, shared by the two walks
  std::uint8_t* bytes = nullptr;          // the room, once the walk has begun
  std::int32_t first = 0;                 // the record number of bytes[0]
  std::int32_t held = 0;                  // how many records are read
  std::int32_t walked = 0;                // how many of them the walk has passed
  bool changed = false;                   // one of those was changed
  std::int64_t fileEnd = 0;               // the length of the database file
};

// The records of a block: whole records that fill whole pages of the file
// and come to at least 256 KiB. Blocks end where the file's pages do, so that
// every write into the new version after its first starts and ends on page
// boundaries: the system then takes it in large pieces of its cache, which
// costs less to fill and to flush than pages met part-way.
constexpr std::int32_t blockRecords(int recordLength) {
  constexpr int kPage = 4096;
  const int unit = kPage / std::gcd(recordLength, kPage);  // records in a whole number of pages
  const int unitBytes = unit * recordLength;
  return unit * ((256 * 1024 + unitBytes - 1) / unitBytes);
}

// The room for a block of either file, made at the first block read (and
// read into before it is looked at): the marriages' walk begins after the
// individuals' is done, and memory used once more costs no new pages.
constexpr std::size_t kBlockRoom = std::max(
    static_cast<std::size_t>(blockRecords(kIndividualRecordLength)) * kIndividualRecordLength,
    static_cast<std::size_t>(blockRecords(kMarriageRecordLength)) * kMarriageRecordLength);

// Writes the records the walk has passed in `block` into the new version.
void carryBlock(RecordBlock& block, DataFileReplacement& r, FileHandle& old,
                const DataFolder& folder) {
  if (block.walked == 0) return;
  const std::int64_t from = static_cast<std::int64_t>(block.first - 1) * r.recordLength;
  const std::size_t count = static_cast<std::size_t>(block.walked) * r.recordLength;
  block.walked = 0;
  if (!isOpen(r.file)) {
    if (!block.changed) return;
    openFileIn(r.file, folder, r.workName, r.recordLength, OpenMode::createEmpty);
    r.made = true;
    takeModeAndOwner(r.file, folder, r.name);
    takeExtendedAttributes(r.file, folder, r.name);
    copyBytes(old, r.file, 0, from);
  }
  writeBytes(r.file, from, count, block.bytes);
  r.written = from + static_cast<std::int64_t>(count);
}

// Moves the block on to record `recordNumber` (the walk's next, at most
// `lastRecord`); the block before goes into the new version first. A block
// is cut to the whole records the file holds, so that a short file fails at
// the record that is missing, as reading it alone would.
[[gnu::noinline]] void fillBlock(RecordBlock& block, DataFileReplacement& r, FileHandle& old,
                                 const DataFolder& folder, std::int32_t recordNumber,
                                 std::int32_t lastRecord) {
  carryBlock(block, r, old, folder);
  block.changed = false;
  if (!block.bytes) {
    if (!block.room) block.room.reset(new std::uint8_t[kBlockRoom]);
    block.bytes = block.room.get();
    block.fileEnd = fileLength(old);
  }
  const std::int64_t offset = static_cast<std::int64_t>(recordNumber - 1) * r.recordLength;
  std::int64_t whole = (block.fileEnd - offset) / r.recordLength;
  whole = std::min<std::int64_t>(whole, lastRecord - recordNumber + 1);
  const std::int32_t perBlock = blockRecords(r.recordLength);
  whole = std::min<std::int64_t>(whole, perBlock - (recordNumber - 1) % perBlock);
  block.first = recordNumber;
  block.held = static_cast<std::int32_t>(std::max<std::int64_t>(whole, 1));
  if (whole < 1)
    readRecord(old, recordNumber, block.bytes);
  else
    readBytesPastWindow(old, offset, static_cast<std::size_t>(block.held) * r.recordLength,
                        block.bytes);
}

// Record `recordNumber` (the walk's next, at most `lastRecord`) where the
// block holds it, the block moved on first when it does not.
std::uint8_t* walkedRecord(RecordBlock& block, DataFileReplacement& r, FileHandle& old,
                           const DataFolder& folder, std::int32_t recordNumber,
                           std::int32_t lastRecord) {
  if (recordNumber >= block.first + block.held)
    fillBlock(block, r, old, folder, recordNumber, lastRecord);
  ++block.walked;
  return block.bytes + static_cast<std::size_t>(recordNumber - block.first) * r.recordLength;
}

// Carries the last block and copies what the walk did not reach; the new
// version starts on its way to the disk while the run goes on.
void completeReplacement(RecordBlock& block, DataFileReplacement& r, FileHandle& old,
                         const DataFolder& folder) {
  carryBlock(block, r, old, folder);
  if (!isOpen(r.file)) return;
  copyBytes(old, r.file, r.written, fileLength(old) - r.written);
  startWriteBack(r.file);
}

// Waits until the complete new version is on disk, and closes it.
void flushReplacement(DataFileReplacement& r) {
  if (!isOpen(r.file)) return;
  flushFile(r.file);
  closeFile(r.file);
}

// Renames the complete new version over the database file; with `durable`
// the folder is flushed after, which makes this rename and any made before
// it durable.
void putInPlace(DataFileReplacement& r, FileHandle& old, const DataFolder& folder, bool durable) {
  if (!r.made) return;
  closeFile(old);
  renameFile(folder, r.workName, r.name, durable);
}

// After a stop signal in the walk: the new versions go, the files stay old.
[[noreturn]] void stopUnchanged(DataFileReplacement* replacements, const DataFolder& folder) {
  for (int k = 0; k < 2; ++k) {
    if (!replacements[k].made) continue;
    closeFile(replacements[k].file);
    deleteFile(folder, replacements[k].workName);
  }
  failRun("Stopped by a signal: no file was changed");
}

// Draws what the literal routine's last marriage pass leaves on the screen.
void drawLastPass(const LastPass& last, std::int16_t marriageCount) {
  showChangePass(true);
  if (marriageCount == 0) return;
  std::int32_t step = last.stopped ? last.stopStep : marriageCount;
  if (step >= 2) setColours(colour::lightGrey, colour::blue);
  gaugeStep(step, marriageCount);
  if (!last.stopped) setColours(colour::lightGrey, colour::blue);
}

}  // namespace

void stopIfSignalled(const DataFolder& folder) {
  if (!stopSignalArrived()) return;
  std::string changed;
  for (const char* name : {fileNames::individuals, fileNames::marriages}) {
    if (!fileChanged(folder, name)) continue;
    changed += changed.empty() ? "" : " and ";
    changed += name;
  }
  if (changed.empty()) failRun("Stopped by a signal: no file was changed");
  failRun("Stopped by a signal: " + changed + " changed, NAME2.DAT still the old one");
}

void putChangesInPlace(AppliedChanges& applied, DataFileSet& files) {
  if (!applied.pending) return;
  applied.pending = false;
  DataFileReplacement& individuals = applied.replacements[0];
  DataFileReplacement& marriages = applied.replacements[1];
  flushReplacement(individuals);
  flushReplacement(marriages);
  // One flush of the folder after both renames, before NAME2.DAT is
  // replaced; a run that ends between them has changed INDIV2.DAT alone
  // either way.
  putInPlace(individuals, files.individuals, *files.folder, !marriages.made);
  putInPlace(marriages, files.marriages, *files.folder, true);
}

void stopIfSignalled(AppliedChanges& applied, DataFileSet& files) {
  if (!stopSignalArrived()) return;
  if (applied.pending) stopUnchanged(applied.replacements, *files.folder);
  stopIfSignalled(*files.folder);
}

void flushChanges(AppliedChanges& applied) {
  for (DataFileReplacement& r : applied.replacements) flushReplacement(r);
}

AppliedChanges applyChanges(ChangeList& changes, NameTable& table, DataFileSet& files,
                            std::int16_t individualCount, std::int16_t marriageCount,
                            PutInPlace when) {
  AppliedChanges applied;
  Pass pass;
  std::vector<ChangeState> listed;
  listed.reserve(static_cast<std::size_t>(std::max(changes.count, 0)));
  for (std::int32_t k = 1; k <= changes.count; ++k) {
    ChangeRecord change = readChange(changes, k);
    ChangeState state{};
    state.record = k - 1;
    state.oldBits = bitsOf(nameNumberOfSource(table, change.source));
    state.newBits = bitsOf(change.target);
    state.expected = turnBackCount(table, change.source);
    state.found = 0;
    if (isActive(state)) ++pass.active;
    listed.push_back(state);
  }
  closeChangeList(changes);
  if (listed.empty()) return applied;
  indexChanges(pass.index, std::move(listed));

  // Progress while the files are walked; the end state is drawn after.
  StopsHeld held;
  showChangePass(false);
  DataFileReplacement* const replacements = applied.replacements;
  DataFileReplacement& individuals = replacements[0];
  DataFileReplacement& marriages = replacements[1];
  const DataFolder& folder = *files.folder;
  std::unique_ptr<std::uint8_t[]> blockRoom;
  RecordBlock individualBlock{blockRoom}, marriageBlock{blockRoom};
  if (individualCount > 0 && pass.active > 0)
    openDataFile(files.individuals, folder, fileNames::individuals, kIndividualRecordLength);
  for (std::int32_t i = 1; i <= individualCount && pass.active > 0; ++i) {
    if (stopSignalArrived()) stopUnchanged(replacements, folder);
    if ((i & 1023) == 0) gaugeStep(i, individualCount);
    std::uint8_t* record = walkedRecord(individualBlock, individuals, files.individuals, folder,
                                        i + 1, individualCount + 1);
    RecordChanges changed;
    if (record[kIndividualStatusOffset] != 'D')
      changed = applyToRecord<kIndividualSlotOffsets>(pass, record);
    applied.individualReferences += changed.differing;
    if (changed.written > 0) individualBlock.changed = true;
  }
  completeReplacement(individualBlock, individuals, files.individuals, folder);

  LastPass last;
  std::int32_t m = 1;
  if (marriageCount > 0 && pass.active > 0)
    openDataFile(files.marriages, folder, fileNames::marriages, kMarriageRecordLength);
  for (; m <= marriageCount && pass.active > 0; ++m) {
    if (stopSignalArrived()) stopUnchanged(replacements, folder);
    noteLastPass(pass, last, m);
    std::uint8_t* record =
        walkedRecord(marriageBlock, marriages, files.marriages, folder, m + 1, marriageCount + 1);
    RecordChanges changed;
    if (record[kMarriageStatusOffset] != 'D')
      changed = applyToRecord<kMarriageSlotOffsets>(pass, record);
    applied.marriageReferences += changed.differing;
    if (changed.written > 0) marriageBlock.changed = true;
  }
  if (stopSignalArrived()) stopUnchanged(replacements, folder);
  completeReplacement(marriageBlock, marriages, files.marriages, folder);
  applied.pending = true;
  if (when == PutInPlace::atOnce) putChangesInPlace(applied, files);
  stopIfSignalled(applied, files);
  // The walk ended early because every change record met its expected: the
  // last one's marriage pass ended at the first marriage not read.
  if (m <= marriageCount) noteLastPass(pass, last, m);
  drawLastPass(last, marriageCount);
  terminalTick();
  return applied;
}
