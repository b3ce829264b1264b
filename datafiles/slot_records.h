// The record routines the individual and the marriage file share: each is a
// database file of fixed records with a status byte and name-reference slots,
// told apart only by its layout table, its status offset and its slot offsets.
// Record n of the file (from 1) is record n+1: the header comes first.
#pragma once

#include <cstdint>
#include <span>

#include "datafiles/data_files.h"
#include "datafiles/record_fields.h"

// Records longer than this have no place in the routines' buffers.
constexpr int kLongestSlotRecord = 128;

struct SlotRecordFile {
  const char* fileName;
  FileHandle DataFileSet::*handle;  // where the set keeps it open
  std::span<const RecordField> fields;
  int recordLength;
  int statusOffset;
  std::span<const std::uint16_t> slotOffsets;
};

// The name-reference slots among `targets` (the storage of each field of the
// layout, in table order), in file order.
void slotTargetsOf(const SlotRecordFile& file, void* const* targets, std::int16_t** slots);

// The file's handle in the set, opened at first use and kept open; a failed
// open ends the run.
FileHandle& openSlotRecordFile(DataFileSet& files, const SlotRecordFile& file);

// Reads only the status byte and the name-reference slots of record n.
void readSlotRecordSlots(DataFileSet& files, const SlotRecordFile& file, std::int16_t n,
                         std::uint8_t& status, std::int16_t* slots);

// Record n where it lies in the file's window, valid until the next
// operation on the file: what a walk over the file reads its slots from.
const std::uint8_t* viewSlotRecord(DataFileSet& files, const SlotRecordFile& file, std::int16_t n);

// Records n, n + 1, ... where they lie one after another in the file's
// window, `most` at the most, as viewRecordRun gives them: `count` says how
// many. Valid until the next operation on the file.
const std::uint8_t* viewSlotRecordRun(DataFileSet& files, const SlotRecordFile& file,
                                      std::int16_t n, std::int32_t most, std::int32_t& count);
