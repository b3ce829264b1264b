// Whole records one at a time; see whole_records.h.
#include "tests/support/whole_records.h"

#include "datafiles/slot_records.h"

// Each call moves one record through a stack buffer of exactly the record's length: reads fetch
// the bytes and then decode them, writes encode first and then store. The file comes from the
// DataFileSet on every call, so the caller holds no handle. Record 1 of a file is its header, so
// number n is stored as record n + 1: individual 1 is record 2.
void readIndividual(DataFileSet& files, std::int16_t n, IndividualRecord& record) {
  std::uint8_t bytes[kIndividualRecordLength];
  readRecord(openSlotRecordFile(files, kIndividualFile), static_cast<std::int32_t>(n) + 1, bytes);
  decodeIndividual(bytes, record);
}

void writeIndividual(DataFileSet& files, std::int16_t n, const IndividualRecord& record) {
  std::uint8_t bytes[kIndividualRecordLength];
  encodeIndividual(record, bytes);
  writeRecord(openSlotRecordFile(files, kIndividualFile), static_cast<std::int32_t>(n) + 1, bytes);
}

void readMarriage(DataFileSet& files, std::int16_t n, MarriageRecord& record) {
  std::uint8_t bytes[kMarriageRecordLength];
  readRecord(openSlotRecordFile(files, kMarriageFile), static_cast<std::int32_t>(n) + 1, bytes);
  decodeMarriage(bytes, record);
}

void writeMarriage(DataFileSet& files, std::int16_t n, const MarriageRecord& record) {
  std::uint8_t bytes[kMarriageRecordLength];
  encodeMarriage(record, bytes);
  writeRecord(openSlotRecordFile(files, kMarriageFile), static_cast<std::int32_t>(n) + 1, bytes);
}
