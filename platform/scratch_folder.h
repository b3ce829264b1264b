// A private folder for work that is thrown away (a dry run's copy of the
// data files): made new under the system's temporary folder, readable by
// this user alone, and removed again with every file in it.
#pragma once

#include <string>

// Makes a new folder "mender-dry-run-XXXXXX" (a unique name) in the
// temporary folder: $TMPDIR when it names a folder by an absolute path, else
// /tmp. Returns its host path, ending in "/". A failure ends the run with its
// report, naming the temporary folder.
std::string makeScratchFolder();

// Removes every file in the folder `hostPath` and then the folder, quietly:
// what cannot be removed stays. Nothing when `hostPath` is empty. These
// removals are not file operations of the run: no fault is injected in them.
void removeScratchFolder(const std::string& hostPath);
