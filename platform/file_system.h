// Inside the file layer: what the system-independent half (the block window,
// gathered writes and the lists of changed and created files,
// file_window.cpp) and each system's half (paths, descriptors and the system
// calls, files.cpp for POSIX, files_windows.cpp for Windows) give each other,
// and the count of file operations they call. Nothing outside
// platform/files*.cpp, file_window.cpp and the two definitions of the count
// includes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct FileHandle;    // files.h
struct FileIdentity;  // files.h

enum class FileOp { open, read, write, flush, close, remove, rename };

// The count of file operations. The programs' (file_faults_off.cpp) counts
// nothing. The tests' support library defines these routines and
// fileOperationsCounted (files.h) itself, so that the linker takes its own and
// leaves that member of the library out: there every operation counts, and a
// fault is injected where a test asks (tests/support/file_faults.h).
//
// Counts one operation on `where` and carries out an injected fault when it
// is due: the process ends with status 86, or the run fails as the system's
// error given to setFileFault would fail it, or with the operation's own text.
void countFileOperation(FileOp op, const std::string& where);
// Counts up to `views` more views of records in a run (viewRecordRun), one
// operation each, stopping before an operation due to fail; returns how many
// it counted.
std::int64_t countRecordViews(std::int64_t views);

// Notes that the file `hostPath` changed (see fileChanged).
void noteFileChanged(const std::string& hostPath);

// Notes a work file made by createEmpty, for removeCreatedFiles.
void noteFileCreated(const std::string& hostPath);

// The work files noted since forgetCreatedFiles, which it empties.
std::vector<std::string> takeCreatedFiles();

// Ends the run with "Bad file number" when `file` is not open.
void requireOpen(const FileHandle& file);

// Where the file's window ends.
std::int64_t windowEnd(const FileHandle& file);

// Writes what the window gathered to the file.
void writeOutWindow(FileHandle& file);

// Counts one read the system was asked for (windowReadCount).
void noteSystemRead();

// The system's half. Writes all `count` bytes at `offset` (a failure ends the
// run); reads up to `count` bytes at `offset`, fewer only at the end of the
// file; the file's length on disk.
void systemWriteAt(const FileHandle& file, std::int64_t offset, const std::uint8_t* bytes,
                   std::size_t count);
std::size_t systemReadAt(const FileHandle& file, std::int64_t offset, std::uint8_t* out,
                         std::size_t count);
std::int64_t systemFileLength(const FileHandle& file);

// Sets the file's length on disk to `length` bytes, cutting or growing it.
void systemSetLength(const FileHandle& file, std::int64_t length);

// The identity of what the host path `host` leads to, following links; one
// that does not exist when nothing is there (the system's half).
FileIdentity identityOfHost(const std::string& host);

// The host path of the DOS or host path `path` as hostPathOf finds it, or
// the text itself where that fails.
std::string hostPathOrText(std::string_view path);
