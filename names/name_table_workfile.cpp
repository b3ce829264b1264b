// The NameTable of mender-disk: the work file NAME2.NEW of WorkNameRecords
// with the counts in memory by NameNumber, sorted in chunks of at most 1000
// records merged into a growing sorted run through NAME2.XXX and NAME2.XXY.
// A read-only table holds the same records in memory and sorts them by the
// same chunks and merges, so that it lists the names in the run's order.
#include <algorithm>
#include <array>
#include <cstring>

#include "datafiles/codec.h"
#include "names/name_order.h"
#include "names/name_table_storage.h"
#include "textui/gauge.h"

namespace {

constexpr int kChunkRecords = 1000;

void openWorkFile(NameTable& table, FileHandle& file, const char* name, OpenMode mode) {
  openFile(file, dataPath(table.directory, name), kWorkNameRecordLength, mode);
}

// Sequential reading of work records block by block: records first..last.
struct RecordReader {
  FileHandle* file;
  std::int32_t next;  // the next record to hand out
  std::int32_t last;
  std::vector<std::uint8_t> block;
  std::int32_t blockFirst = 0;  // record number of the block's first record
  std::int32_t blockCount = 0;
};

constexpr std::int32_t kBlockRecords = 1024;

// The next record, valid until the next call; the reader must not be at its end.
const std::uint8_t* nextRecord(RecordReader& reader) {
  if (reader.next >= reader.blockFirst + reader.blockCount) {
    reader.blockFirst = reader.next;
    reader.blockCount = std::min(kBlockRecords, reader.last - reader.next + 1);
    reader.block.resize(static_cast<std::size_t>(reader.blockCount) * kWorkNameRecordLength);
    readBytes(*reader.file, static_cast<std::int64_t>(reader.next - 1) * kWorkNameRecordLength,
              reader.block.size(), reader.block.data());
  }
  const std::uint8_t* record =
      &reader.block[static_cast<std::size_t>(reader.next - reader.blockFirst) *
                    kWorkNameRecordLength];
  ++reader.next;
  return record;
}

// Sequential writing of work records from record 1, block by block.
struct RecordWriter {
  FileHandle* file;
  std::vector<std::uint8_t> block;
  std::int64_t written = 0;  // bytes handed to the file so far
};

void writeOut(RecordWriter& writer) {
  if (writer.block.empty()) return;
  writeBytes(*writer.file, writer.written, writer.block.size(), writer.block.data());
  writer.written += static_cast<std::int64_t>(writer.block.size());
  writer.block.clear();
}

void putRecord(RecordWriter& writer, const std::uint8_t* record) {
  writer.block.insert(writer.block.end(), record, record + kWorkNameRecordLength);
  if (writer.block.size() >= static_cast<std::size_t>(kBlockRecords) * kWorkNameRecordLength)
    writeOut(writer);
}

// Sorts the m records of `chunk` by the Shell sort of their keys: keys[i] is
// the key of chunk record i (from 1), order[k] the chunk record that ends at
// place k.
void sortChunk(const std::uint8_t* chunk, int m, std::vector<SortKey>& keys,
               std::vector<std::int32_t>& order) {
  keys.assign(static_cast<std::size_t>(m) + 1, SortKey{});
  for (int i = 1; i <= m; ++i)
    keys[i] = sortKeyOf(&chunk[static_cast<std::size_t>(i - 1) * kWorkNameRecordLength],
                        kWorkNameRecordLength);
  std::vector<std::int32_t> ranks = ranksOf(keys);
  order.assign(static_cast<std::size_t>(m) + 1, 0);
  for (int i = 0; i <= m; ++i) order[i] = i;
  shellSortByRank(ranks, order, m);
}

// The merge's choice: the chunk's next record goes first only when its key is
// below that of the run's next record; on equal keys the run's goes first.
bool chunkGoesFirst(bool runUsedUp, bool chunkUsedUp, const SortKey& chunkKey,
                    const SortKey& runKey) {
  return runUsedUp || (!chunkUsedUp && chunkKey < runKey);
}

bool keptInMemory(const NameTable& table) {
  return table.use == TableUse::readOnly;
}

std::uint8_t* memoryRecord(NameTable& table, std::int32_t k) {
  return &table.workRecords[static_cast<std::size_t>(k - 1) * kWorkNameRecordLength];
}

void storeRecord(NameTable& table, std::int32_t k, const WorkNameRecord& record) {
  if (keptInMemory(table))
    encodeWorkName(record, memoryRecord(table, k));
  else
    writeWorkName(table.workFile, k, record);
}

WorkNameRecord fetchRecord(NameTable& table, std::int32_t k) {
  WorkNameRecord record;
  if (keptInMemory(table))
    decodeWorkName(memoryRecord(table, k), record);
  else
    readWorkName(table.workFile, k, record);
  return record;
}

// The chunked sort and merge of the records in memory, without gauge.
void alphabetizeInMemory(NameTable& table) {
  const std::int32_t n = table.size;
  constexpr std::size_t kLength = kWorkNameRecordLength;
  std::vector<std::uint8_t> run, merged;
  std::vector<SortKey> keys;
  std::vector<std::int32_t> order;
  for (std::int32_t s = 1; s <= n; s += kChunkRecords) {
    int m = std::min(kChunkRecords, n - s + 1);
    const std::uint8_t* chunk = memoryRecord(table, s);
    sortChunk(chunk, m, keys, order);
    std::size_t runRecords = run.size() / kLength;
    merged.clear();
    std::size_t x = 0;
    int c = 1;
    while (x < runRecords || c <= m) {
      bool takeChunk =
          chunkGoesFirst(x >= runRecords, c > m, keys[order[c <= m ? c : m]],
                         x < runRecords ? sortKeyOf(&run[x * kLength], kLength) : SortKey{});
      const std::uint8_t* record = takeChunk
                                       ? chunk + static_cast<std::size_t>(order[c++] - 1) * kLength
                                       : &run[x++ * kLength];
      merged.insert(merged.end(), record, record + kLength);
    }
    run.swap(merged);
  }
  table.workRecords = std::move(run);
}

}  // namespace

void workFilePrepare(NameTable& table) {
  if (keptInMemory(table))
    table.workRecords.assign(static_cast<std::size_t>(table.size) * kWorkNameRecordLength, 0);
  else
    openWorkFile(table, table.workFile, fileNames::workNames, OpenMode::createEmpty);
}

void workFileStoreLoaded(NameTable& table, std::int16_t k, const std::string& name) {
  storeRecord(table, k, WorkNameRecord{name, k, 0, 0});
}

void workFileAlphabetize(NameTable& table) {
  if (keptInMemory(table)) {
    alphabetizeInMemory(table);
    return;
  }
  int n = table.size;
  gaugeBegin();
  gaugeStep(0, n);
  if (n == 0) return;
  std::vector<std::uint8_t> chunk(static_cast<std::size_t>(kChunkRecords) * kWorkNameRecordLength);
  std::vector<SortKey> keys;
  std::vector<std::int32_t> order;
  std::int32_t run = 0;  // records in the sorted run
  FileHandle merge[2];   // NAME2.XXX and NAME2.XXY, open for the whole phase
  const char* mergeNames[2] = {fileNames::mergeRun, fileNames::mergeNext};
  int runIn = 0;  // which of them holds the run
  for (std::int32_t s = 1; s <= n;) {
    std::int32_t e = s + kChunkRecords - 1 < n ? s + kChunkRecords - 1 : n;
    int m = e - s + 1;
    readBytes(table.workFile, static_cast<std::int64_t>(s - 1) * kWorkNameRecordLength,
              static_cast<std::size_t>(m) * kWorkNameRecordLength, chunk.data());
    gaugeBegin();
    gaugeStepHalves(s + e, n);
    sortChunk(chunk.data(), m, keys, order);
    auto chunkRecord = [&](int k) {
      return &chunk[static_cast<std::size_t>(order[k] - 1) * kWorkNameRecordLength];
    };
    if (run == 0) {
      openWorkFile(table, merge[0], fileNames::mergeRun, OpenMode::createEmpty);
      RecordWriter writer{&merge[0], {}};
      for (int k = 1; k <= m; ++k) putRecord(writer, chunkRecord(k));
      writeOut(writer);
    } else {
      // The run moves between the two merge files, each written over from
      // its start: the new run is always longer than what the file held.
      FileHandle& from = merge[runIn];
      FileHandle& to = merge[1 - runIn];
      if (!isOpen(to)) openWorkFile(table, to, mergeNames[1 - runIn], OpenMode::createEmpty);
      RecordReader reader{&from, 1, run, {}};
      RecordWriter writer{&to, {}};
      std::int32_t x = 1;  // next record of the run
      int c = 1;           // next entry of the chunk
      const std::uint8_t* runRecord = nextRecord(reader);
      SortKey runKey = sortKeyOf(runRecord, kWorkNameRecordLength);
      for (std::int32_t out = 1; out <= run + m; ++out) {
        bool takeChunk = chunkGoesFirst(x > run, c > m, keys[order[c <= m ? c : m]], runKey);
        if (takeChunk) {
          putRecord(writer, chunkRecord(c));
          ++c;
        } else {
          putRecord(writer, runRecord);
          if (++x <= run) {
            runRecord = nextRecord(reader);
            runKey = sortKeyOf(runRecord, kWorkNameRecordLength);
          }
        }
      }
      writeOut(writer);
      runIn = 1 - runIn;
    }
    gaugeBegin();
    gaugeStep(e, n);
    run += m;
    s = e + 1;
  }
  closeFile(merge[0]);
  closeFile(merge[1]);
  closeFile(table.workFile);
  deleteFile(dataPath(table.directory, fileNames::workNames));
  renameFile(dataPath(table.directory, mergeNames[runIn]),
             dataPath(table.directory, fileNames::workNames));
  if (n > kChunkRecords) deleteFile(dataPath(table.directory, mergeNames[1 - runIn]));
  openWorkFile(table, table.workFile, fileNames::workNames, OpenMode::existingWork);
}

NameEntry workFileFetch(NameTable& table, std::int16_t p) {
  WorkNameRecord record = fetchRecord(table, p);
  return NameEntry{record.name, record.number, table.counts[record.number], record.leftLink,
                   record.rightLink};
}

EntryView workFileView(NameTable& table, std::int16_t p) {
  const std::uint8_t* bytes = viewRecord(table.workFile, p);
  const void* nul = std::memchr(bytes, 0, kNameFieldLength);
  const std::size_t length =
      nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - bytes)
          : kNameFieldLength;
  const std::int16_t number = decodeInt16(bytes + kWorkNameNumberOffset);
  return EntryView{std::string_view(reinterpret_cast<const char*>(bytes), length), number,
                   table.counts[number]};
}

void workFileRename(NameTable& table, std::int16_t p, std::string_view text) {
  WorkNameRecord record = fetchRecord(table, p);
  storeRecord(table, p, WorkNameRecord{std::string(text), record.number, 0, 0});
}

void workFileStoreLinks(NameTable& table, std::int16_t p, const NameEntry& entry) {
  storeRecord(table, p, WorkNameRecord{entry.name, entry.number, entry.leftLink, entry.rightLink});
}

void workFileStoreEntry(NameTable& table, std::int16_t p, const NameEntry& entry) {
  workFileStoreLinks(table, p, entry);
  table.counts[static_cast<std::size_t>(entry.number)] = entry.count;
}
