// The constants of mender-mem and mender-disk; see program_constants.h.
#include "names/program_constants.h"

#include "datafiles/data_files.h"

// Holds what differs between the two programs as data, so that shared code such as the marriage
// count and the new name file reads it through the name table's `program` pointer.
const ProgramConstants kMemProgram = {
    .programName = "mender-mem",
    .table = TableKind::memory,
    .headersBeforeNames = false,
    .marriageScaleEachStep = true,
    .bellAfterFirstSort = false,
    .menuLeft = 25,
    .changeEntryColumn = 37,
    .changeEntryLabel = "New Name: ",
    .changeBoxCountIn16Bits = false,
    .newNameFile = fileNames::workNames,
    .newNamePadding = NamePadding::nulThenBlanks,
    .deletedAtEnd = {fileNames::changes, nullptr},
    .deletedAtEndCount = 1,
};

// `deletedAtEndCount` has to match the filled entries of `deletedAtEnd`: two here, one above,
// where the second is null. Designated initializers must keep the field order of the struct.
const ProgramConstants kDiskProgram = {
    .programName = "mender-disk",
    .table = TableKind::workFile,
    .headersBeforeNames = true,
    .marriageScaleEachStep = false,
    .bellAfterFirstSort = true,
    .menuLeft = 22,
    .changeEntryColumn = 27,
    .changeEntryLabel = "",
    .changeBoxCountIn16Bits = true,
    .newNameFile = fileNames::newNamesDisk,
    .newNamePadding = NamePadding::nulFill,
    .deletedAtEnd = {fileNames::changes, fileNames::workNames},
    .deletedAtEndCount = 2,
};
