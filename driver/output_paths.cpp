// Telling whether an output path lands on a file of the run; see
// output_paths.h.
#include "driver/output_paths.h"

#include "datafiles/data_files.h"
#include "platform/ascii.h"
#include "platform/files.h"
#include "platform/run_end.h"

namespace {

constexpr const char* kDataFileNames[] = {fileNames::names, fileNames::individuals,
                                          fileNames::marriages};

// The data files and the work files of either program.
std::vector<const char*> runFileNames() {
  std::vector<const char*> names(std::begin(kDataFileNames), std::end(kDataFileNames));
  names.insert(names.end(), std::begin(kWorkFileNames), std::end(kWorkFileNames));
  return names;
}

// The clash of `landing` with the data folder `folder` or with a file in it
// by its name; empty when it lands elsewhere or only maybe on another name
// of a file of the run.
std::string clashByName(const PathLanding& landing, const FileIdentity& folder) {
  if (landing.target.isFolder && sameFile(landing.target, folder)) return "it is the data folder";
  if (sameFile(landing.folder, folder)) {
    for (const char* name : runFileNames())
      if (sameIgnoringAsciiCase(landing.name, name))
        return std::string("it is ") + name + " of the data folder";
  }
  return "";
}

std::string anotherNameText(const char* name) {
  return std::string("it is another name of ") + name + " of the data folder";
}

}  // namespace

std::string outputPathClash(const std::string& path, const std::string& dosDirectory,
                            const std::string& written) {
  const FileIdentity folder = identityOf(written.empty() ? dosDirectory : written);
  if (!folder.exists || !folder.isFolder) return "";
  const PathLanding landing = landingOf(path);
  if (std::string clash = clashByName(landing, folder); !clash.empty()) return clash;
  if (landing.target.exists && !landing.target.isFolder) {
    for (const char* name : runFileNames()) {
      FileIdentity file;
      try {
        file = identityOf(dataPath(dosDirectory, name));
      } catch (const RunFailure&) {
        continue;
      }
      if (sameFile(file, landing.target)) return anotherNameText(name);
    }
  }
  return "";
}

std::string outputPathClashIn(const std::string& path, const DataFolder& folder) {
  const FileIdentity found = identityOf(folder);
  if (!found.exists || !found.isFolder) return "";
  const PathLanding landing = landingOf(path);
  if (std::string clash = clashByName(landing, found); !clash.empty()) return clash;
  if (landing.target.exists && !landing.target.isFolder) {
    for (const char* name : runFileNames())
      if (sameFile(identityOf(folder, name), landing.target)) return anotherNameText(name);
  }
  return "";
}
