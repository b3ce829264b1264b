// Reference counting; see reference_count.h.
#include "names/reference_count.h"

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "datafiles/codec.h"
#include "datafiles/individual_record.h"
#include "datafiles/marriage_record.h"
#include "textui/gauge.h"

namespace {

// Every bit pattern of a slot.
constexpr std::size_t kSlotValues = 65536;

// A tally of the slots of one walk by their bit pattern, with one more place
// for each slot of a record, where that slot goes when it is empty (0).
// Every value has its place, so that counting a slot tests nothing that the
// random values of the slots would mispredict, and the many empty slots of a
// record do not all wait on one place.
template <std::size_t Slots>
std::vector<std::uint32_t> emptyTally() {
  return std::vector<std::uint32_t>(kSlotValues + Slots, 0);
}

// The slots of a record are tallied one by one, each with its offset and
// number as constants of the code: no loop over them and no table of their
// offsets to read.
template <std::uint16_t Offset, std::size_t S>
void tallySlot(const std::uint8_t* bytes, std::uint32_t* tally) {
  const std::size_t value = static_cast<std::uint16_t>(decodeInt16(bytes + Offset));
  tally[value + static_cast<std::size_t>(value == 0) * (kSlotValues + S)] += 1;
}

template <const auto& Offsets, std::size_t... S>
void tallyRecordSlots(const std::uint8_t* bytes, std::uint32_t* tally, std::index_sequence<S...>) {
  (tallySlot<Offsets[S], S>(bytes, tally), ...);
}

template <const auto& Offsets>
void tallyRecordSlots(const std::uint8_t* bytes, std::uint32_t* tally) {
  tallyRecordSlots<Offsets>(bytes, tally, std::make_index_sequence<Offsets.size()>());
}

// The records of a walk as the file's window holds them: a run of them at a
// time, taken as viewing them one by one would take them (nothing but the
// screen's drawing comes between two records of a walk).
struct RecordRun {
  const std::uint8_t* next = nullptr;
  std::int32_t left = 0;  // records of the run not yet walked
};

const std::uint8_t* nextInRun(RecordRun& run, DataFileSet& files, const SlotRecordFile& file,
                              std::int32_t n, std::int32_t last) {
  if (run.left == 0)
    run.next = viewSlotRecordRun(files, file, static_cast<std::int16_t>(n), last - n + 1, run.left);
  const std::uint8_t* bytes = run.next;
  run.next += file.recordLength;
  --run.left;
  return bytes;
}

// Adds the tallied slots that name an entry, 1 to the table size, to its
// count; the others (0, negative, above the size) count for nothing.
void addTally(const std::vector<std::uint32_t>& tally, NameTable& table) {
  for (std::size_t v = 1; v <= static_cast<std::size_t>(table.size); ++v)
    table.counts[v] += static_cast<std::int32_t>(tally[v]);
}

}  // namespace

void countIndividualReferences(DataFileSet& files, std::int16_t individualCount, NameTable& table) {
  gaugeBegin();
  std::vector<std::uint32_t> tally = emptyTally<kIndividualSlotCount>();
  RecordRun run;
  for (std::int32_t i = 1; i <= individualCount; ++i) {
    gaugeStep(i, individualCount);
    const std::uint8_t* bytes = nextInRun(run, files, kIndividualFile, i, individualCount);
    if (bytes[kIndividualStatusOffset] == 'D') continue;
    tallyRecordSlots<kIndividualSlotOffsets>(bytes, tally.data());
  }
  addTally(tally, table);
}

void countMarriageReferences(DataFileSet& files, std::int16_t marriageCount, NameTable& table) {
  if (!table.program->marriageScaleEachStep) gaugeBegin();
  std::vector<std::uint32_t> tally = emptyTally<kMarriageSlotCount>();
  RecordRun run;
  for (std::int32_t m = 1; m <= marriageCount; ++m) {
    if (table.program->marriageScaleEachStep) gaugeBegin();
    gaugeStep(m, marriageCount);
    const std::uint8_t* bytes = nextInRun(run, files, kMarriageFile, m, marriageCount);
    if (bytes[kMarriageStatusOffset] == 'D') continue;
    tallyRecordSlots<kMarriageSlotOffsets>(bytes, tally.data());
  }
  addTally(tally, table);
}
