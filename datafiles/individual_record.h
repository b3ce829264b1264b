// The individual record of INDIV2.DAT (92 bytes) with its 24 name-reference
// slots, and the routines that read and write individual n (record n+1).
#pragma once

#include <array>
#include <cstdint>

#include "datafiles/data_files.h"
#include "datafiles/record_fields.h"
#include "datafiles/slot_records.h"

struct NameGroup {
  std::uint8_t tag[4];
  std::int16_t refs[4];
};

struct ShortNameGroup {
  std::uint8_t tag[3];
  std::int16_t ref;
};

struct IndividualRecord {
  std::int16_t nameRefs[5];
  std::uint8_t status;  // 'D' marks a deleted individual
  NameGroup groups[4];
  ShortNameGroup shortGroups[3];
  std::int16_t tailWords[3];
  std::uint8_t tailText[10];
  std::int16_t lastWord;
};

// The fields of IndividualRecord in file order: the five name references,
// the status, the four groups (a tag, four references), the three short
// groups (a tag, one reference) and the tail.
inline constexpr auto kIndividualFields = layoutOf(std::array<RecordField, 37>{
    nameSlotField(), nameSlotField(), nameSlotField(), nameSlotField(), nameSlotField(),
    statusField(),                                                                        //
    bytesField(4),   nameSlotField(), nameSlotField(), nameSlotField(), nameSlotField(),  //
    bytesField(4),   nameSlotField(), nameSlotField(), nameSlotField(), nameSlotField(),  //
    bytesField(4),   nameSlotField(), nameSlotField(), nameSlotField(), nameSlotField(),  //
    bytesField(4),   nameSlotField(), nameSlotField(), nameSlotField(), nameSlotField(),  //
    bytesField(3),   nameSlotField(),                                                     //
    bytesField(3),   nameSlotField(),                                                     //
    bytesField(3),   nameSlotField(),                                                     //
    int16Field(),    int16Field(),    int16Field(),    bytesField(10),  int16Field()});

constexpr int kIndividualRecordLength = static_cast<int>(lengthOf(kIndividualFields));
constexpr int kIndividualSlotCount = static_cast<int>(nameReferenceCount(kIndividualFields));
constexpr int kIndividualStatusOffset = statusOffsetOf(kIndividualFields);
inline constexpr auto kIndividualSlotOffsets =
    nameReferenceOffsets<kIndividualSlotCount>(kIndividualFields);

static_assert(kIndividualRecordLength == 92);
static_assert(kIndividualSlotCount == 24);
static_assert(kIndividualStatusOffset == 10);
static_assert(kIndividualRecordLength <= kLongestSlotRecord);

inline constexpr SlotRecordFile kIndividualFile{.fileName = fileNames::individuals,
                                                .handle = &DataFileSet::individuals,
                                                .fields = kIndividualFields,
                                                .recordLength = kIndividualRecordLength,
                                                .statusOffset = kIndividualStatusOffset,
                                                .slotOffsets = kIndividualSlotOffsets};

// The 24 name-reference slots in visiting order.
std::array<std::int16_t*, kIndividualSlotCount> individualSlots(IndividualRecord& record);

void decodeIndividual(const std::uint8_t* bytes, IndividualRecord& record);
void encodeIndividual(const IndividualRecord& record, std::uint8_t* bytes);

// Reads only the status byte and the 24 name-reference slots of individual n,
// in visiting order: what counting needs, without decoding the rest.
void readIndividualSlots(DataFileSet& files, std::int16_t n, std::uint8_t& status,
                         std::int16_t* slots);
