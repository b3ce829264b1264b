// Data folders kept for the test process; see kept_folders.h.
#include "tests/support/kept_folders.h"

#include <map>

const DataFolder& keptFolder(const std::string& directory) {
  static std::map<std::string, DataFolder> folders;
  auto found = folders.find(directory);
  if (found == folders.end())
    found = folders.emplace(directory, settleDataDirectory(directory, directory, FolderUse::look))
                .first;
  return found->second;
}
