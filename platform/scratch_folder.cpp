// The scratch folder; see scratch_folder.h.
#include "platform/scratch_folder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/files.h"

namespace {

// $TMPDIR when it is an absolute path of a folder, else /tmp. A path with a
// "\" is passed over: the run names its files by DOS paths, where "\"
// separates folders.
std::string temporaryFolder() {
  const char* value = std::getenv("TMPDIR");
  struct stat info;
  if (value && value[0] == '/' && std::string(value).find('\\') == std::string::npos &&
      stat(value, &info) == 0 && S_ISDIR(info.st_mode))
    return value;
  return "/tmp";
}

}  // namespace

std::string makeScratchFolder() {
  std::string base = temporaryFolder();
  if (base.back() != '/') base += '/';
  std::string pattern = base + "mender-dry-run-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) failErrno(errno, base);
  return std::string(name.data()) + "/";
}

void removeScratchFolder(const std::string& hostPath) {
  if (hostPath.empty()) return;
  if (DIR* dir = opendir(hostPath.c_str())) {
    std::vector<std::string> entries;
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") entries.push_back(name);
    }
    closedir(dir);
    for (const std::string& name : entries) ::unlink((hostPath + name).c_str());
  }
  ::rmdir(hostPath.c_str());
}
