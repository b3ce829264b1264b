// The marriage record of MARR2.DAT (28 bytes) with its 5 name-reference
// slots, and the routines that read and write marriage n (record n+1).
#pragma once

#include <array>
#include <cstdint>

#include "datafiles/individual_record.h"

struct MarriageRecord {
  std::int16_t leadWords[3];
  NameGroup group;
  ShortNameGroup shortGroup;
  std::int16_t tailWords[2];
  std::uint8_t status;  // 'D' marks a deleted marriage
};

// The fields of MarriageRecord in file order: three words, the group (a tag,
// four references), the short group (a tag, one reference), two words and the
// status.
inline constexpr auto kMarriageFields = layoutOf(std::array<RecordField, 13>{
    int16Field(), int16Field(), int16Field(),                                           //
    bytesField(4), nameSlotField(), nameSlotField(), nameSlotField(), nameSlotField(),  //
    bytesField(3), nameSlotField(),                                                     //
    int16Field(), int16Field(), statusField()});

constexpr int kMarriageRecordLength = static_cast<int>(lengthOf(kMarriageFields));
constexpr int kMarriageSlotCount = static_cast<int>(nameReferenceCount(kMarriageFields));
constexpr int kMarriageStatusOffset = statusOffsetOf(kMarriageFields);
inline constexpr auto kMarriageSlotOffsets =
    nameReferenceOffsets<kMarriageSlotCount>(kMarriageFields);

static_assert(kMarriageRecordLength == 28);
static_assert(kMarriageSlotCount == 5);
static_assert(kMarriageStatusOffset == 27);
static_assert(kMarriageRecordLength <= kLongestSlotRecord);

inline constexpr SlotRecordFile kMarriageFile{.fileName = fileNames::marriages,
                                              .handle = &DataFileSet::marriages,
                                              .fields = kMarriageFields,
                                              .recordLength = kMarriageRecordLength,
                                              .statusOffset = kMarriageStatusOffset,
                                              .slotOffsets = kMarriageSlotOffsets};

// The 5 name-reference slots in visiting order.
std::array<std::int16_t*, kMarriageSlotCount> marriageSlots(MarriageRecord& record);

void decodeMarriage(const std::uint8_t* bytes, MarriageRecord& record);
void encodeMarriage(const MarriageRecord& record, std::uint8_t* bytes);

// Reads only the status byte and the 5 name-reference slots of marriage n.
void readMarriageSlots(DataFileSet& files, std::int16_t n, std::uint8_t& status,
                       std::int16_t* slots);
