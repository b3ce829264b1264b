// The file system: every file operation of the program passes through here,
// so that a failure (or, in a test, an injected fault) ends the run with the
// system's error text. Files are named by DOS paths ("C:\KCB\DATA\NAME2.DAT");
// "\" and "/" both separate components, a drive "X:" stands for the directory
// in the environment variable MENDER_DRIVE_X. A directory is the one spelt
// exactly so, else the one directory equal to it but for case; a file is the
// one entry equal to its name but for case. Two candidates, and no exact
// directory among them, are "Path not found": the program never guesses.
// Files are never opened through a symbolic link.
//
// A file is read and written by byte offset or by record number (from 1) with
// a fixed record length. Reads come through a window of whole blocks that
// serves walks forwards and backwards alike. Writes to the run's work files
// are gathered and written in blocks; writes to the database files go to the
// file at once, but while the change application walks a file (gatherWrites)
// they are gathered too. A handle owns its descriptor and gives it back when
// it goes, without writing what is gathered.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class OpenMode {
  existing,      // the file must exist ("File not found" otherwise); writes go out at once
  existingWork,  // the same, but writes are gathered (a work file opened again)
  createEmpty,   // a work file, always a new one: whatever carries its name in any letter
                 // case is removed first (removeLeftovers) and the file made where nothing
                 // is, never through a link; writes are gathered
  createNew,     // the file must not exist yet ("File already exists" otherwise) and is
                 // created; writes are gathered
  readOnly,      // the file must exist and is opened for reading only: a write
                 // fails, and nothing about the file changes
};

// An open descriptor, closed without a check when it goes: move-only.
struct FileDescriptor {
  int fd = -1;
  FileDescriptor() = default;
  explicit FileDescriptor(int descriptor) : fd(descriptor) {}
  FileDescriptor(FileDescriptor&& other) noexcept;
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  ~FileDescriptor();
};

// Room for the bytes of a window, left as it is when the window grows: the
// window grows only to be read into at once, or with the bytes given.
template <typename T>
struct WindowAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = WindowAllocator<U>;
  };
  WindowAllocator() = default;
  template <typename U>
  WindowAllocator(const WindowAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* place) noexcept {
    ::new (static_cast<void*>(place)) U;
  }
  template <typename U, typename... Args>
  void construct(U* place, Args&&... args) {
    ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
  }
};

// One open file. Move-only; a handle that goes while open gives its descriptor
// back quietly, dropping what is gathered (closeFile writes it out).
struct FileHandle {
  FileDescriptor descriptor;
  std::string dosPath;
  std::string hostPath;
  int recordLength = 1;
  bool writeThrough = true;  // writes reach the file at once
  // One window of the file held in memory: bytes [windowStart, windowStart +
  // window.size()), of which [dirtyFrom, dirtyTo) still have to be written.
  std::vector<std::uint8_t, WindowAllocator<std::uint8_t>> window;
  std::size_t windowBytes = 64 * 1024;  // how far the window may reach
  std::int64_t windowStart = 0;
  std::int64_t dirtyFrom = 0;
  std::int64_t dirtyTo = 0;
};

// Turns a DOS path into a host path. A missing directory ends the run with
// "Path not found" (naming the folder), a drive without its variable as well
// (naming the variable). The last component names a file that need not
// exist.
std::string hostPathOf(std::string_view dosPath);

// The identity of a file or folder (following links), for telling whether
// two paths lead to the same one.
struct FileIdentity {
  bool exists = false;
  bool isFolder = false;
  bool isPlainFile = false;  // a regular file, not a pipe, a device or a folder
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};
bool sameFile(const FileIdentity& a, const FileIdentity& b);

// The folder of a database, settled once for the run (settleDataDirectory):
// looked up by the spelling the user typed, then held open, so that every
// operation on a file in it (the data files and the work files) is made
// relative to the folder found, never by its path again, and a folder
// renamed or put in its place meanwhile does not lead the run elsewhere.
// The file names in it match in any letter case as above, looked up through
// the held folder. For a run the folder is locked as long as it is held.
// Move-only; the folder and its lock go with the record.
struct DataFolder {
  std::string dosPath;        // the directory as the run names its files, ending in "\"
  std::string hostPath;       // the folder found, as reports name it
  std::intptr_t handle = -1;  // the folder held open: a descriptor, or a Windows handle
  std::intptr_t lock = -1;    // Windows: the named mutex that is the run's lock
  DataFolder() = default;
  DataFolder(DataFolder&& other) noexcept;
  DataFolder& operator=(DataFolder&& other) noexcept;
  ~DataFolder();
};

// Settles a data directory: `typedDirectory` is looked up as the user spelt
// it, and `dosDirectory` (the same text as the run names its files with,
// maybe put into capitals) stands for the folder found. For a run
// (FolderUse::run) the folder is locked (no file is made for it) until the
// record goes; a folder another run holds ends the run with "Database in use
// by another run". A look at the database (FolderUse::look) holds the folder
// the same way but takes no lock.
enum class FolderUse { run, look };
DataFolder settleDataDirectory(std::string_view dosDirectory, std::string_view typedDirectory,
                               FolderUse use = FolderUse::run);

// Gives back the folder and its lock; nothing when none is held.
void releaseDataFolder(DataFolder& folder);

bool isSettled(const DataFolder& folder);

// The operations below on the file `name` of a settled folder are those on
// a DOS path of the same name further down, made relative to the folder.
// Where one reports a path, it is the host path of the entry found.

// The host path of the entry `name` of the folder, as reports name it.
std::string hostPathIn(const DataFolder& folder, std::string_view name);

bool isSymbolicLinkFile(const DataFolder& folder, std::string_view name);
void openFileIn(FileHandle& file, const DataFolder& folder, std::string_view name, int recordLength,
                OpenMode mode);
void takeModeAndOwner(FileHandle& file, const DataFolder& folder, std::string_view modelName);
void takeExtendedAttributes(FileHandle& file, const DataFolder& folder, std::string_view modelName);
void removeLeftovers(const DataFolder& folder, std::string_view name);
void deleteFile(const DataFolder& folder, std::string_view name);
void renameFile(const DataFolder& folder, std::string_view fromName, std::string_view toName,
                bool durable = false);
bool entryExists(const DataFolder& folder, std::string_view name);
bool fileChanged(const DataFolder& folder, std::string_view name);

// The identity of the file `name` of the folder, and of the folder itself.
FileIdentity identityOf(const DataFolder& folder, std::string_view name);
FileIdentity identityOf(const DataFolder& folder);

// Flushes the entries of the folder to disk (an operation of its own), so
// that the files made and renamed in it survive a crash.
void flushFolder(const DataFolder& folder);

// True when the host path `hostPath` leads to the folder held, by whatever
// name.
bool folderIsAt(const DataFolder& folder, const std::string& hostPath);

// True when `dosPath` names a symbolic link.
bool isSymbolicLinkFile(std::string_view dosPath);

// Opens `dosPath` with `recordLength`-byte records, for reading and writing
// unless `mode` is readOnly. An existing file is opened without waiting and
// must be a plain file: a pipe, a device or a folder ends the run with
// "Path/File access error". Writes to a file opened with createEmpty are
// gathered (see flushFile).
void openFile(FileHandle& file, std::string_view dosPath, int recordLength, OpenMode mode);

bool isOpen(const FileHandle& file);

// Reads `count` bytes at `offset`; a read past the end of the file ends the
// run with "Input past end of file".
void readBytes(FileHandle& file, std::int64_t offset, std::size_t count, std::uint8_t* out);

// The `count` bytes at `offset` where they lie in the file's window, as
// readBytes reads them; valid until the next operation on the file.
const std::uint8_t* viewBytes(FileHandle& file, std::int64_t offset, std::size_t count);

// Writes `count` bytes at `offset`.
void writeBytes(FileHandle& file, std::int64_t offset, std::size_t count,
                const std::uint8_t* bytes);

// Record k (from 1) of the file's record length; k below 1 ends the run with
// "Bad record number".
void readRecord(FileHandle& file, std::int32_t recordNumber, std::uint8_t* out);
void writeRecord(FileHandle& file, std::int32_t recordNumber, const std::uint8_t* bytes);
// Whether file operations are counted, for the fault injection of the tests:
// never in the programs. The tests' support library counts them
// (tests/support/file_faults.h); see file_system.h.
extern const bool fileOperationsCounted;
// Counts the view of a record that lies in the window as one read, as
// viewBytes counts it, with its fault when one is due.
void countRecordView(const FileHandle& file);

// Record k seen in the window, as viewBytes. A record that lies in the window
// is answered here, counted as an operation like any other; the others go
// the long way.
const std::uint8_t* viewRecordPastWindow(FileHandle& file, std::int32_t recordNumber);
inline const std::uint8_t* viewRecord(FileHandle& file, std::int32_t recordNumber) {
  const std::int64_t offset = static_cast<std::int64_t>(recordNumber - 1) * file.recordLength;
  if (recordNumber >= 1 && file.descriptor.fd >= 0 && offset >= file.windowStart &&
      offset + file.recordLength <=
          file.windowStart + static_cast<std::int64_t>(file.window.size())) {
    if (fileOperationsCounted) countRecordView(file);
    return file.window.data() + (offset - file.windowStart);
  }
  return viewRecordPastWindow(file, recordNumber);
}

// Records recordNumber, recordNumber + 1, ... where they lie one after
// another in the window, for a walk over the file: the first as viewRecord
// gives it, then as many of the next as lie in the window with it, `most` at
// the most. Each record taken counts as an operation, as viewing it alone
// does, and the run stops before an operation due to fail, so that the walk
// meets it at the record it would have failed at. `count` (at least 1) says
// how many were taken; valid until the next operation on the file.
const std::uint8_t* viewRecordRun(FileHandle& file, std::int32_t recordNumber, std::int32_t most,
                                  std::int32_t& count);

// Cuts the file to its first `length` bytes, gathered writes included; a file
// no longer than that stays as it is.
void cutFile(FileHandle& file, std::int64_t length);

// The file's length in bytes, counting gathered writes.
std::int64_t fileLength(FileHandle& file);

// Writes out what is gathered and makes the file durable (fsync).
void flushFile(FileHandle& file);

// Writes out what is gathered and closes the file; nothing when not open.
void closeFile(FileHandle& file);

// From now on gathers the file's writes (`gather` true), or writes out what
// is gathered and sends the later writes to the file at once (false).
void gatherWrites(FileHandle& file, bool gather);

// Lets the file's window reach `bytes` (64 KiB unless set): for a file that
// is written all over and gathered whole.
void setWindowBytes(FileHandle& file, std::size_t bytes);

// Makes the file at least `length` bytes long with room on the disk for all
// of them, as writing that much would (a full disk fails as such a write
// does); bytes that were not there read as NUL. Where the file system
// cannot set room aside, nothing happens.
void reserveBytes(FileHandle& file, std::int64_t length);

// The bytes free for this run on the disk that holds the file, or -1 when
// the system does not tell.
std::int64_t freeDiskBytes(FileHandle& file);

// Copies `count` bytes at `offset` of `from` to the same offset of `to`,
// writing out what `to` had gathered first. A shorter `from` ends the run
// with "Input past end of file".
void copyBytes(FileHandle& from, FileHandle& to, std::int64_t offset, std::int64_t count);

// Gives `file` the permission bits of the file `modelDosPath`, and its owner
// and group as far as the system allows this run to; nothing when there is no
// such file.
void takeModeAndOwner(FileHandle& file, std::string_view modelDosPath);

// Gives `file` every extended attribute of the file `modelDosPath` (POSIX
// ACLs among them): those the file system cannot hold or that only a
// privileged run may set are passed over, any other refusal ends the run.
// Nothing when there is no such file.
void takeExtendedAttributes(FileHandle& file, std::string_view modelDosPath);

// Removes whatever carries the last component of `dosPath` in its folder, in
// any letter case: files, links, pipes. A folder among them ends the run
// with "Folder in place of a work file", nothing removed. Nothing when there
// is none. Counted as one operation.
void removeLeftovers(std::string_view dosPath);

// What `path` leads to: itself (`target`, following every link), and the
// folder and name where writing it would make a file, links at its end
// followed link by link (`folder` does not exist when that folder is
// missing). `path` is a host path or a DOS path: "\" and "/" both
// separate, components match as hostPathOf matches them. Fails on nothing.
struct PathLanding {
  FileIdentity target;
  FileIdentity folder;
  std::string name;  // empty when the path ends in a folder name ("." or "..")
};
PathLanding landingOf(std::string_view path);

// The identity of the entry `dosPath` names (as hostPathOf finds it).
FileIdentity identityOf(std::string_view dosPath);

// Deletes a file; a missing file ends the run with "File not found".
void deleteFile(std::string_view dosPath);

// Renames `fromDosPath` to `toDosPath` in the same directory, replacing the
// target in one step when it exists. With `durable`, the directory is flushed
// to disk afterwards (an operation of its own), so that the rename survives a
// crash; a failed flush ends the run with the report, the rename done.
void renameFile(std::string_view fromDosPath, std::string_view toDosPath, bool durable = false);

// The work files the run created: every file opened with createEmpty since
// the last forgetCreatedFiles is noted by its host path. removeCreatedFiles
// deletes those that are still there, quietly (a file already renamed or
// deleted is passed over), and forgets them: for a run stopped before its
// work files were any use.
void forgetCreatedFiles();
void removeCreatedFiles();

// Renames `fromDosPath` to `toDosPath` unless something of that name exists:
// returns false, renaming nothing, then. The check and the rename are one
// step; a failure ends the run with nothing renamed.
bool renameIfAbsent(std::string_view fromDosPath, std::string_view toDosPath);

// Flushes the entries of the folder `dosPath` to disk, so that the files made
// and renamed in it survive a crash.
void flushDirectory(std::string_view dosPath);

// Makes the folder `dosPath` and every missing folder above it. Existing
// components are matched as hostPathOf matches them; missing ones are made
// with the spelling given. A folder that exists stays as it is.
void makeDirectory(std::string_view dosPath);

// Whether anything exists at `dosPath` (matched as hostPathOf matches it).
bool entryExists(std::string_view dosPath);

// Ends the run with the report of a failure the system gave as `error` (an
// errno value) for the file or folder `hostPath`: its own text for each kind
// of failure the user can mend ("File not found", "Path not found", "Disk
// full", "Permission denied", "Disk write-protected", "Folder in place of a
// file", "Device I/O error", "Too many files", else "Path/File access
// error"), with the path and the system's wording as the detail.
[[noreturn]] void failErrno(int error, const std::string& hostPath);

// The files this process has changed since forgetFileChanges: a file counts
// as changed once bytes were written to it, it was created, emptied or cut,
// deleted, or renamed or another file renamed onto it. `dosPath` is resolved
// as hostPathOf does; a path that cannot be resolved counts as unchanged.
void forgetFileChanges();
bool fileChanged(std::string_view dosPath);

// Reads bytes [offset, offset + count) into `out` as readBytes reads them,
// leaving the window where it is and what it gathered unwritten: the bytes
// the window holds from it, the others from the file in one system read.
// For a look far from where the window serves, after which the window is
// wanted again. Fails as readBytes does where the file ends before the bytes.
void readBytesBesideWindow(FileHandle& file, std::int64_t offset, std::size_t count,
                           std::uint8_t* out);

// How many times the window has been filled from a file since the process
// started: the reads the system was asked for.
std::int64_t windowReadCount();

// Writes out what is gathered and has the system start putting the file's
// bytes on disk without waiting for them, so that a later flushFile, which
// still makes the file durable, waits for less. A failed write ends the run.
void startWriteBack(FileHandle& file);

// Reads bytes [offset, offset + count) straight into `out`, past the window,
// for a reader that walks the file a large block at a time into memory of
// its own; what the window gathered is written out first. Fails as
// readBytes does where the file ends before the bytes.
void readBytesPastWindow(FileHandle& file, std::int64_t offset, std::size_t count,
                         std::uint8_t* out);

// True when the host paths `a` and `b` both lead to one existing file or
// folder, by whatever names.
bool sameHostEntry(const std::string& a, const std::string& b);

// Where the folder part of the host path ends: the place of its last
// separator, or npos when it has none.
std::size_t lastHostSeparator(std::string_view hostPath);
