// The constants of mender-mem and mender-disk; see program_constants.h.
#include "names/program_constants.h"

#include "datafiles/data_files.h"

const ProgramConstants kMemProgram = {
    "mender-mem",
    TableKind::memory,
    false,
    true,
    false,
    25,
    37,
    "New Name: ",
    false,
    fileNames::workNames,
    NamePadding::nulThenBlanks,
    {fileNames::changes, nullptr},
    1,
};

const ProgramConstants kDiskProgram = {
    "mender-disk",
    TableKind::workFile,
    true,
    false,
    true,
    22,
    27,
    "",
    true,
    fileNames::newNamesDisk,
    NamePadding::nulFill,
    {fileNames::changes, fileNames::workNames},
    2,
};
