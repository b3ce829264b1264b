// Where the screens of mender-mem and mender-disk differ: the left column of
// the location menu and the change entry of the review. One layout for each
// kind of name table, so that the name table's constants keep only what the
// table needs.
#pragma once

#include "names/program_constants.h"

struct ScreenLayout {
  int menuLeft;                  // left column of the location menu
  int changeEntryColumn;         // where the new name is typed on row 14
  const char* changeEntryLabel;  // written at row 14, column 27, before the entry ("" none)
  bool changeBoxCountIn16Bits;   // the change box shows the count's low 16 bits
};

// The layout of the program whose constants these are.
const ScreenLayout& screenLayoutOf(const ProgramConstants& program);
