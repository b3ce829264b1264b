// The commit record and the replacement of the data files in one step; see
// commit_record.h.
//
// Layout (all integers low byte first):
//   0   8  magic "NMCOMMIT"
//   8   2  version, 1
//   10  2  entry count n, 1 to 3
//   12  40 each entry: the new version's name (14 bytes, NUL filled), the data
//          file it replaces (14 bytes, NUL filled), the new version's length
//          (8 bytes) and its CRC-32C (4 bytes)
//   12 + 40n  4  CRC-32C of every byte before it
#include "datafiles/commit_record.h"

#include <array>
#include <cstring>

#include "datafiles/data_files.h"
#include "platform/ascii.h"
#include "platform/files.h"
#include "platform/processor_paths.h"
#include "platform/run_end.h"
#include "platform/signals.h"

const char* const kUnfinishedReplacementText =
    "Unfinished replacement of the data files (COMMIT.REC): a run of either program finishes it";

namespace {

constexpr char kMagic[8] = {'N', 'M', 'C', 'O', 'M', 'M', 'I', 'T'};
constexpr std::uint16_t kVersion = 1;
constexpr std::size_t kHeadBytes = 12;
constexpr std::size_t kNameBytes = 14;
constexpr std::size_t kEntryBytes = 2 * kNameBytes + 8 + 4;
constexpr std::size_t kMostEntries = 3;
constexpr std::size_t kMostRecordBytes = kHeadBytes + kMostEntries * kEntryBytes + 4;

// The replacements a run makes: a new version's work name and its data file.
constexpr std::array<std::pair<const char*, const char*>, 4> kReplacements = {{
    {fileNames::newIndividuals, fileNames::individuals},
    {fileNames::newMarriages, fileNames::marriages},
    {fileNames::workNames, fileNames::names},  // mender-mem's new name file
    {fileNames::newNamesDisk, fileNames::names},
}};

// CRC-32C: reflected, polynomial 0x82F63B78.
constexpr std::uint32_t kPolynomial = 0x82F63B78u;

std::array<std::uint32_t, 256 * 4> crcTables() {
  std::array<std::uint32_t, 256 * 4> tables{};
  for (std::uint32_t b = 0; b < 256; ++b) {
    std::uint32_t c = b;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? kPolynomial ^ (c >> 1) : c >> 1;
    tables[b] = c;
  }
  for (std::size_t b = 0; b < 256; ++b)
    for (std::size_t t = 1; t < 4; ++t)
      tables[t * 256 + b] =
          (tables[(t - 1) * 256 + b] >> 8) ^ tables[tables[(t - 1) * 256 + b] & 0xFF];
  return tables;
}

const std::array<std::uint32_t, 256 * 4> kCrcTables = crcTables();

// Four bytes a step through the tables; the running value is not inverted.
std::uint32_t crcByTables(std::uint32_t crc, const std::uint8_t* bytes, std::size_t count) {
  const std::uint32_t* t = kCrcTables.data();
  for (; count >= 4; count -= 4, bytes += 4) {
    crc ^= static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    crc = t[3 * 256 + (crc & 0xFF)] ^ t[2 * 256 + ((crc >> 8) & 0xFF)] ^
          t[256 + ((crc >> 16) & 0xFF)] ^ t[crc >> 24];
  }
  for (; count > 0; --count, ++bytes) crc = t[(crc ^ *bytes) & 0xFF] ^ (crc >> 8);
  return crc;
}

void putUnsigned(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
  for (int k = 0; k < bytes; ++k) out.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
}

std::uint64_t takeUnsigned(const std::uint8_t* bytes, int count) {
  std::uint64_t value = 0;
  for (int k = count - 1; k >= 0; --k) value = value << 8 | bytes[k];
  return value;
}

void putName(std::vector<std::uint8_t>& out, const std::string& name) {
  for (std::size_t k = 0; k < kNameBytes; ++k)
    out.push_back(k < name.size() ? static_cast<std::uint8_t>(name[k]) : 0);
}

// The name field up to its first NUL; false when it has none.
bool takeName(const std::uint8_t* bytes, std::string& name) {
  const void* end = std::memchr(bytes, 0, kNameBytes);
  if (!end) return false;
  name.assign(reinterpret_cast<const char*>(bytes),
              static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - bytes));
  return true;
}

bool isKnownReplacement(const CommitEntry& entry) {
  for (const auto& [work, data] : kReplacements)
    if (entry.workName == work && entry.dataName == data) return true;
  return false;
}

bool matches(const FileSum& sum, const CommitEntry& entry) {
  return sum.present && sum.size == entry.size && sum.crc == entry.crc;
}

}  // namespace

std::uint32_t crc32Of(const std::uint8_t* bytes, std::size_t count, std::uint32_t crc) {
  if (hasCrcInstruction()) return ~crc32cByInstruction(~crc, bytes, count);
  return crc32OfByTables(bytes, count, crc);
}

std::uint32_t crc32OfByTables(const std::uint8_t* bytes, std::size_t count, std::uint32_t crc) {
  return ~crcByTables(~crc, bytes, count);
}

std::vector<std::uint8_t> encodeCommitRecord(const CommitRecord& record) {
  std::vector<std::uint8_t> out(kMagic, kMagic + sizeof kMagic);
  putUnsigned(out, kVersion, 2);
  putUnsigned(out, record.entries.size(), 2);
  for (const CommitEntry& entry : record.entries) {
    putName(out, entry.workName);
    putName(out, entry.dataName);
    putUnsigned(out, static_cast<std::uint64_t>(entry.size), 8);
    putUnsigned(out, entry.crc, 4);
  }
  putUnsigned(out, crc32Of(out.data(), out.size()), 4);
  return out;
}

bool decodeCommitRecord(const std::uint8_t* bytes, std::size_t count, CommitRecord& record) {
  record = CommitRecord{};
  if (count < kHeadBytes + 4 || std::memcmp(bytes, kMagic, sizeof kMagic) != 0) return false;
  if (takeUnsigned(bytes + 8, 2) != kVersion) return false;
  const std::size_t n = takeUnsigned(bytes + 10, 2);
  if (n < 1 || n > kMostEntries || count != kHeadBytes + n * kEntryBytes + 4) return false;
  if (takeUnsigned(bytes + count - 4, 4) != crc32Of(bytes, count - 4)) return false;
  for (std::size_t k = 0; k < n; ++k) {
    const std::uint8_t* at = bytes + kHeadBytes + k * kEntryBytes;
    CommitEntry entry;
    if (!takeName(at, entry.workName) || !takeName(at + kNameBytes, entry.dataName)) return false;
    entry.size = static_cast<std::int64_t>(takeUnsigned(at + 2 * kNameBytes, 8));
    entry.crc = static_cast<std::uint32_t>(takeUnsigned(at + 2 * kNameBytes + 8, 4));
    if (!isKnownReplacement(entry) || entry.size < 0) return false;
    for (const CommitEntry& before : record.entries)
      if (before.dataName == entry.dataName) return false;
    record.entries.push_back(entry);
  }
  return true;
}

// The new versions are read and summed a piece at a time small enough to
// stay in the processor's cache between the read and the sum (0.5 ms for the
// largest set, where pieces of 1 MiB cost more memory and no less time).
constexpr std::int64_t kSumBlock = 256 * 1024;

FileSum sumOfFile(const DataFolder& folder, std::string_view name) {
  FileSum sum;
  if (!entryExists(folder, name) || isSymbolicLinkFile(folder, name)) return sum;
  FileHandle file;
  openFileIn(file, folder, name, 1, OpenMode::readOnly);
  sum.present = true;
  sum.size = fileLength(file);
  std::vector<std::uint8_t> block(
      static_cast<std::size_t>(std::min<std::int64_t>(sum.size, kSumBlock)));
  for (std::int64_t at = 0; at < sum.size;) {
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::int64_t>(sum.size - at, kSumBlock));
    readBytesPastWindow(file, at, count, block.data());
    sum.crc = crc32Of(block.data(), count, sum.crc);
    at += static_cast<std::int64_t>(count);
  }
  closeFile(file);
  return sum;
}

void commitReplacements(const DataFolder& folder, std::vector<CommitEntry> entries) {
  StopsHeld held;
  CommitRecord record;
  for (CommitEntry& entry : entries) {
    const FileSum sum = sumOfFile(folder, entry.workName);
    if (!sum.present) failRun("File not found", hostPathIn(folder, entry.workName));
    entry.size = sum.size;
    entry.crc = sum.crc;
    record.entries.push_back(entry);
  }
  const std::vector<std::uint8_t> bytes = encodeCommitRecord(record);
  FileHandle file;
  openFileIn(file, folder, fileNames::commitRecord, 1, OpenMode::createEmpty);
  writeBytes(file, 0, bytes.size(), bytes.data());
  flushFile(file);
  closeFile(file);
  flushFolder(folder);
  // The replacement stands from here: what the run made is the next run's to
  // finish, not this run's to remove.
  forgetCreatedFiles();
  for (const CommitEntry& entry : record.entries)
    renameFile(folder, entry.workName, entry.dataName);
  flushFolder(folder);
  // A record that comes back after a crash names replacements all done: the
  // next run only removes it.
  deleteFile(folder, fileNames::commitRecord);
}

CommitRecovery recoverCommit(const DataFolder& folder) {
  const char* const recordName = fileNames::commitRecord;
  if (!entryExists(folder, recordName)) return CommitRecovery::none;
  const FileIdentity found = identityOf(folder, recordName);
  if (found.isFolder) failRun("Folder in place of a work file", hostPathIn(folder, recordName));
  // A pipe or a device under the record's name is no record; it goes with
  // the other leftovers.
  if (!found.isPlainFile) return CommitRecovery::none;
  StopsHeld held;
  CommitRecord record;
  bool whole = false;
  if (!isSymbolicLinkFile(folder, recordName)) {
    FileHandle file;
    openFileIn(file, folder, recordName, 1, OpenMode::readOnly);
    const std::int64_t length = fileLength(file);
    if (length > 0 && length <= static_cast<std::int64_t>(kMostRecordBytes)) {
      std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
      readBytes(file, 0, bytes.size(), bytes.data());
      whole = decodeCommitRecord(bytes.data(), bytes.size(), record);
    }
    closeFile(file);
  }
  // A record that is not whole was being written: no data file was replaced.
  bool anyReplaced = false, allWhole = whole;
  std::string damaged;
  std::vector<const CommitEntry*> pending;
  for (const CommitEntry& entry : record.entries) {
    const FileSum work = sumOfFile(folder, entry.workName);
    if (matches(work, entry)) {
      pending.push_back(&entry);
      continue;
    }
    if (!work.present && matches(sumOfFile(folder, entry.dataName), entry)) {
      anyReplaced = true;
      continue;
    }
    allWhole = false;
    damaged += (damaged.empty() ? "" : ", ") + entry.workName;
  }
  if (allWhole) {
    for (const CommitEntry* entry : pending) renameFile(folder, entry->workName, entry->dataName);
    flushFolder(folder);
    deleteFile(folder, recordName);
    flushFolder(folder);
    return CommitRecovery::finished;
  }
  if (anyReplaced)
    failRun("Unfinished replacement cannot be completed",
            damaged + " missing or damaged; " + hostPathIn(folder, recordName) + " left in place");
  // Undone: the record goes first, so that a kill from here leaves only
  // leftovers, which the run clears at its start anyway.
  deleteFile(folder, recordName);
  flushFolder(folder);
  for (const CommitEntry& entry : record.entries)
    if (entryExists(folder, entry.workName)) deleteFile(folder, entry.workName);
  return CommitRecovery::undone;
}

bool commitPending(const DataFolder& folder) {
  return entryExists(folder, fileNames::commitRecord) ||
         isSymbolicLinkFile(folder, fileNames::commitRecord);
}
