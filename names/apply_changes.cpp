// The change application the run uses; see apply_changes.h.
#include "names/apply_changes.h"

void applyChanges(ChangeList& changes, NameTable& table, DataFileSet& files,
                  std::int16_t individualCount, std::int16_t marriageCount) {
  applyChangesLiteral(changes, table, files, individualCount, marriageCount);
}
