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

// The run is read a block of records at a time, seen in its file's window.
constexpr std::int32_t kBlockRecords = 1024;

// Sequential writing of work records from record 1, in pieces as large as a
// file's window, which go to the file without passing through it. The
// buffer has room for a piece and one block of the run more.
struct RecordWriter {
  FileHandle* file;
  std::vector<std::uint8_t> block;
  std::size_t used = 0;      // bytes of `block` waiting
  std::int64_t written = 0;  // bytes handed to the file so far
};

RecordWriter writerFor(FileHandle& file) {
  RecordWriter writer{&file, {}};
  writer.block.resize(file.windowBytes +
                      static_cast<std::size_t>(kBlockRecords) * kWorkNameRecordLength);
  return writer;
}

void writeOut(RecordWriter& writer) {
  if (writer.used == 0) return;
  writeBytes(*writer.file, writer.written, writer.used, writer.block.data());
  writer.written += static_cast<std::int64_t>(writer.used);
  writer.used = 0;
}

// Appends `count` (at most one block of) records that lie one after the other.
void putRecords(RecordWriter& writer, const std::uint8_t* records, std::size_t count) {
  const std::size_t bytes = count * kWorkNameRecordLength;
  std::memcpy(writer.block.data() + writer.used, records, bytes);
  writer.used += bytes;
  if (writer.used >= writer.file->windowBytes) writeOut(writer);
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

// Record k where it lies: in memory or in the work file's window, valid until
// the next operation on the table.
const std::uint8_t* recordBytes(NameTable& table, std::int32_t k) {
  return keptInMemory(table) ? memoryRecord(table, k) : viewRecord(table.workFile, k);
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
  SortKey runLast{};     // the key of the run's last record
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
      RecordWriter writer = writerFor(merge[0]);
      for (int k = 1; k <= m; ++k) putRecords(writer, chunkRecord(k), 1);
      writeOut(writer);
    } else {
      // The run moves between the two merge files, each written over from
      // its start: the new run is always longer than what the file held.
      FileHandle& from = merge[runIn];
      FileHandle& to = merge[1 - runIn];
      if (!isOpen(to)) openWorkFile(table, to, mergeNames[1 - runIn], OpenMode::createEmpty);
      RecordWriter writer = writerFor(to);
      int c = 1;  // next entry of the chunk
      // A chunk whose first key is not below the run's last follows the
      // whole run (a table sorted once more): no record needs comparing.
      const bool chunkAfterRun = !(keys[order[1]] < runLast);
      for (std::int32_t x = 1; x <= run;) {
        const std::int32_t count = std::min(kBlockRecords, run - x + 1);
        const std::uint8_t* block =
            viewBytes(from, static_cast<std::int64_t>(x - 1) * kWorkNameRecordLength,
                      static_cast<std::size_t>(count) * kWorkNameRecordLength);
        // Records [0, done) of the block are written; the chunk's entries
        // that go before record r are written before it.
        std::int32_t done = 0;
        for (std::int32_t r = 0; r < count && c <= m && !chunkAfterRun; ++r) {
          const std::uint8_t* runRecord =
              block + static_cast<std::size_t>(r) * kWorkNameRecordLength;
          const std::uint64_t runHigh = sortKeyHighOf(runRecord);
          SortKey runKey{};
          bool runKeyMade = false;
          while (c <= m) {
            const SortKey& chunkKey = keys[order[c]];
            if (chunkKey.high != runHigh) {
              if (chunkKey.high > runHigh) break;
            } else {
              if (!runKeyMade) runKey = sortKeyOf(runRecord, kWorkNameRecordLength);
              runKeyMade = true;
              if (!chunkGoesFirst(false, false, chunkKey, runKey)) break;
            }
            putRecords(writer, block + static_cast<std::size_t>(done) * kWorkNameRecordLength,
                       static_cast<std::size_t>(r - done));
            done = r;
            putRecords(writer, chunkRecord(c), 1);
            ++c;
          }
        }
        // Once the chunk is used up, the rest of the run follows as it lies.
        putRecords(writer, block + static_cast<std::size_t>(done) * kWorkNameRecordLength,
                   static_cast<std::size_t>(count - done));
        x += count;
      }
      for (; c <= m; ++c) putRecords(writer, chunkRecord(c), 1);
      writeOut(writer);
      runIn = 1 - runIn;
    }
    gaugeBegin();
    gaugeStep(e, n);
    if (run == 0 || runLast < keys[order[m]]) runLast = keys[order[m]];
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
  const std::uint8_t* bytes = recordBytes(table, p);
  const void* nul = std::memchr(bytes, 0, kNameFieldLength);
  const std::size_t length =
      nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - bytes)
          : kNameFieldLength;
  const std::int16_t number = decodeInt16(bytes + kWorkNameNumberOffset);
  return EntryView{std::string_view(reinterpret_cast<const char*>(bytes), length), number,
                   table.counts[number],
                   decodeInt16(bytes + kWorkNameFields[workNameField::leftLink].offset),
                   decodeInt16(bytes + kWorkNameFields[workNameField::rightLink].offset)};
}

NameWalkStop workFileWalk(NameTable& table, std::string_view text, std::int16_t from,
                          std::int16_t to) {
  // The records are seen a stretch at a time: as many as the window holds
  // comfortably, from `from` on in the walk's direction.
  constexpr int kStretch = 2048;
  const auto textFirst = static_cast<unsigned char>(text.empty() ? 0 : asciiUpper(text[0]));
  const int step = to >= from ? 1 : -1;
  for (int j = from;;) {
    const int left = step > 0 ? to - j + 1 : j - to + 1;
    const int count = std::min(kStretch, left);
    const int first = step > 0 ? j : j - count + 1;
    const std::uint8_t* records =
        keptInMemory(table)
            ? memoryRecord(table, first)
            : viewBytes(table.workFile,
                        static_cast<std::int64_t>(first - 1) * kWorkNameRecordLength,
                        static_cast<std::size_t>(count) * kWorkNameRecordLength);
    for (int k = 0; k < count; ++k, j += step) {
      const std::uint8_t* field =
          records + static_cast<std::size_t>(j - first) * kWorkNameRecordLength;
      // Most names differ from the text in their first byte, which settles
      // the order before the name's length is known.
      int order;
      const auto nameFirst = static_cast<unsigned char>(asciiUpper(static_cast<char>(field[0])));
      if (!text.empty() && field[0] != 0 && nameFirst != textFirst) {
        order = textFirst < nameFirst ? -1 : 1;
      } else {
        const void* nul = std::memchr(field, 0, kNameFieldLength);
        const std::size_t length =
            nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - field)
                : kNameFieldLength;
        order = compareNames(text, std::string_view(reinterpret_cast<const char*>(field), length));
      }
      if (step > 0 ? order <= 0 : order >= 0)
        return NameWalkStop{static_cast<std::int16_t>(j), order};
      if (j == to) return NameWalkStop{0, 0};
    }
  }
}

void workFileRename(NameTable& table, std::int16_t p, std::string_view text) {
  WorkNameRecord record = fetchRecord(table, p);
  storeRecord(table, p, WorkNameRecord{std::string(text), record.number, 0, 0});
}

void workFileStoreLinks(NameTable& table, std::int16_t p, std::int16_t leftLink,
                        std::int16_t rightLink) {
  // The record as it stands, its name and number untouched.
  std::uint8_t record[kWorkNameRecordLength];
  std::memcpy(record, recordBytes(table, p), kWorkNameRecordLength);
  encodeInt16(leftLink, record + kWorkNameFields[workNameField::leftLink].offset);
  encodeInt16(rightLink, record + kWorkNameFields[workNameField::rightLink].offset);
  if (keptInMemory(table))
    std::memcpy(memoryRecord(table, p), record, kWorkNameRecordLength);
  else
    writeRecord(table.workFile, p, record);
}

void workFileStoreEntry(NameTable& table, std::int16_t p, const NameEntry& entry) {
  storeRecord(table, p, WorkNameRecord{entry.name, entry.number, entry.leftLink, entry.rightLink});
  table.counts[static_cast<std::size_t>(entry.number)] = entry.count;
}
