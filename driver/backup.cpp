// Copying the data files into the backup folder; see backup.h.
#include "driver/backup.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "datafiles/data_files.h"
#include "platform/files.h"
#include "platform/run_end.h"

namespace {

constexpr const char* kBackedUp[] = {fileNames::names, fileNames::individuals,
                                     fileNames::marriages};
constexpr std::size_t kChunk = 64 * 1024;

// `folder` with a separator at its end, so that a file name can follow.
std::string asFolder(std::string folder) {
  if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) folder += '/';
  return folder;
}

// Writes the file `name` of `folder` whole into the new file `copyPath`,
// noted in `made` once it exists, and makes it durable.
void copyFile(const DataFolder& folder, const char* name, const std::string& copyPath,
              std::vector<std::string>& made) {
  FileHandle source, copy;
  openFileIn(source, folder, name, 1, OpenMode::readOnly);
  openFile(copy, copyPath, 1, OpenMode::createNew);
  made.push_back(copyPath);
  std::vector<std::uint8_t> chunk(kChunk);
  const std::int64_t length = fileLength(source);
  for (std::int64_t at = 0; at < length; at += static_cast<std::int64_t>(kChunk)) {
    const std::size_t count = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(kChunk), length - at));
    readBytes(source, at, count, chunk.data());
    writeBytes(copy, at, count, chunk.data());
  }
  flushFile(copy);
  closeFile(copy);
  closeFile(source);
}

// Reads `copyPath` back and compares it with the file `name` of `folder`,
// byte for byte.
void compareCopy(const DataFolder& folder, const char* name, const std::string& copyPath) {
  FileHandle source, copy;
  openFileIn(source, folder, name, 1, OpenMode::readOnly);
  openFile(copy, copyPath, 1, OpenMode::readOnly);
  const std::int64_t length = fileLength(source);
  if (fileLength(copy) != length) failRun("Backup copy differs", copy.hostPath);
  std::vector<std::uint8_t> a(kChunk), b(kChunk);
  for (std::int64_t at = 0; at < length; at += static_cast<std::int64_t>(kChunk)) {
    const std::size_t count = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(kChunk), length - at));
    readBytes(source, at, count, a.data());
    readBytes(copy, at, count, b.data());
    if (std::memcmp(a.data(), b.data(), count) != 0) failRun("Backup copy differs", copy.hostPath);
  }
  closeFile(copy);
  closeFile(source);
}

// Removes what the backup made, quietly: it is only ever a copy.
void removeQuietly(const std::vector<std::string>& made) {
  for (const std::string& path : made) {
    try {
      deleteFile(path);
    } catch (const RunFailure&) {
    }
  }
}

}  // namespace

std::string backUpDataFiles(const DataFolder& dataFolder, const std::string& backupDirectory) {
  const std::string folder = asFolder(backupDirectory);
  makeDirectory(folder);
  for (const char* name : kBackedUp)
    if (entryExists(dataPath(folder, name)))
      failRun(std::string("Backup folder holds ") + name, hostPathOf(dataPath(folder, name)));
  std::vector<std::string> made;  // the files in the backup folder made so far
  try {
    for (const char* name : kBackedUp) {
      const std::string copyPath =
          dataPath(folder, std::string(name) + ".partial-" + std::to_string(getpid()));
      const std::string finalPath = dataPath(folder, name);
      copyFile(dataFolder, name, copyPath, made);
      compareCopy(dataFolder, name, copyPath);
      if (!renameIfAbsent(copyPath, finalPath))
        failRun(std::string("Backup folder holds ") + name, hostPathOf(finalPath));
      made.back() = finalPath;
    }
    flushDirectory(folder);
  } catch (const RunFailure&) {
    removeQuietly(made);
    throw;
  }
  return hostPathOf(folder);
}
