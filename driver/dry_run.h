// A dry run (--dry-run): the files of the DataDirectory copied into a
// private scratch folder, where the whole run is then made, so that the data
// directory stays as it was, every byte and time.
#pragma once

#include <cstddef>
#include <string>

// The private copy; the folder goes with every file in it when the record
// goes, however the run ends (a failure, a stop signal or a window error).
struct DryRunCopy {
  std::string folder;  // its host path, ending in "/"; empty until made
  DryRunCopy() = default;
  DryRunCopy(const DryRunCopy&) = delete;
  DryRunCopy& operator=(const DryRunCopy&) = delete;
  ~DryRunCopy();
};

// Copies NAME2.DAT, INDIV2.DAT and MARR2.DAT of `directory` (the settled and
// locked DataDirectory), and each of the `count` work files `workFiles` that
// is there, into a new scratch folder, opening the originals for reading
// only, and settles that folder in its place while the
// DataDirectory stays locked (keepDataDirectoryLocked). Returns the DOS
// directory of the copy, ending in "\". A failure (a full disk among them)
// ends the run with its report; the DataDirectory is untouched and the
// scratch folder goes with `copy`.
std::string copyForDryRun(const std::string& directory, const char* const* workFiles,
                          std::size_t count, DryRunCopy& copy);
