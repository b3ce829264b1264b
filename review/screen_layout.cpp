// The screen layouts of mender-mem and mender-disk; see screen_layout.h.
#include "review/screen_layout.h"

namespace {

const ScreenLayout kMemScreens = {
    .menuLeft = 25,
    .changeEntryColumn = 37,
    .changeEntryLabel = "New Name: ",
    .changeBoxCountIn16Bits = false,
};

const ScreenLayout kDiskScreens = {
    .menuLeft = 22,
    .changeEntryColumn = 27,
    .changeEntryLabel = "",
    .changeBoxCountIn16Bits = true,
};

}  // namespace

const ScreenLayout& screenLayoutOf(const ProgramConstants& program) {
  // Any kind other than memory gets the disk screens, so a further TableKind would need its own
  // case here. Both layouts last the whole run, so callers may keep the reference.
  return program.table == TableKind::memory ? kMemScreens : kDiskScreens;
}
