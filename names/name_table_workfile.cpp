// The NameTable of mender-disk: the work file NAME2.NEW of WorkNameRecords
// with the counts in memory by NameNumber, sorted in chunks of at most 1000
// records merged into a growing sorted run through NAME2.XXX and NAME2.XXY.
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
  std::vector<SortKey> keys;
  std::vector<std::int32_t> order;
  std::int32_t run = 0;  // records in the sorted run
  FileHandle merge[2];   // NAME2.XXX and NAME2.XXY, open for the whole phase
  const char* mergeNames[2] = {fileNames::mergeRun, fileNames::mergeNext};
  int runIn = 0;  // which of them holds the run
  for (std::int32_t s = 1; s <= n;) {
    std::int32_t e = s + kChunkRecords - 1 < n ? s + kChunkRecords - 1 : n;
    int m = e - s + 1;
    keys.assign(static_cast<std::size_t>(m) + 1, SortKey{});
    readBytes(table.workFile, static_cast<std::int64_t>(s - 1) * kWorkNameRecordLength,
              static_cast<std::size_t>(m) * kWorkNameRecordLength, chunk.data());
    for (int i = 1; i <= m; ++i)
      keys[i] = sortKeyOf(&chunk[static_cast<std::size_t>(i - 1) * kWorkNameRecordLength],
                          kWorkNameRecordLength);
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
        bool takeChunk = x > run || (c <= m && keys[order[c]] < runKey);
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
  WorkNameRecord record;
  readWorkName(table.workFile, p, record);
  return NameEntry{record.name, record.number, table.counts[record.number], record.leftLink,
                   record.rightLink};
}

EntryView workFileView(NameTable& table, std::int16_t p) {
  const std::uint8_t* bytes = viewRecord(table.workFile, p);
  const void* nul = std::memchr(bytes, 0, kNameFieldLength);
  const std::size_t length =
      nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - bytes)
          : kNameFieldLength;
  const std::int16_t number = decodeInt16(bytes + kWorkNameFields[1].offset);
  return EntryView{std::string_view(reinterpret_cast<const char*>(bytes), length), number,
                   table.counts[number]};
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
