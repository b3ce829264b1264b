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

}  // namespace

std::string outputPathClash(const std::string& path, const std::string& dosDirectory,
                            const std::string& written) {
  const FileIdentity folder = identityOf(written.empty() ? dosDirectory : written);
  if (!folder.exists || !folder.isFolder) return "";
  const PathLanding landing = landingOf(path);
  if (landing.target.isFolder && sameFile(landing.target, folder)) return "it is the data folder";
  std::vector<const char*> runFiles(std::begin(kDataFileNames), std::end(kDataFileNames));
  runFiles.insert(runFiles.end(), std::begin(kWorkFileNames), std::end(kWorkFileNames));
  if (sameFile(landing.folder, folder)) {
    for (const char* name : runFiles)
      if (sameIgnoringAsciiCase(landing.name, name))
        return std::string("it is ") + name + " of the data folder";
  }
  if (landing.target.exists && !landing.target.isFolder) {
    for (const char* name : runFiles) {
      FileIdentity file;
      try {
        file = identityOf(dataPath(dosDirectory, name));
      } catch (const RunFailure&) {
        continue;
      }
      if (sameFile(file, landing.target))
        return std::string("it is another name of ") + name + " of the data folder";
    }
  }
  return "";
}
