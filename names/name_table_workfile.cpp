// The NameTable of mender-disk: the work file NAME2.NEW of WorkNameRecords
// with the counts in memory by NameNumber, sorted in chunks of at most 1000
// records merged into a growing sorted run through NAME2.XXX and NAME2.XXY.
#include <array>
#include <cstring>

#include "driver/gauge.h"
#include "names/name_order.h"
#include "names/name_table_storage.h"

namespace {

constexpr int kChunkRecords = 1000;

void openWorkFile(NameTable& table, FileHandle& file, const char* name, OpenMode mode) {
  openFile(file, dataPath(table.directory, name), kWorkNameRecordLength, mode);
  file.writeThrough = false;  // a work file of the run: writes are gathered
}

// The sort key of a work record: all 23 bytes with a-z put into capitals,
// compared as unsigned bytes.
using RecordKey = std::array<std::uint8_t, kWorkNameRecordLength>;

RecordKey keyOf(const std::uint8_t* record) {
  RecordKey key;
  for (int i = 0; i < kWorkNameRecordLength; ++i) {
    std::uint8_t c = record[i];
    key[static_cast<std::size_t>(i)] = c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 32) : c;
  }
  return key;
}

}  // namespace

void workFilePrepare(NameTable& table) {
  openWorkFile(table, table.workFile, fileNames::workNames, OpenMode::createEmpty);
}

void workFileStoreLoaded(NameTable& table, std::int16_t k, const std::string& name) {
  writeWorkName(table.workFile, k, WorkNameRecord{name, k, 0, 0});
}

void workFileAlphabetize(NameTable& table) {
  int n = table.size;
  gaugeBegin();
  gaugeStep(0, n);
  if (n == 0) return;
  std::vector<std::uint8_t> chunk(static_cast<std::size_t>(kChunkRecords) * kWorkNameRecordLength);
  std::vector<RecordKey> keys;
  std::vector<std::int32_t> order;
  std::int32_t run = 0;  // records in the sorted run NAME2.XXX
  for (std::int32_t s = 1; s <= n;) {
    std::int32_t e = s + kChunkRecords - 1 < n ? s + kChunkRecords - 1 : n;
    int m = e - s + 1;
    keys.assign(static_cast<std::size_t>(m) + 1, RecordKey{});
    for (int i = 1; i <= m; ++i) {
      std::uint8_t* record = &chunk[static_cast<std::size_t>(i - 1) * kWorkNameRecordLength];
      readRecord(table.workFile, s + i - 1, record);
      keys[i] = keyOf(record);
    }
    gaugeBegin();
    gaugeStepHalves(s + e, n);
    std::vector<std::int32_t> ranks = ranksOf(keys);
    order.assign(static_cast<std::size_t>(m) + 1, 0);
    for (int i = 0; i <= m; ++i) order[i] = i;
    shellSortByRank(ranks, order, m);
    auto chunkRecord = [&](int k) {
      return &chunk[static_cast<std::size_t>(order[k] - 1) * kWorkNameRecordLength];
    };
    if (run == 0) {
      FileHandle sorted;
      openWorkFile(table, sorted, fileNames::mergeRun, OpenMode::createEmpty);
      for (int k = 1; k <= m; ++k) writeRecord(sorted, k, chunkRecord(k));
      closeFile(sorted);
    } else {
      FileHandle sorted, next;
      openWorkFile(table, sorted, fileNames::mergeRun, OpenMode::existing);
      openWorkFile(table, next, fileNames::mergeNext, OpenMode::createEmpty);
      std::int32_t x = 1;  // next record of the run
      int c = 1;           // next entry of the chunk
      std::uint8_t runRecord[kWorkNameRecordLength];
      RecordKey runKey{};
      if (x <= run) {
        readRecord(sorted, x, runRecord);
        runKey = keyOf(runRecord);
      }
      for (std::int32_t out = 1; out <= run + m; ++out) {
        bool takeChunk = x > run || (c <= m && runKey > keys[order[c]]);
        if (takeChunk) {
          writeRecord(next, out, chunkRecord(c));
          ++c;
        } else {
          writeRecord(next, out, runRecord);
          if (++x <= run) {
            readRecord(sorted, x, runRecord);
            runKey = keyOf(runRecord);
          }
        }
      }
      closeFile(sorted);
      closeFile(next);
      deleteFile(dataPath(table.directory, fileNames::mergeRun));
      renameFile(dataPath(table.directory, fileNames::mergeNext),
                 dataPath(table.directory, fileNames::mergeRun));
    }
    gaugeBegin();
    gaugeStep(e, n);
    run += m;
    s = e + 1;
  }
  closeFile(table.workFile);
  deleteFile(dataPath(table.directory, fileNames::workNames));
  renameFile(dataPath(table.directory, fileNames::mergeRun),
             dataPath(table.directory, fileNames::workNames));
  openWorkFile(table, table.workFile, fileNames::workNames, OpenMode::existing);
}

NameEntry workFileFetch(NameTable& table, std::int16_t p) {
  WorkNameRecord record;
  readWorkName(table.workFile, p, record);
  return NameEntry{record.name, record.number, table.counts[record.number], record.leftLink,
                   record.rightLink};
}

void workFileRename(NameTable& table, std::int16_t p, std::string_view text) {
  WorkNameRecord record;
  readWorkName(table.workFile, p, record);
  writeWorkName(table.workFile, p, WorkNameRecord{std::string(text), record.number, 0, 0});
}

void workFileStoreLinks(NameTable& table, std::int16_t p, const NameEntry& entry) {
  writeWorkName(table.workFile, p,
                WorkNameRecord{entry.name, entry.number, entry.leftLink, entry.rightLink});
}
