// The backup the run keeps on request (--backup DIR): NAME2.DAT, INDIV2.DAT
// and MARR2.DAT copied into a folder of the user's before the run creates or
// changes anything in the data directory.
#pragma once

#include <string>

#include "platform/files.h"

// Copies the three data files of `dataFolder` (the DataDirectory) into the
// folder `backupDirectory`, made with the folders above it when missing.
// Each copy is written under a name of its own, flushed to disk, read back
// and compared with its source, and only then given the file's name, which
// nothing may hold yet. A folder that already holds one of the three (in any
// letter case) ends the run with "Backup folder holds FILE" before anything
// is copied; any other failure ends it with its report. Either way the data
// directory is untouched and the copies made so far are removed again.
// Returns the host path of the backup folder.
std::string backUpDataFiles(const DataFolder& dataFolder, const std::string& backupDirectory);
