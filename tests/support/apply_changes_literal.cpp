// The change application record by record of the change list, each searching
// the files from their start; see apply_changes_literal.h.
#include "tests/support/apply_changes_literal.h"

#include "datafiles/individual_record.h"
#include "datafiles/marriage_record.h"
#include "platform/console.h"
#include "platform/palette.h"
#include "tests/support/whole_records.h"
#include "textui/change_pass.h"
#include "textui/gauge.h"

// Applies the records in list order, each one reading what the earlier ones wrote, so changes
// chain: with 5 to 7 followed by 7 to 9, a slot holding 5 ends as 9. The table must stay open
// throughout, since it supplies the old number and the count for each record.
void applyChangesLiteral(ChangeList& changes, NameTable& table, DataFileSet& files,
                         std::int16_t individualCount, std::int16_t marriageCount) {
  IndividualRecord individual;
  MarriageRecord marriage;
  for (std::int32_t k = 1; k <= changes.count; ++k) {
    ChangeRecord change = readChange(changes, k);
    // The source is a table position in one program and a NameNumber in the other, so the table
    // translates it; the target is stored as it stands.
    std::int16_t oldNumber = nameNumberOfSource(table, change.source);
    std::int16_t newNumber = change.target;
    // Counts and found are wider than 16 bits, so that a name with more than
    // 32767 references is still searched to the end.
    std::int32_t expected = turnBackCount(table, change.source);
    // Runs on through both passes: with 5 expected and 3 found among the individuals, the
    // marriages are searched for the other 2.
    std::int32_t found = 0;

    showChangePass(false);
    // The 32-bit index can pass a count of 32767 and end the loop, where a 16-bit one could not.
    for (std::int32_t i = 1; i <= individualCount; ++i) {
      gaugeStep(i, individualCount);
      // Tested before the read, so an expected count of 0 reads no record.
      if (found == expected) break;
      readIndividual(files, static_cast<std::int16_t>(i), individual);
      bool changed = false;
      if (individual.status != 'D') {
        for (std::int16_t* slot : individualSlots(individual)) {
          if (*slot != oldNumber) continue;
          *slot = newNumber;
          ++found;
          changed = true;
        }
      }
      // Written once after all slots are done, however many of them matched.
      if (changed) writeIndividual(files, static_cast<std::int16_t>(i), individual);
    }

    showChangePass(true);
    for (std::int32_t m = 1; m <= marriageCount; ++m) {
      gaugeStep(m, marriageCount);
      if (found == expected) break;
      readMarriage(files, static_cast<std::int16_t>(m), marriage);
      bool changed = false;
      if (marriage.status != 'D') {
        for (std::int16_t* slot : marriageSlots(marriage)) {
          if (*slot != oldNumber) continue;
          *slot = newNumber;
          ++found;
          changed = true;
        }
      }
      if (changed) writeMarriage(files, static_cast<std::int16_t>(m), marriage);
      setColours(colour::lightGrey, colour::blue);
    }
  }
  closeChangeList(changes);
}
