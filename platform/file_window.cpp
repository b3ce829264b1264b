// The system-independent half of the file layer: the block window that
// serves reads, gathered writes, records, the lists of the files a run
// changed and created, and whether two paths lead to one file; see files.h
// and file_system.h.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/run_end.h"

namespace {

// The host paths of the work files opened with createEmpty since the last
// forgetCreatedFiles.
std::vector<std::string> createdFiles;
std::int64_t systemReads = 0;

// The host paths of the files changed since forgetFileChanges.
std::vector<std::string> changedFiles;

// The window's reads start on multiples of this many bytes.
constexpr std::int64_t kWindowBlock = 4096;
// The blocks a read after a jump takes in.
constexpr std::size_t kJumpBlocks = 4;

using Op = FileOp;

// Makes the window hold bytes [offset, offset + count) and returns where they
// lie in it. A miss next to the window (a walk going on) reads a whole
// window placed on block boundaries: after the bytes asked for when the read
// lies before the window (a walk backwards), from their block on otherwise,
// so that a walk in either direction costs one system call per window. A
// miss far from the window (a jump) reads only a few blocks around the bytes,
// enough for a page of records on either side: a walk that starts there
// reads its whole windows from the next miss on.
const std::uint8_t* windowBytesAt(FileHandle& file, std::int64_t offset, std::size_t count) {
  requireOpen(file);
  std::int64_t end = offset + static_cast<std::int64_t>(count);
  if (offset < file.windowStart || end > windowEnd(file)) {
    writeOutWindow(file);
    const bool jump =
        file.windowBytes > kJumpBlocks * kWindowBlock &&
        (offset > windowEnd(file) + kWindowBlock || end < file.windowStart - kWindowBlock);
    const std::int64_t span = jump ? static_cast<std::int64_t>(kJumpBlocks) * kWindowBlock
                                   : static_cast<std::int64_t>(file.windowBytes);
    const std::int64_t firstBlock = offset / kWindowBlock * kWindowBlock;
    const std::int64_t lastBlock = (end - 1) / kWindowBlock * kWindowBlock;
    std::int64_t start = firstBlock;
    if (jump)
      start = std::max<std::int64_t>(
          0, std::min(firstBlock - kWindowBlock, lastBlock + 2 * kWindowBlock - span));
    else if (offset < file.windowStart)
      // One block beyond the bytes asked for stays in the window, so that a
      // page read forwards after a step back is served by the same read.
      start = std::clamp<std::int64_t>(lastBlock + 2 * kWindowBlock - span, 0, firstBlock);
    file.window.resize(static_cast<std::size_t>(std::max(span, end - start)));
    std::size_t got = systemReadAt(file, start, file.window.data(), file.window.size());
    file.window.resize(got);
    file.windowStart = start;
    noteSystemRead();
    if (static_cast<std::int64_t>(got) < end - start)
      failRun("Input past end of file", file.hostPath);
  }
  return file.window.data() + (offset - file.windowStart);
}

}  // namespace

void noteFileChanged(const std::string& hostPath) {
  if (std::find(changedFiles.begin(), changedFiles.end(), hostPath) == changedFiles.end())
    changedFiles.push_back(hostPath);
}

void noteFileCreated(const std::string& hostPath) {
  if (std::find(createdFiles.begin(), createdFiles.end(), hostPath) == createdFiles.end())
    createdFiles.push_back(hostPath);
}

std::vector<std::string> takeCreatedFiles() {
  std::vector<std::string> taken;
  taken.swap(createdFiles);
  return taken;
}

void noteSystemRead() {
  ++systemReads;
}

std::int64_t windowEnd(const FileHandle& file) {
  return file.windowStart + static_cast<std::int64_t>(file.window.size());
}

void writeOutWindow(FileHandle& file) {
  if (file.dirtyTo > file.dirtyFrom) {
    systemWriteAt(file, file.dirtyFrom, file.window.data() + (file.dirtyFrom - file.windowStart),
                  static_cast<std::size_t>(file.dirtyTo - file.dirtyFrom));
  }
  file.dirtyFrom = file.dirtyTo = 0;
}

void requireOpen(const FileHandle& file) {
  if (file.descriptor.fd < 0) failRun("Bad file number");
}

bool isOpen(const FileHandle& file) {
  return file.descriptor.fd >= 0;
}

void readBytes(FileHandle& file, std::int64_t offset, std::size_t count, std::uint8_t* out) {
  countFileOperation(Op::read, file.hostPath);
  std::memcpy(out, windowBytesAt(file, offset, count), count);
}

const std::uint8_t* viewBytes(FileHandle& file, std::int64_t offset, std::size_t count) {
  countFileOperation(Op::read, file.hostPath);
  // Most views lie in the window.
  if (file.descriptor.fd >= 0 && offset >= file.windowStart &&
      offset + static_cast<std::int64_t>(count) <= windowEnd(file))
    return file.window.data() + (offset - file.windowStart);
  return windowBytesAt(file, offset, count);
}

void countRecordView(const FileHandle& file) {
  countFileOperation(Op::read, file.hostPath);
}

const std::uint8_t* viewRecordPastWindow(FileHandle& file, std::int32_t recordNumber) {
  if (recordNumber < 1) failRun("Bad record number", file.hostPath);
  return viewBytes(file, static_cast<std::int64_t>(recordNumber - 1) * file.recordLength,
                   static_cast<std::size_t>(file.recordLength));
}

const std::uint8_t* viewRecordRun(FileHandle& file, std::int32_t recordNumber, std::int32_t most,
                                  std::int32_t& count) {
  const std::uint8_t* first = viewRecord(file, recordNumber);
  const std::int64_t offset = static_cast<std::int64_t>(recordNumber - 1) * file.recordLength;
  const std::int64_t taken =
      std::min<std::int64_t>((windowEnd(file) - offset) / file.recordLength, most);
  count = static_cast<std::int32_t>(1 + countRecordViews(std::max<std::int64_t>(taken, 1) - 1));
  return first;
}

void writeBytes(FileHandle& file, std::int64_t offset, std::size_t count,
                const std::uint8_t* bytes) {
  countFileOperation(Op::write, file.hostPath);
  requireOpen(file);
  std::int64_t end = offset + static_cast<std::int64_t>(count);
  if (file.writeThrough || count >= file.windowBytes) {
    // A write as large as the window goes to the file at once, after what
    // is gathered; the window keeps a copy of what it holds of it.
    writeOutWindow(file);
    systemWriteAt(file, offset, bytes, count);
    std::int64_t from = std::max(offset, file.windowStart), to = std::min(end, windowEnd(file));
    if (from < to)
      std::memcpy(file.window.data() + (from - file.windowStart), bytes + (from - offset),
                  static_cast<std::size_t>(to - from));
    return;
  }
  bool inside = offset >= file.windowStart &&
                end <= file.windowStart + static_cast<std::int64_t>(file.windowBytes);
  if (!inside) {
    writeOutWindow(file);
    file.window.clear();
    file.windowStart = offset;
  }
  if (end > windowEnd(file)) {
    // Grow the window; bytes between its end and the write come from the file.
    // Room for the whole window at once: growing by doubling would hold the
    // old and the new copy at the same time.
    std::int64_t oldEnd = windowEnd(file);
    file.window.reserve(std::max(file.windowBytes, count));
    if (offset <= oldEnd) {
      // The write covers all the window grows by (records appended one
      // after another): nothing to clear first.
      file.window.resize(static_cast<std::size_t>(end - file.windowStart));
    } else {
      file.window.resize(static_cast<std::size_t>(end - file.windowStart), 0);
      systemReadAt(file, oldEnd, file.window.data() + (oldEnd - file.windowStart),
                   static_cast<std::size_t>(offset - oldEnd));
    }
  }
  std::memcpy(file.window.data() + (offset - file.windowStart), bytes, count);
  if (file.dirtyTo <= file.dirtyFrom) {
    file.dirtyFrom = offset;
    file.dirtyTo = end;
  } else {
    file.dirtyFrom = std::min(file.dirtyFrom, offset);
    file.dirtyTo = std::max(file.dirtyTo, end);
  }
}

void readRecord(FileHandle& file, std::int32_t recordNumber, std::uint8_t* out) {
  if (recordNumber < 1) failRun("Bad record number", file.hostPath);
  readBytes(file, static_cast<std::int64_t>(recordNumber - 1) * file.recordLength,
            static_cast<std::size_t>(file.recordLength), out);
}

void writeRecord(FileHandle& file, std::int32_t recordNumber, const std::uint8_t* bytes) {
  if (recordNumber < 1) failRun("Bad record number", file.hostPath);
  writeBytes(file, static_cast<std::int64_t>(recordNumber - 1) * file.recordLength,
             static_cast<std::size_t>(file.recordLength), bytes);
}

std::int64_t fileLength(FileHandle& file) {
  requireOpen(file);
  return std::max(systemFileLength(file), windowEnd(file));
}

void gatherWrites(FileHandle& file, bool gather) {
  if (!gather) writeOutWindow(file);
  file.writeThrough = !gather;
}

void setWindowBytes(FileHandle& file, std::size_t bytes) {
  file.windowBytes = bytes;
}

void forgetCreatedFiles() {
  createdFiles.clear();
}

void forgetFileChanges() {
  changedFiles.clear();
}

bool fileChanged(std::string_view dosPath) {
  std::string host;
  try {
    host = hostPathOf(dosPath);
  } catch (const RunFailure&) {
    return false;
  }
  return std::find(changedFiles.begin(), changedFiles.end(), host) != changedFiles.end();
}

bool fileChanged(const DataFolder& folder, std::string_view name) {
  std::string host;
  try {
    host = hostPathIn(folder, name);
  } catch (const RunFailure&) {
    return false;
  }
  return std::find(changedFiles.begin(), changedFiles.end(), host) != changedFiles.end();
}

std::int64_t windowReadCount() {
  return systemReads;
}

void readBytesBesideWindow(FileHandle& file, std::int64_t offset, std::size_t count,
                           std::uint8_t* out) {
  countFileOperation(Op::read, file.hostPath);
  requireOpen(file);
  noteSystemRead();
  const std::int64_t end = offset + static_cast<std::int64_t>(count);
  std::int64_t have = offset + static_cast<std::int64_t>(systemReadAt(file, offset, out, count));
  // The window's bytes stand for the file's, gathered writes and all.
  const std::int64_t from = std::max(offset, file.windowStart);
  const std::int64_t to = std::min(end, windowEnd(file));
  if (from < to) {
    std::memcpy(out + (from - offset), file.window.data() + (from - file.windowStart),
                static_cast<std::size_t>(to - from));
    if (from <= have) have = std::max(have, to);
  }
  if (have < end) failRun("Input past end of file", file.hostPath);
}

void readBytesPastWindow(FileHandle& file, std::int64_t offset, std::size_t count,
                         std::uint8_t* out) {
  countFileOperation(Op::read, file.hostPath);
  requireOpen(file);
  writeOutWindow(file);
  noteSystemRead();
  if (systemReadAt(file, offset, out, count) < count)
    failRun("Input past end of file", file.hostPath);
}

void cutFile(FileHandle& file, std::int64_t length) {
  countFileOperation(Op::write, file.hostPath);
  requireOpen(file);
  if (length >= fileLength(file)) return;
  // Nothing gathered beyond the cut is written; the rest goes out first.
  if (file.dirtyTo > length) file.dirtyTo = std::max(file.dirtyFrom, length);
  writeOutWindow(file);
  if (windowEnd(file) > length) {
    if (file.windowStart >= length) {
      file.window.clear();
      file.windowStart = 0;
    } else {
      file.window.resize(static_cast<std::size_t>(length - file.windowStart));
    }
  }
  systemSetLength(file, length);
  noteFileChanged(file.hostPath);
}

// The same report texts for the errno values of either system.
void failErrno(int error, const std::string& hostPath) {
  const char* text = "Path/File access error";
  switch (error) {
    case ENOENT:
      failRun("File not found", hostPath);
    case ENOTDIR:
      text = "Path not found";
      break;
    case ENOSPC:
#ifdef EDQUOT  // a quota, where the system has them
    case EDQUOT:
#endif
    case EFBIG:  // past the file size limit (SIGXFSZ is ignored)
      text = "Disk full";
      break;
    case EACCES:
    case EPERM:
      text = "Permission denied";
      break;
    case EROFS:
      text = "Disk write-protected";
      break;
    case EISDIR:
      text = "Folder in place of a file";
      break;
    case EIO:
      text = "Device I/O error";
      break;
    case EMFILE:
    case ENFILE:
      text = "Too many files";
      break;
    default:
      break;
  }
  failRun(text, hostPath + ": " + std::strerror(error));
}

DataFolder::DataFolder(DataFolder&& other) noexcept
    : dosPath(std::move(other.dosPath)),
      hostPath(std::move(other.hostPath)),
      handle(other.handle),
      lock(other.lock) {
  other.handle = -1;
  other.lock = -1;
}

DataFolder& DataFolder::operator=(DataFolder&& other) noexcept {
  if (this != &other) {
    releaseDataFolder(*this);
    dosPath = std::move(other.dosPath);
    hostPath = std::move(other.hostPath);
    handle = other.handle;
    lock = other.lock;
    other.handle = -1;
    other.lock = -1;
  }
  return *this;
}

DataFolder::~DataFolder() {
  releaseDataFolder(*this);
}

bool isSettled(const DataFolder& folder) {
  return folder.handle != -1;
}

bool sameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.exists && b.exists && a.device == b.device && a.inode == b.inode;
}

std::string hostPathOrText(std::string_view path) {
  try {
    return hostPathOf(path);
  } catch (const RunFailure&) {
    return std::string(path);
  }
}

FileIdentity identityOf(std::string_view dosPath) {
  return identityOfHost(hostPathOrText(dosPath));
}

bool sameHostEntry(const std::string& a, const std::string& b) {
  return sameFile(identityOfHost(a), identityOfHost(b));
}
