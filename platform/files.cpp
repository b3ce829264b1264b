// The file layer's POSIX half: DOS path resolution, descriptors, the system
// calls and durable replacement; the window is in file_window.cpp. See
// files.h.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/ascii.h"
#include "platform/file_system.h"
#include "platform/run_end.h"

namespace {

using Op = FileOp;

void countOperation(Op op, const std::string& where) {
  countFileOperation(op, where);
}

void noteChanged(const std::string& hostPath) {
  noteFileChanged(hostPath);
}

}  // namespace

namespace {

bool isDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

bool isSymbolicLink(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::string join(const std::string& base, std::string_view name) {
  if (base.empty()) return std::string(name);
  if (base.back() == '/') return base + std::string(name);
  return base + "/" + std::string(name);
}

// The entry of `directory` named `name`, or empty when there is none. A
// directory (`wantDirectory`) is the entry spelt exactly so when there is one,
// else the one directory equal to it but for case. A file is the one entry
// equal to its name but for case, whatever the case it is spelt in: the
// program's own file names do not say which of two spellings is meant. Two or
// more candidates end the run with "Path not found", naming them.
std::string matchEntry(const std::string& directory, std::string_view name, bool wantDirectory) {
  std::string exact = join(directory, name);
  if (wantDirectory && isDirectory(exact)) return exact;
  // Read without touching the folder's access time where the owner allows
  // it: a look at a folder (a dry run, --list) leaves it as it was.
  const char* folder = directory.empty() ? "." : directory.c_str();
  int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOATIME);
  if (fd < 0) fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = fd < 0 ? nullptr : fdopendir(fd);
  if (!dir && fd >= 0) ::close(fd);
  if (!dir) return wantDirectory || !exists(exact) ? std::string() : exact;
  std::vector<std::string> found;
  while (dirent* entry = readdir(dir)) {
    if (!sameIgnoringAsciiCase(entry->d_name, name)) continue;
    std::string candidate = join(directory, entry->d_name);
    if (wantDirectory ? isDirectory(candidate) : exists(candidate) || isSymbolicLink(candidate))
      found.push_back(entry->d_name);
  }
  closedir(dir);
  if (found.empty()) return {};
  if (found.size() > 1) {
    std::sort(found.begin(), found.end());
    std::string detail = std::string(name) + " could be any of";
    for (const std::string& entry : found) {
      detail += ' ';
      detail += join(directory, entry);
    }
    failRun("Path not found", detail);
  }
  return join(directory, found.front());
}

// Flushes the folder holding `hostPath`, so that a rename in it is durable.
// A file system that cannot flush folders at all (EINVAL) is taken as it is.
void syncDirectoryOf(const std::string& hostPath) {
  std::size_t slash = hostPath.rfind('/');
  std::string directory = slash == std::string::npos ? "." : hostPath.substr(0, slash + 1);
  countOperation(Op::flush, directory);
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) failErrno(errno, directory);
  if (fsync(fd) != 0 && errno != EINVAL) {
    int error = errno;
    ::close(fd);
    failErrno(error, directory);
  }
  ::close(fd);
}

void writeAll(const FileHandle& file, std::int64_t offset, const std::uint8_t* bytes,
              std::size_t count) {
  while (count > 0) {
    ssize_t done = pwrite(file.descriptor.fd, bytes, count, offset);
    if (done < 0) {
      if (errno == EINTR) continue;
      failErrno(errno, file.hostPath);
    }
    if (done > 0) noteChanged(file.hostPath);
    bytes += done;
    offset += done;
    count -= static_cast<std::size_t>(done);
  }
}

std::size_t readUpTo(const FileHandle& file, std::int64_t offset, std::uint8_t* out,
                     std::size_t count) {
  std::size_t total = 0;
  while (total < count) {
    ssize_t done = pread(file.descriptor.fd, out + total, count - total,
                         offset + static_cast<std::int64_t>(total));
    if (done < 0) {
      if (errno == EINTR) continue;
      failErrno(errno, file.hostPath);
    }
    if (done == 0) break;
    total += static_cast<std::size_t>(done);
  }
  return total;
}

std::int64_t diskLength(const FileHandle& file) {
  struct stat info;
  if (fstat(file.descriptor.fd, &info) != 0) failErrno(errno, file.hostPath);
  return info.st_size;
}

}  // namespace

void systemWriteAt(const FileHandle& file, std::int64_t offset, const std::uint8_t* bytes,
                   std::size_t count) {
  writeAll(file, offset, bytes, count);
}

std::size_t systemReadAt(const FileHandle& file, std::int64_t offset, std::uint8_t* out,
                         std::size_t count) {
  return readUpTo(file, offset, out, count);
}

std::int64_t systemFileLength(const FileHandle& file) {
  return diskLength(file);
}

namespace {

// Resolves every component of `dosPath`; see hostPathOf. With `makeMissing`
// every component is a folder, and a missing one is made.
std::string resolvePath(std::string_view dosPath, bool makeMissing = false) {
  std::size_t i = 0;
  std::string base;
  if (dosPath.size() >= 2 && dosPath[1] == ':' &&
      ((dosPath[0] >= 'A' && dosPath[0] <= 'Z') || (dosPath[0] >= 'a' && dosPath[0] <= 'z'))) {
    char drive = static_cast<char>(dosPath[0] & ~0x20);
    std::string variable = std::string("MENDER_DRIVE_") + drive;
    const char* value = std::getenv(variable.c_str());
    if (!value || !*value) failRun("Path not found", variable + " is not set");
    if (!isDirectory(value)) failRun("Path not found", variable + "=" + value + " is not a folder");
    base = value;
    i = 2;
  } else if (i < dosPath.size() && (dosPath[i] == '\\' || dosPath[i] == '/')) {
    base = "/";
  }
  std::vector<std::string_view> parts;
  while (i < dosPath.size()) {
    std::size_t end = dosPath.find_first_of("\\/", i);
    if (end == std::string_view::npos) end = dosPath.size();
    if (end > i) parts.push_back(dosPath.substr(i, end - i));
    i = end + 1;
  }
  bool endsInSeparator = !dosPath.empty() && (dosPath.back() == '\\' || dosPath.back() == '/');
  for (std::size_t k = 0; k < parts.size(); ++k) {
    bool last = k + 1 == parts.size() && !endsInSeparator && !makeMissing;
    if (parts[k] == "." || parts[k] == "..") {
      base = join(base, parts[k]);
      continue;
    }
    std::string found = matchEntry(base, parts[k], !last);
    if (found.empty() && makeMissing) {
      found = join(base, parts[k]);
      if (::mkdir(found.c_str(), 0777) != 0 && !(errno == EEXIST && isDirectory(found)))
        failErrno(errno, found);
    }
    if (found.empty()) {
      if (!last) failRun("Path not found", join(base, parts[k]));
      found = join(base, parts[k]);
    }
    base = found;
  }
  return base.empty() ? "." : base;
}

// The last directory resolved, keyed by its DOS text and what that text is
// relative to (the drive's folder or the current directory).
std::string cachedKey;
std::string cachedHost;

constexpr int kLockTries = 50;
constexpr useconds_t kLockPauseMicroseconds = 10000;

int folderDescriptor(const DataFolder& folder) {
  return static_cast<int>(folder.handle);
}

}  // namespace

std::string hostPathOf(std::string_view dosPath) {
  std::size_t separator = dosPath.find_last_of("\\/");
  if (separator == std::string_view::npos || separator + 1 == dosPath.size())
    return resolvePath(dosPath);
  std::string_view directory = dosPath.substr(0, separator + 1);
  std::string_view name = dosPath.substr(separator + 1);
  std::string key(directory);
  key += '\n';
  if (directory.size() >= 2 && directory[1] == ':') {
    std::string variable = std::string("MENDER_DRIVE_") + static_cast<char>(directory[0] & ~0x20);
    const char* value = std::getenv(variable.c_str());
    key += value ? value : "";
  } else if (directory[0] != '\\' && directory[0] != '/') {
    char cwd[4096];
    key += getcwd(cwd, sizeof cwd) ? cwd : "";
  }
  if (key != cachedKey) {
    cachedHost = resolvePath(directory);
    cachedKey = key;
  }
  if (name == "." || name == "..") return join(cachedHost, name);
  std::string found = matchEntry(cachedHost, name, false);
  return found.empty() ? join(cachedHost, name) : found;
}

DataFolder settleDataDirectory(std::string_view dosDirectory, std::string_view typedDirectory,
                               FolderUse use) {
  std::string host = resolvePath(typedDirectory);
  int fd = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) failErrno(errno, host);
  // A run that is just ending is given a moment to let go.
  for (int tries = 1; use == FolderUse::run && flock(fd, LOCK_EX | LOCK_NB) != 0; ++tries) {
    int error = errno;
    if (error == EINTR) continue;
    if (error == EWOULDBLOCK && tries < kLockTries) {
      usleep(kLockPauseMicroseconds);
      continue;
    }
    ::close(fd);
    if (error == EWOULDBLOCK) failRun("Database in use by another run", host);
    failErrno(error, host);
  }
  DataFolder folder;
  folder.dosPath = dosDirectory;
  folder.hostPath = host;
  folder.handle = fd;
  return folder;
}

void releaseDataFolder(DataFolder& folder) {
  if (folder.handle >= 0) ::close(folderDescriptor(folder));
  folder.handle = -1;
  folder.dosPath.clear();
  folder.hostPath.clear();
}

bool isSymbolicLinkFile(std::string_view dosPath) {
  return isSymbolicLink(hostPathOf(dosPath));
}

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept : fd(other.fd) {
  other.fd = -1;
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    if (fd >= 0) ::close(fd);
    fd = other.fd;
    other.fd = -1;
  }
  return *this;
}

FileDescriptor::~FileDescriptor() {
  if (fd >= 0) ::close(fd);
}

namespace {

// The entries of `folder` equal to `name` but for case, as joined paths.
std::vector<std::string> entriesIgnoringCase(const std::string& folder, std::string_view name) {
  std::vector<std::string> found;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return found;
  while (dirent* entry = readdir(dir))
    if (sameIgnoringAsciiCase(entry->d_name, name)) found.push_back(join(folder, entry->d_name));
  closedir(dir);
  std::sort(found.begin(), found.end());
  return found;
}

// The folder part and the last component of a DOS path, the folder resolved.
std::pair<std::string, std::string> folderAndName(std::string_view dosPath) {
  std::size_t separator = dosPath.find_last_of("\\/");
  if (separator == std::string_view::npos) return {".", std::string(dosPath)};
  std::string folder = hostPathOf(dosPath.substr(0, separator + 1));
  return {folder, std::string(dosPath.substr(separator + 1))};
}

// Opened without waiting (a pipe or a device would hold the run), then
// refused unless it is a plain file, with the text a seek on it would give.
void requireRegularFile(int fd, const std::string& host) {
  struct stat info;
  if (fstat(fd, &info) != 0) {
    int error = errno;
    ::close(fd);
    failErrno(error, host);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    failRun("Path/File access error", host + ": not a regular file");
  }
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

}  // namespace

void removeLeftovers(std::string_view dosPath) {
  auto [folder, name] = folderAndName(dosPath);
  countOperation(Op::remove, join(folder, name));
  std::vector<std::string> found = entriesIgnoringCase(folder, name);
  for (const std::string& entry : found) {
    struct stat info;
    if (lstat(entry.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
      failRun("Folder in place of a work file", entry);
  }
  for (const std::string& entry : found)
    if (::unlink(entry.c_str()) != 0 && errno != ENOENT) failErrno(errno, entry);
}

namespace {

// Opens the file `openName` (relative to the folder `at`, or a host path
// with AT_FDCWD), reported as `host`, into `file`; see openFile.
void openAt(FileHandle& file, int at, const std::string& openName, const std::string& host,
            std::string dosPath, int recordLength, OpenMode mode) {
  countOperation(Op::open, host);
  int flags = mode == OpenMode::readOnly ? O_RDONLY | O_CLOEXEC : O_RDWR | O_CLOEXEC | O_NOFOLLOW;
  if (mode == OpenMode::createEmpty || mode == OpenMode::createNew) flags |= O_CREAT | O_EXCL;
  if (mode == OpenMode::existing || mode == OpenMode::existingWork || mode == OpenMode::readOnly)
    flags |= O_NONBLOCK;
  int fd = -1;
  // Read only, the access time stays as well where the owner allows it.
  if (mode == OpenMode::readOnly) fd = ::openat(at, openName.c_str(), flags | O_NOATIME);
  if (fd < 0) fd = ::openat(at, openName.c_str(), flags, 0644);
  if (fd < 0 && errno == EEXIST) failRun("File already exists", host);
  if (fd < 0) failErrno(errno, host);
  if (flags & O_NONBLOCK) requireRegularFile(fd, host);
  if (mode == OpenMode::createEmpty) noteFileCreated(host);
  file = FileHandle{};
  file.descriptor = FileDescriptor(fd);
  file.dosPath = std::move(dosPath);
  file.hostPath = host;
  file.recordLength = recordLength;
  file.writeThrough = mode == OpenMode::existing || mode == OpenMode::readOnly;
  if (mode == OpenMode::createEmpty || mode == OpenMode::createNew) noteChanged(host);
}

}  // namespace

void openFile(FileHandle& file, std::string_view dosPath, int recordLength, OpenMode mode) {
  std::string host;
  if (mode == OpenMode::createEmpty) {
    // A work file is always a new file: whatever carries its name, in any
    // letter case (a leftover, a link, a second name of a data file), goes
    // first, and the file is made where nothing is, never through a link.
    removeLeftovers(dosPath);
    auto [folder, name] = folderAndName(dosPath);
    host = join(folder, name);
  } else {
    host = hostPathOf(dosPath);
  }
  openAt(file, AT_FDCWD, host, host, std::string(dosPath), recordLength, mode);
}

void systemSetLength(const FileHandle& file, std::int64_t length) {
  while (ftruncate(file.descriptor.fd, length) != 0)
    if (errno != EINTR) failErrno(errno, file.hostPath);
}

void flushFile(FileHandle& file) {
  countOperation(Op::flush, file.hostPath);
  requireOpen(file);
  writeOutWindow(file);
  if (fsync(file.descriptor.fd) != 0) failErrno(errno, file.hostPath);
}

void closeFile(FileHandle& file) {
  if (file.descriptor.fd < 0) return;
  countOperation(Op::close, file.hostPath);
  writeOutWindow(file);
  int fd = file.descriptor.fd;
  file.descriptor.fd = -1;
  std::string host = file.hostPath;
  file = FileHandle{};
  if (::close(fd) != 0) failErrno(errno, host);
}

void reserveBytes(FileHandle& file, std::int64_t length) {
  countOperation(Op::write, file.hostPath);
  requireOpen(file);
  if (length <= 0) return;
  int error;
  while ((error = posix_fallocate(file.descriptor.fd, 0, length)) == EINTR) {
  }
  if (error == EOPNOTSUPP || error == EINVAL) return;
  if (error != 0) failErrno(error, file.hostPath);
  noteChanged(file.hostPath);
}

std::int64_t freeDiskBytes(FileHandle& file) {
  requireOpen(file);
  struct statvfs disk;
  if (fstatvfs(file.descriptor.fd, &disk) != 0) return -1;
  return static_cast<std::int64_t>(disk.f_bavail) * static_cast<std::int64_t>(disk.f_frsize);
}

void copyBytes(FileHandle& from, FileHandle& to, std::int64_t offset, std::int64_t count) {
  countOperation(Op::write, to.hostPath);
  requireOpen(from);
  requireOpen(to);
  writeOutWindow(from);
  writeOutWindow(to);
  // The kernel copies (and may share the blocks); where it cannot, the bytes
  // pass through a buffer.
  loff_t in = offset, out = offset;
  while (count > 0) {
    ssize_t done = copy_file_range(from.descriptor.fd, &in, to.descriptor.fd, &out,
                                   static_cast<std::size_t>(count), 0);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0 && errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
      failErrno(errno, to.hostPath);
    if (done <= 0) break;
    count -= done;
  }
  std::vector<std::uint8_t> buffer;
  while (count > 0) {
    buffer.resize(static_cast<std::size_t>(std::min<std::int64_t>(count, 1 << 20)));
    std::size_t got = readUpTo(from, in, buffer.data(), buffer.size());
    if (got == 0) failRun("Input past end of file");
    writeAll(to, out, buffer.data(), got);
    in += static_cast<std::int64_t>(got);
    out += static_cast<std::int64_t>(got);
    count -= static_cast<std::int64_t>(got);
  }
  // What the window held of the copied range is stale now; the next write
  // most likely follows the copy.
  to.window.clear();
  to.windowStart = out;
}

namespace {

// Gives `file` the mode and owner of the file `model` (relative to the
// folder `at`, or a host path with AT_FDCWD), once the operation is counted;
// see takeModeAndOwner.
void takeModeAndOwnerAt(FileHandle& file, int at, const std::string& model) {
  struct stat info;
  if (fstatat(at, model.c_str(), &info, 0) != 0) return;  // no model: as created
  // Another owner can only be given by a privileged run; the group where the
  // user belongs to it. Neither is an error when refused.
  if (fchown(file.descriptor.fd, info.st_uid, info.st_gid) != 0 &&
      fchown(file.descriptor.fd, static_cast<uid_t>(-1), info.st_gid) != 0) {
    // the file stays the run's own
  }
  if (fchmod(file.descriptor.fd, info.st_mode & 07777) != 0) failErrno(errno, file.hostPath);
}

// Gives `file` the extended attributes of the file `modelName` (relative to
// the folder `at`, or a host path with AT_FDCWD), once the operation is
// counted; see takeExtendedAttributes.
void takeExtendedAttributesAt(FileHandle& file, int at, const std::string& modelName) {
  int model = ::openat(at, modelName.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (model < 0) return;  // no model: as created
  std::vector<char> names;
  ssize_t length;
  while ((length = flistxattr(model, nullptr, 0)) > 0) {
    names.resize(static_cast<std::size_t>(length));
    length = flistxattr(model, names.data(), names.size());
    if (length >= 0 || errno != ERANGE) break;
  }
  std::vector<char> value;
  for (ssize_t at = 0; length > 0 && at < length;) {
    const char* name = names.data() + at;
    at += static_cast<ssize_t>(std::strlen(name)) + 1;
    ssize_t size;
    while ((size = fgetxattr(model, name, nullptr, 0)) >= 0) {
      value.resize(static_cast<std::size_t>(size) + 1);
      size = fgetxattr(model, name, value.data(), value.size());
      if (size >= 0 || errno != ERANGE) break;
    }
    if (size < 0) continue;  // gone meanwhile, or not for this run to read
    if (fsetxattr(file.descriptor.fd, name, value.data(), static_cast<std::size_t>(size), 0) == 0)
      continue;
    // An attribute the file system does not hold, or only a privileged run
    // may set (a security label, a trusted one), stays behind as it would
    // with any copy; any other refusal ends the run.
    int error = errno;
    if (error == ENOTSUP || error == EPERM || error == EACCES) continue;
    ::close(model);
    failErrno(error, file.hostPath);
  }
  ::close(model);
}

}  // namespace

void takeModeAndOwner(FileHandle& file, std::string_view modelDosPath) {
  countOperation(Op::open, file.hostPath);
  requireOpen(file);
  takeModeAndOwnerAt(file, AT_FDCWD, hostPathOf(modelDosPath));
}

void takeExtendedAttributes(FileHandle& file, std::string_view modelDosPath) {
  countOperation(Op::write, file.hostPath);
  requireOpen(file);
  takeExtendedAttributesAt(file, AT_FDCWD, hostPathOf(modelDosPath));
}

void deleteFile(std::string_view dosPath) {
  std::string host = hostPathOf(dosPath);
  countOperation(Op::remove, host);
  if (::unlink(host.c_str()) != 0) failErrno(errno, host);
  noteChanged(host);
}

void renameFile(std::string_view fromDosPath, std::string_view toDosPath, bool durable) {
  std::string from = hostPathOf(fromDosPath);
  std::string to = hostPathOf(toDosPath);
  countOperation(Op::rename, from);
  if (::rename(from.c_str(), to.c_str()) != 0) failErrno(errno, from);
  noteChanged(from);
  noteChanged(to);
  if (durable) syncDirectoryOf(to);
}

void removeCreatedFiles() {
  for (const std::string& host : takeCreatedFiles()) ::unlink(host.c_str());
}

bool renameIfAbsent(std::string_view fromDosPath, std::string_view toDosPath) {
  std::string from = hostPathOf(fromDosPath);
  std::string to = hostPathOf(toDosPath);
  countOperation(Op::rename, from);
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno == EEXIST) return false;
    if (errno != EINVAL && errno != ENOSYS) failErrno(errno, from);
    // A file system without the one-step form: a second name made where
    // none exists, then the first removed.
    if (::link(from.c_str(), to.c_str()) != 0) {
      if (errno == EEXIST) return false;
      failErrno(errno, from);
    }
    // The file has its new name now; the old one is only a second name.
    if (::unlink(from.c_str()) != 0) {
      noteChanged(to);
      return true;
    }
  }
  noteChanged(from);
  noteChanged(to);
  return true;
}

void flushDirectory(std::string_view dosPath) {
  std::string folder = resolvePath(dosPath);
  syncDirectoryOf(folder + "/");
}

void makeDirectory(std::string_view dosPath) {
  countOperation(Op::open, std::string(dosPath));
  resolvePath(dosPath, true);
}

bool entryExists(std::string_view dosPath) {
  return exists(hostPathOf(dosPath));
}

void startWriteBack(FileHandle& file) {
  countOperation(Op::write, file.hostPath);
  requireOpen(file);
  writeOutWindow(file);
  // Only a request: a system or file system without it leaves the whole work
  // to the flush, and a device error shows there again.
  if (sync_file_range(file.descriptor.fd, 0, 0, SYNC_FILE_RANGE_WRITE) != 0 && errno == EIO)
    failErrno(errno, file.hostPath);
}

namespace {

FileIdentity identityOfStat(const struct stat& info) {
  FileIdentity id;
  id.exists = true;
  id.isFolder = S_ISDIR(info.st_mode);
  id.isPlainFile = S_ISREG(info.st_mode);
  id.device = static_cast<std::uint64_t>(info.st_dev);
  id.inode = static_cast<std::uint64_t>(info.st_ino);
  return id;
}

}  // namespace

FileIdentity identityOfHost(const std::string& host) {
  struct stat info;
  if (stat(host.c_str(), &info) != 0) return {};
  return identityOfStat(info);
}

PathLanding landingOf(std::string_view path) {
  PathLanding landing;
  std::string host = hostPathOrText(path);
  landing.target = identityOfHost(host);
  // A link at the end is followed to where a file would be made.
  for (int hops = 0; hops < 40 && isSymbolicLink(host); ++hops) {
    char target[4096];
    ssize_t length = readlink(host.c_str(), target, sizeof target - 1);
    if (length <= 0) break;
    target[length] = 0;
    std::size_t slash = host.rfind('/');
    std::string base = slash == std::string::npos ? std::string() : host.substr(0, slash + 1);
    host = target[0] == '/' ? std::string(target) : base + target;
  }
  std::size_t slash = host.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : host.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? host : host.substr(slash + 1);
  if (name == "." || name == "..") name.clear();
  landing.folder = identityOfHost(name.empty() ? host : folder);
  landing.name = name;
  return landing;
}

std::size_t lastHostSeparator(std::string_view hostPath) {
  return hostPath.rfind('/');
}

// The files of a settled folder, each operation relative to the folder held
// open: its path is never looked up again.
namespace {

// An entry of a settled folder: its name as found and its host path.
struct FolderEntry {
  std::string name;
  std::string host;
};

// The entries of the folder equal to `name` but for case, sorted; false
// when the folder cannot be listed. Listed through the held folder, a
// buffer at a time straight from the system (no stream of its own to make
// for each look).
bool listIgnoringCase(const DataFolder& folder, std::string_view name, int extraFlags,
                      std::vector<std::string>& found) {
  int fd = ::openat(folderDescriptor(folder), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC | extraFlags);
  if (fd < 0 && extraFlags != 0)
    fd = ::openat(folderDescriptor(folder), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  alignas(dirent64) char buffer[8192];
  for (;;) {
    const ssize_t got = getdents64(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      if (sameIgnoringAsciiCase(entry->d_name, name)) found.push_back(entry->d_name);
      at += entry->d_reclen;
    }
  }
  ::close(fd);
  std::sort(found.begin(), found.end());
  return true;
}

// The entry of `folder` equal to `name` but for case (see matchEntry), or
// `name` itself when there is none; the folder is listed through its handle.
FolderEntry entryOf(const DataFolder& folder, std::string_view name) {
  const int at = folderDescriptor(folder);
  FolderEntry exact{std::string(name), join(folder.hostPath, name)};
  if (name == "." || name == "..") return exact;
  // Read without touching the folder's access time where the owner allows it.
  std::vector<std::string> listed, found;
  if (!listIgnoringCase(folder, name, O_NOATIME, listed)) return exact;
  struct stat info;
  for (const std::string& entry : listed)
    if (fstatat(at, entry.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) found.push_back(entry);
  if (found.empty()) return exact;
  if (found.size() > 1) {
    // Appended a piece at a time: GCC 12's Release build misreads the sums.
    std::string detail(name);
    detail += " could be any of";
    for (const std::string& entry : found) {
      detail += ' ';
      detail += join(folder.hostPath, entry);
    }
    failRun("Path not found", detail);
  }
  return {found.front(), join(folder.hostPath, found.front())};
}

// The folder's host path with a separator at its end, as reports name it.
std::string folderText(const DataFolder& folder) {
  return join(folder.hostPath, "");
}

void syncFolder(const DataFolder& folder) {
  const std::string directory = folderText(folder);
  countOperation(Op::flush, directory);
  if (fsync(folderDescriptor(folder)) != 0 && errno != EINVAL) failErrno(errno, directory);
}

}  // namespace

std::string hostPathIn(const DataFolder& folder, std::string_view name) {
  return entryOf(folder, name).host;
}

bool isSymbolicLinkFile(const DataFolder& folder, std::string_view name) {
  struct stat info;
  return fstatat(folderDescriptor(folder), entryOf(folder, name).name.c_str(), &info,
                 AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISLNK(info.st_mode);
}

void openFileIn(FileHandle& file, const DataFolder& folder, std::string_view name, int recordLength,
                OpenMode mode) {
  FolderEntry entry;
  if (mode == OpenMode::createEmpty) {
    // As openFile by path: whatever carries the name goes first.
    removeLeftovers(folder, name);
    entry = {std::string(name), join(folder.hostPath, name)};
  } else {
    entry = entryOf(folder, name);
  }
  openAt(file, folderDescriptor(folder), entry.name, entry.host, folder.dosPath + std::string(name),
         recordLength, mode);
}

void takeModeAndOwner(FileHandle& file, const DataFolder& folder, std::string_view modelName) {
  countOperation(Op::open, file.hostPath);
  requireOpen(file);
  takeModeAndOwnerAt(file, folderDescriptor(folder), entryOf(folder, modelName).name);
}

void takeExtendedAttributes(FileHandle& file, const DataFolder& folder,
                            std::string_view modelName) {
  countOperation(Op::write, file.hostPath);
  requireOpen(file);
  takeExtendedAttributesAt(file, folderDescriptor(folder), entryOf(folder, modelName).name);
}

void removeLeftovers(const DataFolder& folder, std::string_view name) {
  const int at = folderDescriptor(folder);
  countOperation(Op::remove, join(folder.hostPath, name));
  std::vector<std::string> found;
  if (!listIgnoringCase(folder, name, 0, found)) return;
  for (const std::string& entry : found) {
    struct stat info;
    if (fstatat(at, entry.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode))
      failRun("Folder in place of a work file", join(folder.hostPath, entry));
  }
  for (const std::string& entry : found)
    if (::unlinkat(at, entry.c_str(), 0) != 0 && errno != ENOENT)
      failErrno(errno, join(folder.hostPath, entry));
}

void deleteFile(const DataFolder& folder, std::string_view name) {
  const FolderEntry entry = entryOf(folder, name);
  countOperation(Op::remove, entry.host);
  if (::unlinkat(folderDescriptor(folder), entry.name.c_str(), 0) != 0)
    failErrno(errno, entry.host);
  noteChanged(entry.host);
}

void renameFile(const DataFolder& folder, std::string_view fromName, std::string_view toName,
                bool durable) {
  const FolderEntry from = entryOf(folder, fromName);
  const FolderEntry to = entryOf(folder, toName);
  const int at = folderDescriptor(folder);
  countOperation(Op::rename, from.host);
  if (::renameat(at, from.name.c_str(), at, to.name.c_str()) != 0) failErrno(errno, from.host);
  noteChanged(from.host);
  noteChanged(to.host);
  if (durable) syncFolder(folder);
}

bool entryExists(const DataFolder& folder, std::string_view name) {
  struct stat info;
  return fstatat(folderDescriptor(folder), entryOf(folder, name).name.c_str(), &info, 0) == 0;
}

FileIdentity identityOf(const DataFolder& folder, std::string_view name) {
  std::string found;
  try {
    found = entryOf(folder, name).name;
  } catch (const RunFailure&) {
    found = name;
  }
  struct stat info;
  if (fstatat(folderDescriptor(folder), found.c_str(), &info, 0) != 0) return {};
  return identityOfStat(info);
}

FileIdentity identityOf(const DataFolder& folder) {
  struct stat info;
  if (fstat(folderDescriptor(folder), &info) != 0) return {};
  return identityOfStat(info);
}

bool folderIsAt(const DataFolder& folder, const std::string& hostPath) {
  return sameFile(identityOf(folder), identityOfHost(hostPath));
}

void flushFolder(const DataFolder& folder) {
  syncFolder(folder);
}
