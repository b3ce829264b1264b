// Reference counting; see reference_count.h.
#include "names/reference_count.h"

#include "datafiles/individual_record.h"
#include "datafiles/marriage_record.h"
#include "driver/gauge.h"

namespace {
void countSlot(NameTable& table, std::int16_t value) {
  if (value >= 1 && value <= table.size) addReference(table, value);
}
}  // namespace

void countIndividualReferences(DataFileSet& files, std::int16_t individualCount, NameTable& table) {
  gaugeBegin();
  IndividualRecord record;
  for (std::int32_t i = 1; i <= individualCount; ++i) {
    gaugeStep(i, individualCount);
    readIndividual(files, static_cast<std::int16_t>(i), record);
    if (record.status == 'D') continue;
    for (std::int16_t* slot : individualSlots(record)) countSlot(table, *slot);
  }
}

void countMarriageReferences(DataFileSet& files, std::int16_t marriageCount, NameTable& table) {
  if (!table.program->marriageScaleEachStep) gaugeBegin();
  MarriageRecord record;
  for (std::int32_t m = 1; m <= marriageCount; ++m) {
    if (table.program->marriageScaleEachStep) gaugeBegin();
    gaugeStep(m, marriageCount);
    readMarriage(files, static_cast<std::int16_t>(m), record);
    if (record.status == 'D') continue;
    for (std::int16_t* slot : marriageSlots(record)) countSlot(table, *slot);
  }
}
