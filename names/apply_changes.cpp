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
#include "names/apply_changes.h"

#include <algorithm>
#include <array>
#include <limits>

#include "datafiles/codec.h"
#include "datafiles/individual_record.h"
#include "datafiles/marriage_record.h"
#include "platform/console.h"
#include "platform/terminal.h"
#include "textui/change_pass.h"
#include "textui/gauge.h"

namespace {

constexpr std::int32_t kNone = std::numeric_limits<std::int32_t>::max();

struct ChangeState {
  std::int16_t oldNumber;
  std::int16_t newNumber;
  std::int32_t expected;
  std::int32_t found;
};

// The change records by old NameNumber: for value v, the record indexes
// byOld[first[v] .. first[v+1]) in rising order.
struct ChangeIndex {
  std::vector<std::int32_t> first;  // 65537 entries, by v + 32768
  std::vector<std::int32_t> byOld;
  std::vector<std::uint64_t> named;  // bit v + 32768: some change record's old is v
};

std::size_t slotOf(std::int16_t value) {
  return static_cast<std::size_t>(value + 32768);
}

ChangeIndex indexChanges(const std::vector<ChangeState>& changes) {
  ChangeIndex index;
  index.first.assign(65537, 0);
  for (const ChangeState& c : changes) ++index.first[slotOf(c.oldNumber) + 1];
  for (std::size_t v = 1; v < index.first.size(); ++v) index.first[v] += index.first[v - 1];
  index.byOld.resize(changes.size());
  index.named.assign(65536 / 64, 0);
  for (const ChangeState& c : changes)
    index.named[slotOf(c.oldNumber) / 64] |= std::uint64_t{1} << (slotOf(c.oldNumber) % 64);
  std::vector<std::int32_t> next(index.first.begin(), index.first.end() - 1);
  for (std::size_t k = 0; k < changes.size(); ++k)
    index.byOld[next[slotOf(changes[k].oldNumber)]++] = static_cast<std::int32_t>(k);
  return index;
}

// The first change record after `after` whose old number is `value`.
std::int32_t nextChangeFor(const ChangeIndex& index, std::int16_t value, std::int32_t after) {
  auto begin = index.byOld.begin() + index.first[slotOf(value)];
  auto end = index.byOld.begin() + index.first[slotOf(value) + 1];
  auto it = std::upper_bound(begin, end, after);
  return it == end ? kNone : *it;
}

struct Pass {
  std::vector<ChangeState> changes;
  ChangeIndex index;
  std::int32_t active = 0;  // change records whose found has not met expected
};

bool isActive(const ChangeState& c) {
  return c.found != c.expected;
}

// Applies the change records to the slots of one record in place; returns
// how many slots were written (`written`, 0 when the record is unchanged) and
// how many of them hold another value than before (`differing`).
struct RecordChanges {
  int written = 0;
  int differing = 0;
};

template <std::size_t Slots>
RecordChanges applyToRecord(Pass& pass, std::uint8_t* record,
                            const std::array<std::uint16_t, Slots>& offsets) {
  std::array<std::int16_t, Slots> values;
  for (std::size_t s = 0; s < Slots; ++s) values[s] = decodeInt16(record + offsets[s]);
  const std::array<std::int16_t, Slots> before = values;
  RecordChanges changes;
  std::int32_t done = -1;  // the last change record applied or passed over
  for (;;) {
    std::int32_t k = kNone;
    for (std::int16_t value : values) {
      std::size_t v = slotOf(value);
      if (!((pass.index.named[v / 64] >> (v % 64)) & 1)) continue;
      std::int32_t candidate = nextChangeFor(pass.index, value, done);
      if (candidate < k) k = candidate;
    }
    if (k == kNone) break;
    done = k;
    ChangeState& c = pass.changes[static_cast<std::size_t>(k)];
    if (!isActive(c)) continue;
    for (std::size_t s = 0; s < Slots; ++s) {
      if (values[s] != c.oldNumber) continue;
      values[s] = c.newNumber;
      encodeInt16(c.newNumber, record + offsets[s]);
      ++c.found;
      ++changes.written;
    }
    if (!isActive(c)) --pass.active;
  }
  for (std::size_t s = 0; s < Slots; ++s)
    if (values[s] != before[s]) ++changes.differing;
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
  if (pass.changes.empty() || last.stopped) return;
  if (!isActive(pass.changes.back())) {
    last.stopStep = marriage;
    last.stopped = true;
  }
}

// Opens a database file for the walk: its changed records are gathered and
// written block by block as the walk moves on, and by endPass. When the run
// fails, what is gathered goes with the handle, as after a crash.
void openForPass(FileHandle& file, const std::string& directory, const char* name, int length) {
  openDataFile(file, directory, name, length);
  gatherWrites(file, true);
}

// Writes out what the walk gathered, flushes it to disk when anything was
// written, and makes the file's later writes go out at once again.
void endPass(FileHandle& file, bool wrote) {
  if (!isOpen(file)) return;
  if (wrote) flushFile(file);
  gatherWrites(file, false);
}

// Draws what the literal routine's last marriage pass leaves on the screen.
void drawLastPass(const LastPass& last, std::int16_t marriageCount) {
  showChangePass(true);
  if (marriageCount == 0) return;
  std::int32_t step = last.stopped ? last.stopStep : marriageCount;
  if (step >= 2) setColours(7, 1);
  gaugeStep(step, marriageCount);
  if (!last.stopped) setColours(7, 1);
}

}  // namespace

AppliedChanges applyChanges(ChangeList& changes, NameTable& table, DataFileSet& files,
                            std::int16_t individualCount, std::int16_t marriageCount) {
  AppliedChanges applied;
  Pass pass;
  for (std::int32_t k = 1; k <= changes.count; ++k) {
    ChangeRecord change = readChange(changes, k);
    ChangeState state;
    state.oldNumber = nameNumberOfSource(table, change.source);
    state.newNumber = change.target;
    state.expected = turnBackCount(table, change.source);
    state.found = 0;
    if (isActive(state)) ++pass.active;
    pass.changes.push_back(state);
  }
  closeChangeList(changes);
  if (pass.changes.empty()) return applied;
  pass.index = indexChanges(pass.changes);

  // Progress while the files are walked; the end state is drawn after.
  showChangePass(false);
  std::uint8_t record[kIndividualRecordLength];
  bool wroteIndividuals = false, wroteMarriages = false;
  if (individualCount > 0 && pass.active > 0)
    openForPass(files.individuals, files.directory, fileNames::individuals,
                kIndividualRecordLength);
  for (std::int32_t i = 1; i <= individualCount && pass.active > 0; ++i) {
    if ((i & 1023) == 0) gaugeStep(i, individualCount);
    readRecord(files.individuals, i + 1, record);
    if (record[kIndividualStatusOffset] == 'D') continue;
    const RecordChanges changed = applyToRecord(pass, record, kIndividualSlotOffsets);
    applied.individualReferences += changed.differing;
    if (changed.written > 0) {
      writeRecord(files.individuals, i + 1, record);
      wroteIndividuals = true;
    }
  }

  LastPass last;
  std::int32_t m = 1;
  if (marriageCount > 0 && pass.active > 0)
    openForPass(files.marriages, files.directory, fileNames::marriages, kMarriageRecordLength);
  for (; m <= marriageCount && pass.active > 0; ++m) {
    noteLastPass(pass, last, m);
    readRecord(files.marriages, m + 1, record);
    if (record[kMarriageStatusOffset] == 'D') continue;
    const RecordChanges changed = applyToRecord(pass, record, kMarriageSlotOffsets);
    applied.marriageReferences += changed.differing;
    if (changed.written > 0) {
      writeRecord(files.marriages, m + 1, record);
      wroteMarriages = true;
    }
  }
  endPass(files.individuals, wroteIndividuals);
  endPass(files.marriages, wroteMarriages);
  // The walk ended early because every change record met its expected: the
  // last one's marriage pass ended at the first marriage not read.
  if (m <= marriageCount) noteLastPass(pass, last, m);
  drawLastPass(last, marriageCount);
  terminalTick();
  return applied;
}
