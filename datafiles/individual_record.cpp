// Individual records; see individual_record.h.
#include "datafiles/individual_record.h"

namespace {

// Storage of each field of kIndividualFields, in table order.
std::array<void*, kIndividualFields.size()> fieldTargets(IndividualRecord& r) {
  // Entry i here must be the storage of field i in kIndividualFields. The pointers are untyped, so
  // two swapped entries still compile and silently exchange their values, and a missing entry
  // leaves a null pointer at the end. A field added to the table needs its entry here at the same
  // place.
  return {&r.nameRefs[0],       &r.nameRefs[1],
          &r.nameRefs[2],       &r.nameRefs[3],
          &r.nameRefs[4],       &r.status,
          r.groups[0].tag,      &r.groups[0].refs[0],
          &r.groups[0].refs[1], &r.groups[0].refs[2],
          &r.groups[0].refs[3], r.groups[1].tag,
          &r.groups[1].refs[0], &r.groups[1].refs[1],
          &r.groups[1].refs[2], &r.groups[1].refs[3],
          r.groups[2].tag,      &r.groups[2].refs[0],
          &r.groups[2].refs[1], &r.groups[2].refs[2],
          &r.groups[2].refs[3], r.groups[3].tag,
          &r.groups[3].refs[0], &r.groups[3].refs[1],
          &r.groups[3].refs[2], &r.groups[3].refs[3],
          r.shortGroups[0].tag, &r.shortGroups[0].ref,
          r.shortGroups[1].tag, &r.shortGroups[1].ref,
          r.shortGroups[2].tag, &r.shortGroups[2].ref,
          &r.tailWords[0],      &r.tailWords[1],
          &r.tailWords[2],      r.tailText,
          &r.lastWord};
}

}  // namespace

// The pointers lead into the caller's record, so writing through one changes that record, and they
// are valid only while it lives. Slots 0 to 4 are nameRefs, 5 to 20 the references of the four
// groups, 21 to 23 those of the short groups.
std::array<std::int16_t*, kIndividualSlotCount> individualSlots(IndividualRecord& record) {
  std::array<std::int16_t*, kIndividualSlotCount> slots{};
  slotTargetsOf(kIndividualFile, fieldTargets(record).data(), slots.data());
  return slots;
}

void decodeIndividual(const std::uint8_t* bytes, IndividualRecord& record) {
  decodeFields(kIndividualFields.data(), kIndividualFields.size(), fieldTargets(record).data(),
               bytes);
}

void encodeIndividual(const IndividualRecord& record, std::uint8_t* bytes) {
  // fieldTargets serves both directions and so wants a mutable record; the cast is harmless
  // because encodeFields only reads through the pointers.
  auto targets = fieldTargets(const_cast<IndividualRecord&>(record));
  encodeFields(kIndividualFields.data(), kIndividualFields.size(), targets.data(), bytes);
}

void readIndividualSlots(DataFileSet& files, std::int16_t n, std::uint8_t& status,
                         std::int16_t* slots) {
  // Individual 1 is read from record 2, its status from byte 10. The caller's array needs room for
  // 24 slots.
  readSlotRecordSlots(files, kIndividualFile, n, status, slots);
}
