// Reference counting; see reference_count.h.
#include "names/reference_count.h"

#include "datafiles/individual_record.h"
#include "datafiles/marriage_record.h"
#include "textui/gauge.h"

namespace {
void countSlot(NameTable& table, std::int16_t value) {
  if (value >= 1 && value <= table.size) addReference(table, value);
}
}  // namespace

void countIndividualReferences(DataFileSet& files, std::int16_t individualCount, NameTable& table) {
  gaugeBegin();
  std::uint8_t status;
  std::int16_t slots[kIndividualSlotCount];
  for (std::int32_t i = 1; i <= individualCount; ++i) {
    gaugeStep(i, individualCount);
    readIndividualSlots(files, static_cast<std::int16_t>(i), status, slots);
    if (status == 'D') continue;
    for (std::int16_t slot : slots) countSlot(table, slot);
  }
}

void countMarriageReferences(DataFileSet& files, std::int16_t marriageCount, NameTable& table) {
  if (!table.program->marriageScaleEachStep) gaugeBegin();
  std::uint8_t status;
  std::int16_t slots[kMarriageSlotCount];
  for (std::int32_t m = 1; m <= marriageCount; ++m) {
    if (table.program->marriageScaleEachStep) gaugeBegin();
    gaugeStep(m, marriageCount);
    readMarriageSlots(files, static_cast<std::int16_t>(m), status, slots);
    if (status == 'D') continue;
    for (std::int16_t slot : slots) countSlot(table, slot);
  }
}
