// What sets mender-mem and mender-disk apart besides the name table's
// storage: one table of constants per program, handed to the run. Where
// their screens differ is review/screen_layout.h.
#pragma once

#include "datafiles/name_record.h"

enum class TableKind {
  memory,    // parallel arrays in memory, counts by table position
  workFile,  // the work file NAME2.NEW, counts by NameNumber
};

struct ProgramConstants {
  const char* programName;
  TableKind table;
  bool headersBeforeNames;      // INDIV2.DAT and MARR2.DAT headers read before NAME2.DAT
  bool marriageScaleEachStep;   // the marriage count redraws the gauge scale every step
  bool bellAfterFirstSort;      // the console bell before the review
  const char* newNameFile;      // the new name file before it becomes NAME2.DAT
  NamePadding newNamePadding;   // the name field of the new name file
  const char* deletedAtEnd[2];  // deleted in this order before the new name file
                                // replaces NAME2.DAT
  int deletedAtEndCount;
};

extern const ProgramConstants kMemProgram;
extern const ProgramConstants kDiskProgram;
