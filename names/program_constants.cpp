// The constants of mender-mem and mender-disk; see program_constants.h.
#include "names/program_constants.h"

#include "datafiles/data_files.h"

// Holds the per-program settings that the shared counting and writing code reads through the name
// table's program pointer, so one code path serves both programs.
const ProgramConstants kMemProgram = {
    .programName = "mender-mem",
    .table = TableKind::memory,
    .headersBeforeNames = false,
    .marriageScaleEachStep = true,
    .bellAfterFirstSort = false,
    .newNameFile = fileNames::workNames,
    .newNamePadding = NamePadding::nulThenBlanks,
    .deletedAtEnd = {fileNames::changes, nullptr},
    .deletedAtEndCount = 1,
};

// Here workNames is deleted at the end because the new names go to newNamesDisk; kMemProgram
// writes them to workNames itself, so listing it there would delete the result.
const ProgramConstants kDiskProgram = {
    .programName = "mender-disk",
    .table = TableKind::workFile,
    .headersBeforeNames = true,
    .marriageScaleEachStep = false,
    .bellAfterFirstSort = true,
    .newNameFile = fileNames::newNamesDisk,
    .newNamePadding = NamePadding::nulFill,
    .deletedAtEnd = {fileNames::changes, fileNames::workNames},
    .deletedAtEndCount = 2,
};
