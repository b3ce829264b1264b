// The commit record, COMMIT.REC: which new versions replace which data files
// in one step. It is written and flushed once every new version is complete
// on disk, before the first of them is renamed over its data file, and
// removed after the last; a run that finds it finishes those replacements
// or, when a new version it names is not whole, undoes them, so that the
// folder holds the old data files or the complete new set.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

// One replacement: the new version's work name, the data file it replaces,
// and the new version's length and CRC-32C.
struct CommitEntry {
  std::string workName;
  std::string dataName;
  std::int64_t size = 0;
  std::uint32_t crc = 0;
};

struct CommitRecord {
  std::vector<CommitEntry> entries;
};

// The CRC-32C (Castagnoli, reflected polynomial 0x82F63B78, as iSCSI and
// ext4 use) of `count` bytes, continuing from `crc` (0 to start); the
// processor's CRC instruction does the work where it has one.
std::uint32_t crc32Of(const std::uint8_t* bytes, std::size_t count, std::uint32_t crc = 0);
// The same by tables alone, as a processor without the instruction sums.
std::uint32_t crc32OfByTables(const std::uint8_t* bytes, std::size_t count, std::uint32_t crc = 0);

// The record's bytes, and the record read back from them: false when they
// are not a whole record of this layout (a record cut short by a crash), or
// name a replacement no run makes.
std::vector<std::uint8_t> encodeCommitRecord(const CommitRecord& record);
bool decodeCommitRecord(const std::uint8_t* bytes, std::size_t count, CommitRecord& record);

// The length and CRC-32C of the file `dosPath`, read whole; `present` false
// when there is no such file.
struct FileSum {
  bool present = false;
  std::int64_t size = 0;
  std::uint32_t crc = 0;
};
FileSum sumOfFile(const DataFolder& folder, std::string_view name);

// Puts the complete, flushed and closed new versions named in `entries`
// (work name and data file; the sums are taken here) in place of their data
// files in `folder` together: the record is written and flushed with the
// folder, every new version renamed over its data file, the folder flushed
// and the record removed. From the moment the record
// is on disk, the work files the run made are no longer its to remove: a
// failure after it leaves the record for the next run to finish.
void commitReplacements(const DataFolder& folder, std::vector<CommitEntry> entries);

// What a run found of an earlier run's commit record.
enum class CommitRecovery : std::uint8_t {
  none,      // no record
  finished,  // every new version was whole: the replacements are all done
  undone,    // the record was not whole or a new version not whole, and no data file
             // replaced yet: the new versions and the record were removed
};

// Finishes or undoes the replacements of a commit record in `folder`
// (see CommitRecovery), with the folder flushed. A record whose new versions
// are not all whole after some data file was already replaced can be neither
// finished nor undone: the run ends with "Unfinished replacement cannot be
// completed", the files left as they are.
CommitRecovery recoverCommit(const DataFolder& folder);

// Whether a commit record lies in `folder`; for the looks at a database,
// which change nothing and refuse a folder in the middle of a replacement.
bool commitPending(const DataFolder& folder);

// The text a look at a database gives for a pending commit record.
extern const char* const kUnfinishedReplacementText;
