// A dry run (--dry-run): the files of the DataDirectory copied into a
// private scratch folder, where the whole run is then made, so that the data
// directory stays as it was, every byte and time.
#pragma once

#include <cstddef>
#include <string>

#include "platform/files.h"

// The private copy; the folder goes with every file in it when the record
// goes, however the run ends (a failure, a stop signal or a window error).
struct DryRunCopy {
  std::string folder;  // its host path, ending in "/"; empty until made
  DryRunCopy() = default;
  DryRunCopy(const DryRunCopy&) = delete;
  DryRunCopy& operator=(const DryRunCopy&) = delete;
  ~DryRunCopy();
};

// Copies NAME2.DAT, INDIV2.DAT and MARR2.DAT of `folder` (the settled and
// locked DataDirectory), and each of the `count` work files `workFiles` that
// is there, into a new scratch folder, opening the originals for reading
// only, and settles that folder, returned, for the run to work on while the
// DataDirectory stays locked (`folder` is held on beside it); the copy's DOS
// directory ends in "\". A failure (a full disk among them) ends the run
// with its report; the DataDirectory is untouched and the scratch folder goes
// with `copy`, after the returned folder.
DataFolder copyForDryRun(const DataFolder& folder, const char* const* workFiles, std::size_t count,
                         DryRunCopy& copy);
