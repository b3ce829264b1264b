// The copy of a dry run; see dry_run.h.
#include "driver/dry_run.h"

#include "datafiles/data_files.h"
#include "platform/files.h"
#include "platform/run_end.h"
#include "platform/scratch_folder.h"
#include "platform/terminal.h"

DryRunCopy::~DryRunCopy() {
  removeScratchFolder(folder);
}

namespace {

// Copies the file `name` of `folder` into `copyDirectory`.
void copyFile(const DataFolder& folder, const std::string& copyDirectory, const char* name) {
  FileHandle from, to;
  openFileIn(from, folder, name, 1, OpenMode::readOnly);
  openFile(to, dataPath(copyDirectory, name), 1, OpenMode::createNew);
  copyBytes(from, to, 0, fileLength(from));
  closeFile(to);
  closeFile(from);
  stopOnSignal();
}

}  // namespace

DataFolder copyForDryRun(const DataFolder& folder, const char* const* workFiles, std::size_t count,
                         DryRunCopy& copy) {
  copy.folder = makeScratchFolder();
  // The copy is named as a DOS path: its host path ends in "/", and "/"
  // separates folders as "\" does.
  const std::string copyDirectory = copy.folder.substr(0, copy.folder.size() - 1) + "\\";
  for (const char* name : {fileNames::names, fileNames::individuals, fileNames::marriages})
    copyFile(folder, copyDirectory, name);
  // A work file left by an earlier run is met by the copy's run as the
  // run itself would meet it: a commit record and its new versions are
  // finished or undone there, a folder is refused, and anything else that is
  // no plain file is cleared by the run (so not copied).
  for (std::size_t k = 0; k < count; ++k) {
    if (!entryExists(folder, workFiles[k])) continue;
    const FileIdentity found = identityOf(folder, workFiles[k]);
    if (found.isFolder) failRun("Folder in place of a work file", hostPathIn(folder, workFiles[k]));
    if (found.isPlainFile) copyFile(folder, copyDirectory, workFiles[k]);
  }
  return settleDataDirectory(copyDirectory, copyDirectory);
}
