// The outputs a user names besides the database (the screen log, the backup
// folder, a report file) never land on a file of the run.
#pragma once

#include <string>

#include "platform/files.h"

// Why `path` may not take an output for a run on the data folder
// `dosDirectory` (looked up by the spelling `written`): it names, in that
// folder, a data file or a work file of either program, in any letter case,
// directly or through links; it is another name (a hard link) of one of
// them; or it is the data folder itself. Empty when it lands elsewhere, and
// when the data folder cannot be found (the run then fails on its own).
std::string outputPathClash(const std::string& path, const std::string& dosDirectory,
                            const std::string& written);

// The same for the settled data folder `folder`, its files looked at through
// the folder held.
std::string outputPathClashIn(const std::string& path, const DataFolder& folder);
