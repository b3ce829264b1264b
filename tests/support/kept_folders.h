// Data folders a test settles once and keeps to the end of the test process,
// for tables and file sets that outlive the routine that makes them.
#pragma once

#include <string>

#include "platform/files.h"

// The folder `directory` settled as a look at a database settles it (no
// lock), the same one for every call with the same text.
const DataFolder& keptFolder(const std::string& directory);
