// Marriage records; see marriage_record.h.
#include "datafiles/marriage_record.h"

#include "datafiles/codec.h"

namespace {

// Storage of each field of kMarriageFields, in table order.
std::array<void*, kMarriageFields.size()> fieldTargets(MarriageRecord& r) {
  return {&r.leadWords[0],  &r.leadWords[1],  &r.leadWords[2],  r.group.tag,      &r.group.refs[0],
          &r.group.refs[1], &r.group.refs[2], &r.group.refs[3], r.shortGroup.tag, &r.shortGroup.ref,
          &r.tailWords[0],  &r.tailWords[1],  &r.status};
}

}  // namespace

std::array<std::int16_t*, kMarriageSlotCount> marriageSlots(MarriageRecord& record) {
  auto targets = fieldTargets(record);
  std::array<std::int16_t*, kMarriageSlotCount> slots{};
  std::size_t k = 0;
  for (std::size_t i = 0; i < kMarriageFields.size(); ++i)
    if (kMarriageFields[i].nameReference) slots[k++] = static_cast<std::int16_t*>(targets[i]);
  return slots;
}

void decodeMarriage(const std::uint8_t* bytes, MarriageRecord& record) {
  auto targets = fieldTargets(record);
  decodeFields(kMarriageFields.data(), kMarriageFields.size(), targets.data(), bytes);
}

void encodeMarriage(const MarriageRecord& record, std::uint8_t* bytes) {
  auto targets = fieldTargets(const_cast<MarriageRecord&>(record));
  encodeFields(kMarriageFields.data(), kMarriageFields.size(), targets.data(), bytes);
}

void readMarriage(DataFileSet& files, std::int16_t n, MarriageRecord& record) {
  openDataFile(files.marriages, files.directory, fileNames::marriages, kMarriageRecordLength);
  std::uint8_t bytes[kMarriageRecordLength];
  readRecord(files.marriages, static_cast<std::int32_t>(n) + 1, bytes);
  decodeMarriage(bytes, record);
}

void readMarriageSlots(DataFileSet& files, std::int16_t n, std::uint8_t& status,
                       std::int16_t* slots) {
  openDataFile(files.marriages, files.directory, fileNames::marriages, kMarriageRecordLength);
  std::uint8_t bytes[kMarriageRecordLength];
  readRecord(files.marriages, static_cast<std::int32_t>(n) + 1, bytes);
  status = bytes[kMarriageStatusOffset];
  for (int s = 0; s < kMarriageSlotCount; ++s)
    slots[s] = decodeInt16(bytes + kMarriageSlotOffsets[s]);
}

void writeMarriage(DataFileSet& files, std::int16_t n, const MarriageRecord& record) {
  openDataFile(files.marriages, files.directory, fileNames::marriages, kMarriageRecordLength);
  std::uint8_t bytes[kMarriageRecordLength];
  encodeMarriage(record, bytes);
  writeRecord(files.marriages, static_cast<std::int32_t>(n) + 1, bytes);
}
