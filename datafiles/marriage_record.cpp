// Marriage records; see marriage_record.h.
#include "datafiles/marriage_record.h"

namespace {

// Storage of each field of kMarriageFields, in table order.
std::array<void*, kMarriageFields.size()> fieldTargets(MarriageRecord& r) {
  // Same order as kMarriageFields, entry for field. The status comes last here, at byte 27, not in
  // the middle as in an individual.
  return {&r.leadWords[0],  &r.leadWords[1],  &r.leadWords[2],  r.group.tag,      &r.group.refs[0],
          &r.group.refs[1], &r.group.refs[2], &r.group.refs[3], r.shortGroup.tag, &r.shortGroup.ref,
          &r.tailWords[0],  &r.tailWords[1],  &r.status};
}

}  // namespace

// Slots 0 to 3 are the group's references and slot 4 the short group's; all point into the
// caller's record, which must outlive them.
std::array<std::int16_t*, kMarriageSlotCount> marriageSlots(MarriageRecord& record) {
  std::array<std::int16_t*, kMarriageSlotCount> slots{};
  slotTargetsOf(kMarriageFile, fieldTargets(record).data(), slots.data());
  return slots;
}

void decodeMarriage(const std::uint8_t* bytes, MarriageRecord& record) {
  decodeFields(kMarriageFields.data(), kMarriageFields.size(), fieldTargets(record).data(), bytes);
}

void encodeMarriage(const MarriageRecord& record, std::uint8_t* bytes) {
  // The const is cast away only to share fieldTargets with decoding; nothing is written to the
  // record.
  auto targets = fieldTargets(const_cast<MarriageRecord&>(record));
  encodeFields(kMarriageFields.data(), kMarriageFields.size(), targets.data(), bytes);
}

void readMarriageSlots(DataFileSet& files, std::int16_t n, std::uint8_t& status,
                       std::int16_t* slots) {
  // Fills 5 slots and the status straight from the file's bytes, without building a
  // MarriageRecord.
  readSlotRecordSlots(files, kMarriageFile, n, status, slots);
}
