// The file layer's Windows half: DOS paths as Windows paths, file handles,
// the system calls and durable replacement; the window is in
// file_window.cpp. See files.h.
//
// Paths are the system's own: "C:\KCB\DATA" is drive C, unless
// MENDER_DRIVE_C names a folder to stand for it; letter case is looked up
// by the file system. Texts are in the ANSI code page, as the command line
// gives them, and every call takes them as UTF-16. A handle lives in the
// descriptor's int (64-bit Windows keeps handles within 32 bits), -1 when
// closed. Symbolic links and junctions are refused where a file is opened
// for writing, as POSIX's O_NOFOLLOW refuses a symbolic link.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/ansi_text_windows.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/run_end.h"

namespace {

using Op = FileOp;

// The standard streams and the files the C library opens carry bytes as they
// are, lines ending in LF alone, as on POSIX: the summary, the listings and
// the reports are the same bytes on both systems, and a key script or a
// screen log is read and written as it stands.
const bool binaryStreams = [] {
  _fmode = _O_BINARY;
  _setmode(0, _O_BINARY);
  _setmode(1, _O_BINARY);
  _setmode(2, _O_BINARY);
  return true;
}();

HANDLE handleOf(const FileHandle& file) {
  return LongToHandle(file.descriptor.fd);
}

int descriptorOf(HANDLE handle) {
  return HandleToLong(handle);
}

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

// The UTF-16 form of a path; a long absolute one gets the prefix that lifts
// the 260-character limit.
std::wstring widePath(const std::string& path) {
  std::wstring wide = wideOf(path);
  if (wide.size() < MAX_PATH - 12 || wide.rfind(L"\\\\?\\", 0) == 0) return wide;
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return wide;
  std::wstring full(size, L'\0');
  size = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  full.resize(size);
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// The system's wording of `error`, without its line end.
std::string systemText(DWORD error) {
  char* text = nullptr;
  DWORD size = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string result = size > 0 && text != nullptr ? std::string(text, size) : std::string();
  if (text != nullptr) LocalFree(text);
  while (!result.empty() && (result.back() == '\n' || result.back() == '\r' ||
                             result.back() == ' ' || result.back() == '.'))
    result.pop_back();
  if (result.empty()) result = "system error " + std::to_string(error);
  return result;
}

DWORD attributesOf(const std::string& path) {
  return GetFileAttributesW(widePath(path).c_str());
}

bool isDirectory(const std::string& path) {
  DWORD attributes = attributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool exists(const std::string& path) {
  return attributesOf(path) != INVALID_FILE_ATTRIBUTES;
}

// A reparse point that stands for another path: a symbolic link or a
// junction (mount point). Other reparse points, such as files kept in a
// cloud folder, are files like any other.
bool isLinkTag(DWORD tag) {
  return tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT;
}

bool isSymbolicLink(const std::string& path) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(widePath(path).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         isLinkTag(found.dwReserved0);
}

std::string join(const std::string& base, std::string_view name) {
  if (base.empty()) return std::string(name);
  if (isSeparator(base.back()) || base.back() == ':') return base + std::string(name);
  return base + "\\" + std::string(name);
}

// Ends the run with the report of the Windows error `error` for `hostPath`,
// worded as failErrno words the POSIX errors of the same kind.
[[noreturn]] void failSystemError(DWORD error, const std::string& hostPath) {
  const char* text = "Path/File access error";
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      failRun("File not found", hostPath);
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_DIRECTORY:
      text = "Path not found";
      break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
      text = "Disk full";
      break;
    case ERROR_ACCESS_DENIED:
      // A folder opened as a file is refused as access denied.
      text = isDirectory(hostPath) ? "Folder in place of a file" : "Permission denied";
      break;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_PRIVILEGE_NOT_HELD:
      text = "Permission denied";
      break;
    case ERROR_WRITE_PROTECT:
      text = "Disk write-protected";
      break;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_NOT_READY:
      text = "Device I/O error";
      break;
    case ERROR_TOO_MANY_OPEN_FILES:
      text = "Too many files";
      break;
    default:
      break;
  }
  failRun(text, hostPath + ": " + systemText(error));
}

}  // namespace

namespace {

[[noreturn]] void failLastError(const std::string& hostPath) {
  failSystemError(GetLastError(), hostPath);
}

// The directory part of `hostPath`, up to and with its last separator; "."
// when it has none.
std::string directoryOf(const std::string& hostPath) {
  std::size_t slash = hostPath.find_last_of("\\/:");
  return slash == std::string::npos ? "." : hostPath.substr(0, slash + 1);
}

// A rename with MOVEFILE_WRITE_THROUGH returns once it is on disk, so the
// folder needs no flush of its own; the flush is still an operation, and a
// folder that is gone fails it.
void syncDirectoryOf(const std::string& hostPath) {
  std::string directory = directoryOf(hostPath);
  countFileOperation(Op::flush, directory);
  if (!isDirectory(directory)) failLastError(directory);
}

// Resolves `dosPath` into a path of this system: a drive with its
// MENDER_DRIVE_ variable set stands for that folder, any other path is the
// system's own. Every folder on the way must exist ("Path not found"
// otherwise); with `makeMissing` every component is a folder, and a missing
// one is made.
std::string resolvePath(std::string_view dosPath, bool makeMissing = false) {
  std::size_t i = 0;
  std::string base;
  if (dosPath.size() >= 2 && dosPath[1] == ':' &&
      ((dosPath[0] >= 'A' && dosPath[0] <= 'Z') || (dosPath[0] >= 'a' && dosPath[0] <= 'z'))) {
    char drive = static_cast<char>(dosPath[0] & ~0x20);
    std::string variable = std::string("MENDER_DRIVE_") + drive;
    const char* value = std::getenv(variable.c_str());
    if (value != nullptr && *value != 0) {
      if (!isDirectory(value))
        failRun("Path not found", variable + "=" + value + " is not a folder");
      base = value;
    } else {
      base = std::string(1, drive) + ":";
      if (dosPath.size() > 2 && isSeparator(dosPath[2])) base += "\\";
    }
    i = 2;
  } else if (dosPath.size() >= 2 && isSeparator(dosPath[0]) && isSeparator(dosPath[1])) {
    // \\server\share: the share is where the path starts.
    std::size_t server = dosPath.find_first_of("\\/", 2);
    std::size_t share =
        server == std::string_view::npos ? server : dosPath.find_first_of("\\/", server + 1);
    if (share == std::string_view::npos) share = dosPath.size();
    base = "\\\\" + std::string(dosPath.substr(2, share - 2)) + "\\";
    std::replace(base.begin(), base.end(), '/', '\\');
    i = share;
  } else if (!dosPath.empty() && isSeparator(dosPath[0])) {
    base = "\\";
  }
  std::vector<std::string_view> parts;
  while (i < dosPath.size()) {
    std::size_t end = dosPath.find_first_of("\\/", i);
    if (end == std::string_view::npos) end = dosPath.size();
    if (end > i) parts.push_back(dosPath.substr(i, end - i));
    i = end + 1;
  }
  bool endsInSeparator = !dosPath.empty() && isSeparator(dosPath.back());
  for (std::size_t k = 0; k < parts.size(); ++k) {
    bool last = k + 1 == parts.size() && !endsInSeparator && !makeMissing;
    std::string next = join(base, parts[k]);
    if (!last && !isDirectory(next)) {
      if (!makeMissing) failRun("Path not found", next);
      if (!CreateDirectoryW(widePath(next).c_str(), nullptr) &&
          !(GetLastError() == ERROR_ALREADY_EXISTS && isDirectory(next)))
        failLastError(next);
    }
    base = next;
  }
  return base.empty() ? "." : base;
}

constexpr int kLockTries = 50;
constexpr DWORD kLockPauseMilliseconds = 10;

// The name of the lock of the folder open as `folder`: the same for every
// path that leads to it.
std::wstring lockNameOf(HANDLE folder, const std::string& host) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(folder, &info)) failLastError(host);
  wchar_t name[96];
  swprintf(name, 96, L"Local\\NameMender-%08lX-%08lX%08lX",
           static_cast<unsigned long>(info.dwVolumeSerialNumber),
           static_cast<unsigned long>(info.nFileIndexHigh),
           static_cast<unsigned long>(info.nFileIndexLow));
  return name;
}

}  // namespace

namespace {

HANDLE folderHandle(const DataFolder& folder) {
  return reinterpret_cast<HANDLE>(folder.handle);
}

}  // namespace

void systemWriteAt(const FileHandle& file, std::int64_t offset, const std::uint8_t* bytes,
                   std::size_t count) {
  while (count > 0) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD done = 0;
    if (!WriteFile(handleOf(file), bytes, chunk, &done, &at)) failLastError(file.hostPath);
    if (done == 0) failSystemError(ERROR_WRITE_FAULT, file.hostPath);
    noteFileChanged(file.hostPath);
    bytes += done;
    offset += done;
    count -= done;
  }
}

std::size_t systemReadAt(const FileHandle& file, std::int64_t offset, std::uint8_t* out,
                         std::size_t count) {
  std::size_t total = 0;
  while (total < count) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count - total, 1u << 30));
    std::int64_t at64 = offset + static_cast<std::int64_t>(total);
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(at64 & 0xFFFFFFFF);
    at.OffsetHigh = static_cast<DWORD>(at64 >> 32);
    DWORD done = 0;
    if (!ReadFile(handleOf(file), out + total, chunk, &done, &at)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      failLastError(file.hostPath);
    }
    if (done == 0) break;
    total += done;
  }
  return total;
}

std::int64_t systemFileLength(const FileHandle& file) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(handleOf(file), &size)) failLastError(file.hostPath);
  return size.QuadPart;
}

std::string hostPathOf(std::string_view dosPath) {
  std::size_t separator = dosPath.find_last_of("\\/");
  if (separator == std::string_view::npos || separator + 1 == dosPath.size()) {
    // "X:NAME" names a file in drive X's current folder (or its stand-in).
    if (separator == std::string_view::npos && dosPath.size() > 2 && dosPath[1] == ':')
      return join(resolvePath(dosPath.substr(0, 2)), dosPath.substr(2));
    return resolvePath(dosPath);
  }
  std::string_view directory = dosPath.substr(0, separator + 1);
  std::string_view name = dosPath.substr(separator + 1);
  return join(resolvePath(directory), name);
}

DataFolder settleDataDirectory(std::string_view dosDirectory, std::string_view writtenDirectory,
                               FolderUse use) {
  std::string host = resolvePath(writtenDirectory);
  // Held without FILE_SHARE_DELETE: while the run holds it, the folder (and
  // so every folder above it) can be neither renamed nor removed, and a file
  // name joined to the path found leads into this folder and no other.
  // Files in it may still be made, renamed and removed.
  HANDLE folder =
      CreateFileW(widePath(host).c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) failLastError(host);
  HANDLE lock = nullptr;
  if (use == FolderUse::run) {
    std::wstring name = lockNameOf(folder, host);
    lock = CreateMutexW(nullptr, FALSE, name.c_str());
    if (lock == nullptr) {
      DWORD error = GetLastError();
      CloseHandle(folder);
      failSystemError(error, host);
    }
    // A run that is just ending is given a moment to let go; the lock of a
    // run that died is free (abandoned).
    for (int tries = 1;; ++tries) {
      DWORD waited = WaitForSingleObject(lock, 0);
      if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) break;
      if (waited == WAIT_TIMEOUT && tries < kLockTries) {
        Sleep(kLockPauseMilliseconds);
        continue;
      }
      DWORD error = GetLastError();
      CloseHandle(lock);
      CloseHandle(folder);
      if (waited == WAIT_TIMEOUT) failRun("Database in use by another run", host);
      failSystemError(error, host);
    }
  }
  DataFolder settled;
  settled.dosPath = dosDirectory;
  settled.hostPath = host;
  settled.handle = reinterpret_cast<std::intptr_t>(folder);
  settled.lock = lock != nullptr ? reinterpret_cast<std::intptr_t>(lock) : -1;
  return settled;
}

void releaseDataFolder(DataFolder& folder) {
  if (folder.lock != -1) {
    HANDLE lock = reinterpret_cast<HANDLE>(folder.lock);
    ReleaseMutex(lock);
    CloseHandle(lock);
  }
  if (folder.handle != -1) CloseHandle(folderHandle(folder));
  folder.lock = -1;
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
    if (fd != -1) CloseHandle(LongToHandle(fd));
    fd = other.fd;
    other.fd = -1;
  }
  return *this;
}

FileDescriptor::~FileDescriptor() {
  if (fd != -1) CloseHandle(LongToHandle(fd));
}

namespace {

// The folder (as found) and the name of `dosPath`'s last component.
std::pair<std::string, std::string> folderAndName(std::string_view dosPath) {
  std::size_t separator = dosPath.find_last_of("\\/");
  if (separator == std::string_view::npos) {
    if (dosPath.size() >= 2 && dosPath[1] == ':')
      return {resolvePath(dosPath.substr(0, 2)), std::string(dosPath.substr(2))};
    return {".", std::string(dosPath)};
  }
  std::string folder = resolvePath(dosPath.substr(0, separator + 1));
  return {folder, std::string(dosPath.substr(separator + 1))};
}

// Refuses, closing it, a handle that is not of a plain file on a disk (a
// console, a pipe, a device such as NUL), with the text a seek on it would
// give.
void requireRegularFile(HANDLE handle, const std::string& host) {
  if (GetFileType(handle) == FILE_TYPE_DISK) return;
  CloseHandle(handle);
  failRun("Path/File access error", host + ": not a regular file");
}

}  // namespace

namespace {

// removeLeftovers of the file `host`.
void removeLeftoversAt(const std::string& host) {
  countFileOperation(Op::remove, host);
  // The file system matches names in any letter case itself: there is at
  // most one entry of the name.
  const DWORD attributes = attributesOf(host);
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  const std::wstring wide = widePath(host);
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    // A junction or a link to a folder is a link, taken away as any other.
    if (!isSymbolicLink(host)) failRun("Folder in place of a work file", host);
    if (!RemoveDirectoryW(wide.c_str())) failLastError(host);
    return;
  }
  if (!DeleteFileW(wide.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) failLastError(host);
}

// openFile of the file `host`, found already (made anew by createEmpty),
// named `dosPath` in the handle.
void openAt(FileHandle& file, const std::string& host, std::string dosPath, int recordLength,
            OpenMode mode) {
  countFileOperation(Op::open, host);
  const std::wstring wide = widePath(host);
  // A file is never written through a symbolic link or a junction.
  const bool writing = mode != OpenMode::readOnly;
  const bool making = mode == OpenMode::createEmpty || mode == OpenMode::createNew;
  const DWORD disposition = making ? CREATE_NEW : OPEN_EXISTING;
  // Others may read, write, rename and delete the file while it is open, as
  // on POSIX; the run's own lock on the folder keeps a second run out.
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const DWORD access = writing ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
  DWORD flags = FILE_ATTRIBUTE_NORMAL | (writing ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  HANDLE handle = CreateFileW(wide.c_str(), access, share, nullptr, disposition, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    if (making && (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS))
      failRun("File already exists", host);
    failSystemError(error, host);
  }
  if (writing) {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag)) {
      DWORD error = GetLastError();
      CloseHandle(handle);
      failSystemError(error, host);
    }
    if ((tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      CloseHandle(handle);
      if (isLinkTag(tag.ReparseTag))
        failRun("Path/File access error", host + ": a symbolic link or junction is not followed");
      // Any other reparse point is opened as the file it is.
      handle = CreateFileW(wide.c_str(), access, share, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle == INVALID_HANDLE_VALUE) failLastError(host);
    }
  }
  if (!making) requireRegularFile(handle, host);
  if (mode == OpenMode::createEmpty) noteFileCreated(host);
  file = FileHandle{};
  file.descriptor = FileDescriptor(descriptorOf(handle));
  file.dosPath = std::move(dosPath);
  file.hostPath = host;
  file.recordLength = recordLength;
  file.writeThrough = mode == OpenMode::existing || mode == OpenMode::readOnly;
  if (making) noteFileChanged(host);
}

}  // namespace

void removeLeftovers(std::string_view dosPath) {
  auto [folder, name] = folderAndName(dosPath);
  removeLeftoversAt(join(folder, name));
}

void openFile(FileHandle& file, std::string_view dosPath, int recordLength, OpenMode mode) {
  std::string host;
  if (mode == OpenMode::createEmpty) {
    // A work file is always a new file: whatever carries its name (a
    // leftover, a link, a second name of a data file) goes first, and the
    // file is made where nothing is.
    removeLeftovers(dosPath);
    auto [folder, name] = folderAndName(dosPath);
    host = join(folder, name);
  } else {
    host = hostPathOf(dosPath);
  }
  openAt(file, host, std::string(dosPath), recordLength, mode);
}

void systemSetLength(const FileHandle& file, std::int64_t length) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = length;
  if (!SetFileInformationByHandle(handleOf(file), FileEndOfFileInfo, &end, sizeof end))
    failLastError(file.hostPath);
}

void flushFile(FileHandle& file) {
  countFileOperation(Op::flush, file.hostPath);
  requireOpen(file);
  writeOutWindow(file);
  if (!FlushFileBuffers(handleOf(file))) failLastError(file.hostPath);
}

void closeFile(FileHandle& file) {
  if (file.descriptor.fd == -1) return;
  countFileOperation(Op::close, file.hostPath);
  writeOutWindow(file);
  HANDLE handle = handleOf(file);
  file.descriptor.fd = -1;
  std::string host = file.hostPath;
  file = FileHandle{};
  if (!CloseHandle(handle)) failLastError(host);
}

void reserveBytes(FileHandle& file, std::int64_t length) {
  countFileOperation(Op::write, file.hostPath);
  requireOpen(file);
  if (length <= 0) return;
  // A longer end of file takes its clusters at once; a full disk refuses it.
  if (systemFileLength(file) >= length) return;
  systemSetLength(file, length);
  noteFileChanged(file.hostPath);
}

std::int64_t freeDiskBytes(FileHandle& file) {
  requireOpen(file);
  ULARGE_INTEGER available;
  if (!GetDiskFreeSpaceExW(widePath(directoryOf(file.hostPath)).c_str(), &available, nullptr,
                           nullptr))
    return -1;
  return static_cast<std::int64_t>(available.QuadPart);
}

void copyBytes(FileHandle& from, FileHandle& to, std::int64_t offset, std::int64_t count) {
  countFileOperation(Op::write, to.hostPath);
  requireOpen(from);
  requireOpen(to);
  writeOutWindow(from);
  writeOutWindow(to);
  std::vector<std::uint8_t> buffer;
  std::int64_t at = offset;
  while (count > 0) {
    buffer.resize(static_cast<std::size_t>(std::min<std::int64_t>(count, 1 << 20)));
    std::size_t got = systemReadAt(from, at, buffer.data(), buffer.size());
    if (got == 0) failRun("Input past end of file");
    systemWriteAt(to, at, buffer.data(), got);
    at += static_cast<std::int64_t>(got);
    count -= static_cast<std::int64_t>(got);
  }
  // What the window held of the copied range is stale now; the next write
  // most likely follows the copy.
  to.window.clear();
  to.windowStart = at;
}

namespace {

// takeModeAndOwner of the file `modelHost`, once the operation is counted.
void takeModeAndOwnerAt(FileHandle& file, const std::string& modelHost) {
  // A file made in the folder has the folder's access rights, as the file it
  // replaces most likely had; owner and permission bits have no meaning here.
  // The model's hidden and system attributes are kept.
  DWORD model = attributesOf(modelHost);
  if (model == INVALID_FILE_ATTRIBUTES) return;
  DWORD kept = model & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  if (kept == 0) return;
  FILE_BASIC_INFO basic{};
  if (!GetFileInformationByHandleEx(handleOf(file), FileBasicInfo, &basic, sizeof basic))
    failLastError(file.hostPath);
  basic.FileAttributes = (basic.FileAttributes & ~FILE_ATTRIBUTE_NORMAL) | kept;
  if (!SetFileInformationByHandle(handleOf(file), FileBasicInfo, &basic, sizeof basic))
    failLastError(file.hostPath);
}

}  // namespace

void takeModeAndOwner(FileHandle& file, std::string_view modelDosPath) {
  countFileOperation(Op::open, file.hostPath);
  requireOpen(file);
  takeModeAndOwnerAt(file, hostPathOf(modelDosPath));
}

void takeExtendedAttributes(FileHandle& file, std::string_view modelDosPath) {
  countFileOperation(Op::write, file.hostPath);
  requireOpen(file);
  // The access rights a new file takes from its folder stand for the
  // attributes and ACLs a POSIX file system keeps apart; nothing to copy.
  static_cast<void>(modelDosPath);
}

namespace {

void deleteAt(const std::string& host) {
  countFileOperation(Op::remove, host);
  if (!DeleteFileW(widePath(host).c_str())) failLastError(host);
  noteFileChanged(host);
}

void renameAt(const std::string& from, const std::string& to, bool durable) {
  countFileOperation(Op::rename, from);
  // The new version takes the old one's place in one step, on disk when the
  // call returns.
  if (!MoveFileExW(widePath(from).c_str(), widePath(to).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    failLastError(from);
  noteFileChanged(from);
  noteFileChanged(to);
  if (durable) syncDirectoryOf(to);
}

}  // namespace

void deleteFile(std::string_view dosPath) {
  deleteAt(hostPathOf(dosPath));
}

void renameFile(std::string_view fromDosPath, std::string_view toDosPath, bool durable) {
  std::string from = hostPathOf(fromDosPath);
  renameAt(from, hostPathOf(toDosPath), durable);
}

void removeCreatedFiles() {
  for (const std::string& host : takeCreatedFiles()) DeleteFileW(widePath(host).c_str());
}

bool renameIfAbsent(std::string_view fromDosPath, std::string_view toDosPath) {
  std::string from = hostPathOf(fromDosPath);
  std::string to = hostPathOf(toDosPath);
  countFileOperation(Op::rename, from);
  // Without MOVEFILE_REPLACE_EXISTING the check and the rename are one step.
  if (!MoveFileExW(widePath(from).c_str(), widePath(to).c_str(), MOVEFILE_WRITE_THROUGH)) {
    DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return false;
    failSystemError(error, from);
  }
  noteFileChanged(from);
  noteFileChanged(to);
  return true;
}

void flushDirectory(std::string_view dosPath) {
  std::string folder = resolvePath(dosPath);
  syncDirectoryOf(folder + "\\");
}

void makeDirectory(std::string_view dosPath) {
  countFileOperation(Op::open, std::string(dosPath));
  resolvePath(dosPath, true);
}

bool entryExists(std::string_view dosPath) {
  return exists(hostPathOf(dosPath));
}

void startWriteBack(FileHandle& file) {
  countFileOperation(Op::write, file.hostPath);
  requireOpen(file);
  // The system writes back on its own; the flush that follows waits for it.
  writeOutWindow(file);
}

std::size_t lastHostSeparator(std::string_view hostPath) {
  return hostPath.find_last_of("\\/:");
}

namespace {

// What `host` leads to (a file or a folder, links followed), opened for its
// attributes only and shared every way; INVALID_HANDLE_VALUE when it cannot
// be opened.
HANDLE openForAttributes(const std::string& host) {
  return CreateFileW(widePath(host).c_str(), FILE_READ_ATTRIBUTES,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

FileIdentity identityOfHost(const std::string& host) {
  FileIdentity id;
  HANDLE handle = openForAttributes(host);
  if (handle == INVALID_HANDLE_VALUE) return id;
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(handle, &info)) {
    id.exists = true;
    id.isFolder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    id.isPlainFile = !id.isFolder && GetFileType(handle) == FILE_TYPE_DISK;
    id.device = info.dwVolumeSerialNumber;
    id.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  }
  CloseHandle(handle);
  return id;
}

namespace {

// The path a link at `host` leads to, as the system resolves it; `host`
// itself when it is no link or leads nowhere.
std::string finalPathOf(const std::string& host) {
  HANDLE handle = openForAttributes(host);
  if (handle == INVALID_HANDLE_VALUE) return host;
  wchar_t buffer[32768];
  DWORD length = GetFinalPathNameByHandleW(handle, buffer, 32768, FILE_NAME_NORMALIZED);
  CloseHandle(handle);
  if (length == 0 || length >= 32768) return host;
  return narrowOf(std::wstring_view(buffer, length));
}

}  // namespace

PathLanding landingOf(std::string_view path) {
  PathLanding landing;
  std::string host = hostPathOrText(path);
  landing.target = identityOfHost(host);
  // A link at the end is followed to where a file would be made.
  if (isSymbolicLink(host)) host = finalPathOf(host);
  std::size_t slash = lastHostSeparator(host);
  std::string folder = slash == std::string::npos ? "." : host.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? host : host.substr(slash + 1);
  if (name == "." || name == "..") name.clear();
  landing.folder = identityOfHost(name.empty() ? host : folder);
  landing.name = name;
  return landing;
}

// The files of a settled folder. Windows has no call that opens a name
// relative to a folder it holds; the folder is held so that it cannot be
// renamed or removed (settleDataDirectory), and each name is joined to the
// path found when it was settled, the file system matching its letter case.

std::string hostPathIn(const DataFolder& folder, std::string_view name) {
  return join(folder.hostPath, name);
}

bool isSymbolicLinkFile(const DataFolder& folder, std::string_view name) {
  return isSymbolicLink(hostPathIn(folder, name));
}

void openFileIn(FileHandle& file, const DataFolder& folder, std::string_view name, int recordLength,
                OpenMode mode) {
  if (mode == OpenMode::createEmpty) removeLeftovers(folder, name);
  openAt(file, hostPathIn(folder, name), folder.dosPath + std::string(name), recordLength, mode);
}

void takeModeAndOwner(FileHandle& file, const DataFolder& folder, std::string_view modelName) {
  countFileOperation(Op::open, file.hostPath);
  requireOpen(file);
  takeModeAndOwnerAt(file, hostPathIn(folder, modelName));
}

void takeExtendedAttributes(FileHandle& file, const DataFolder& folder,
                            std::string_view modelName) {
  static_cast<void>(folder);
  static_cast<void>(modelName);
  takeExtendedAttributes(file, std::string_view());
}

void removeLeftovers(const DataFolder& folder, std::string_view name) {
  removeLeftoversAt(hostPathIn(folder, name));
}

void deleteFile(const DataFolder& folder, std::string_view name) {
  deleteAt(hostPathIn(folder, name));
}

void renameFile(const DataFolder& folder, std::string_view fromName, std::string_view toName,
                bool durable) {
  renameAt(hostPathIn(folder, fromName), hostPathIn(folder, toName), durable);
}

bool entryExists(const DataFolder& folder, std::string_view name) {
  return exists(hostPathIn(folder, name));
}

FileIdentity identityOf(const DataFolder& folder, std::string_view name) {
  return identityOfHost(hostPathIn(folder, name));
}

FileIdentity identityOf(const DataFolder& folder) {
  FileIdentity id;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(folderHandle(folder), &info)) return id;
  id.exists = true;
  id.isFolder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  id.device = info.dwVolumeSerialNumber;
  id.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return id;
}

bool folderIsAt(const DataFolder& folder, const std::string& hostPath) {
  return sameFile(identityOf(folder), identityOfHost(hostPath));
}

void flushFolder(const DataFolder& folder) {
  syncDirectoryOf(hostPathIn(folder, ""));
}
