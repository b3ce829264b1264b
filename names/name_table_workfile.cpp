// The NameTable of mender-disk: the work file NAME2.NEW of WorkNameRecords
// with the counts in memory by NameNumber, sorted in chunks of at most 1000
// records, each merged into a growing sorted run that passes between
// NAME2.XXX and NAME2.XXY. A read-only table holds the same records in
// memory and sorts them by the same chunks and merges, so that it lists the
// names in the run's order.
#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "datafiles/codec.h"
#include "names/capitalize.h"
#include "names/name_order.h"
#include "names/name_sort.h"
#include "names/name_table_storage.h"
#include "names/walk_bounds.h"
#include "platform/processor_paths.h"
#include "textui/gauge.h"

namespace {

constexpr int kChunkRecords = 1000;

// Free room beyond what the merge files need that no other writer of the
// disk is taken to use up while the names are sorted.
constexpr std::int64_t kPlentyBytes = 64 * 1024 * 1024;

void openWorkFile(NameTable& table, FileHandle& file, const char* name, OpenMode mode) {
  openFileIn(file, *table.folder, name, kWorkNameRecordLength, mode);
}

// Sequential writing of work records from record 1, gathered in pieces of
// at least the file's window, which go to the file without passing through
// the window.
constexpr std::size_t kWriterBytes = 32 * 1024;

struct RecordWriter {
  FileHandle* file;
  std::vector<std::uint8_t> block;
  std::size_t used = 0;      // bytes of `block` waiting
  std::int64_t written = 0;  // bytes handed to the file so far
};

RecordWriter writerFor(FileHandle& file) {
  RecordWriter writer{&file, {}};
  setWindowBytes(file, kWriterBytes);
  writer.block.resize(kWriterBytes + kWorkNameRecordLength);
  return writer;
}

void writeOut(RecordWriter& writer) {
  if (writer.used == 0) return;
  writeBytes(*writer.file, writer.written, writer.used, writer.block.data());
  writer.written += static_cast<std::int64_t>(writer.used);
  writer.used = 0;
}

void putRecord(RecordWriter& writer, const std::uint8_t* record) {
  std::memcpy(writer.block.data() + writer.used, record, kWorkNameRecordLength);
  writer.used += kWorkNameRecordLength;
  if (writer.used >= kWriterBytes) writeOut(writer);
}

// Room for the work of sorting one chunk.
struct ChunkSortRoom {
  struct Item {
    SortKey key;
    std::int32_t entry;  // from 1
  };
  std::vector<Item> items, spare, aside;
  std::vector<std::int32_t> ranks, order;
  std::vector<std::uint8_t> scratch;
};

// Whether key a sorts before key b, worked out without a jump on each
// word: the keys of equal names differ in their last word alone, and the
// merge's matches go either way as often as not.
inline bool keyBelow(const SortKey& a, const SortKey& b) {
  return threeWordsBelow(a.high, a.middle, a.low, b.high, b.middle, b.low);
}

// Whether two keys are equal, without a jump on each word: the keys of
// equal names differ in their last word alone.
inline bool sameKey(const SortKey& a, const SortKey& b) {
  return ((a.high ^ b.high) | (a.middle ^ b.middle) | (a.low ^ b.low)) == 0;
}

// The key of the record at `record`, read where it lies when a byte that
// may be read follows it.
inline SortKey keyAt(const std::uint8_t* record, bool byteAfter) {
  return byteAfter ? sortKeyOfFirst23(record) : sortKeyOf(record, kWorkNameRecordLength);
}

// Sorts room.items by key when they are nearly in order, as a chunk of a
// table sorted once more after a few names were changed: each item that
// sorts below the last one kept is taken aside together with that one, so
// that the items kept stay in order; the few taken aside are sorted on
// their own and merged back. False, with the items as they were, when more
// than one in eight had to be taken aside.
bool sortItemsNearlyInOrder(ChunkSortRoom& room) {
  auto& items = room.items;
  const std::size_t n = items.size();
  // Room for every item in both, made once for every chunk.
  if (room.spare.size() < n) room.spare.resize(n);
  if (room.aside.size() < n) room.aside.resize(n);
  ChunkSortRoom::Item* kept = room.spare.data();
  ChunkSortRoom::Item* aside = room.aside.data();
  std::size_t keptCount = 0, asideCount = 0;
  const std::size_t most = n / 8;
  for (const auto& item : items) {
    if (keptCount > 0 && keyBelow(item.key, kept[keptCount - 1].key)) {
      aside[asideCount++] = kept[--keptCount];
      aside[asideCount++] = item;
      if (asideCount > most) return false;
    } else {
      kept[keptCount++] = item;
    }
  }
  const auto byKey = [](const auto& a, const auto& b) { return keyBelow(a.key, b.key); };
  std::sort(aside, aside + asideCount, byKey);
  std::merge(kept, kept + keptCount, aside, aside + asideCount, items.begin(), byKey);
  return true;
}

// Sorts room.items by key: by their first two key bytes in two passes of a
// counting sort (the second byte, then the first, each keeping the order of
// the pass before), then the items that share both by the whole key.
void sortItems(ChunkSortRoom& room) {
  if (sortItemsNearlyInOrder(room)) return;
  auto& items = room.items;
  auto& spare = room.spare;
  spare.resize(items.size());
  const auto byteOf = [](const ChunkSortRoom::Item& item, int shift) {
    return static_cast<std::size_t>((item.key.high >> shift) & 0xFF);
  };
  std::array<std::uint32_t, 256> second{}, first{};
  for (const auto& item : items) {
    ++second[byteOf(item, 48)];
    ++first[byteOf(item, 56)];
  }
  std::uint32_t secondSum = 0, firstSum = 0;
  for (std::size_t b = 0; b < 256; ++b) {
    secondSum += std::exchange(second[b], secondSum);
    firstSum += std::exchange(first[b], firstSum);
  }
  for (const auto& item : items) spare[second[byteOf(item, 48)]++] = item;
  for (const auto& item : spare) items[first[byteOf(item, 56)]++] = item;
  for (std::size_t i = 0; i < items.size();) {
    std::size_t j = i + 1;
    while (j < items.size() && items[j].key.high >> 48 == items[i].key.high >> 48) ++j;
    if (j - i > 1)
      std::sort(items.begin() + static_cast<std::ptrdiff_t>(i),
                items.begin() + static_cast<std::ptrdiff_t>(j),
                [](const auto& a, const auto& b) { return a.key < b.key; });
    i = j;
  }
}

// Sorts the m records of `chunk` in place into the order the Shell sort of
// their keys (whole records, a-z in capitals) leaves, and gives the keys of
// the first and the last record then. Returns whether any record moved.
// The Shell sort decides only the order of records with equal keys: a chunk
// whose keys all differ has one sorted order, which any sort finds; the
// Shell sort runs for a chunk with equal keys, on ranks taken from that
// sorted order.
bool sortChunk(std::uint8_t* chunk, int m, ChunkSortRoom& room, SortKey& firstKey,
               SortKey& lastKey) {
  constexpr std::size_t kLength = kWorkNameRecordLength;
  const auto count = static_cast<std::size_t>(m);
  auto& items = room.items;
  items.resize(count);
  // Whether the keys stand in order is told without a jump.
  bool falls = false;
  SortKey before{};
  for (std::size_t i = 0; i < count; ++i) {
    const SortKey key = keyAt(chunk + i * kLength, i + 1 < count);
    items[i] = ChunkSortRoom::Item{key, static_cast<std::int32_t>(i + 1)};
    falls |= i > 0 && keyBelow(key, before);
    before = key;
  }
  const bool inOrder = !falls;
  if (!inOrder) sortItems(room);
  firstKey = items.front().key;
  lastKey = items.back().key;
  if (inOrder) return false;
  bool ties = false;
  for (std::size_t k = 1; k < count && !ties; ++k) ties = sameKey(items[k - 1].key, items[k].key);
  auto& order = room.order;
  order.resize(count + 1);
  order[0] = 0;
  if (ties) {
    auto& ranks = room.ranks;
    ranks.assign(count + 1, 0);
    std::int32_t rank = 0;
    for (std::size_t k = 0; k < count; ++k) {
      if (k == 0 || !sameKey(items[k - 1].key, items[k].key)) ++rank;
      ranks[static_cast<std::size_t>(items[k].entry)] = rank;
    }
    for (std::size_t i = 1; i <= count; ++i) order[i] = static_cast<std::int32_t>(i);
    shellSortByRank(ranks, order, m);
  } else {
    for (std::size_t k = 0; k < count; ++k) order[k + 1] = items[k].entry;
  }
  std::size_t k = 1;
  while (k <= count && order[k] == static_cast<std::int32_t>(k)) ++k;
  room.scratch.assign(chunk, chunk + count * kLength);
  for (; k <= count; ++k)
    std::memcpy(chunk + (k - 1) * kLength,
                &room.scratch[static_cast<std::size_t>(order[k] - 1) * kLength], kLength);
  return true;
}

// The merge of the sorted chunks of a table into one run, in the order that
// merging each chunk in turn into the growing run leaves: by key; on equal
// keys the record of the run, that is of the earlier chunk, first; within a
// chunk as the chunk lies. The last byte of a record's key is always 0 (the
// byte after its 23), so the chunk's number takes its place: the keys of
// the chunks' next records then differ all, and compare as the merge orders
// them. A tournament of those keys: leaf i + chunks stands for chunk i, each
// inner node keeps the key that lost the match there, so that the next
// record after one has come costs one match a level on the way from its leaf
// to the top, the nodes on the way known before the first. The chunks lie in
// memory, or in the work file, each read a few records at a time.
constexpr std::int32_t kStreamRecords = 256;

struct ChunkHead {
  std::int32_t next;          // table index (from 0) of the chunk's next record
  std::int32_t end;           // table index past the chunk's last
  std::int32_t bufferedFrom;  // the records [bufferedFrom, bufferedTo) of the
  std::int32_t bufferedTo;    // work file in the chunk's part of `buffers`
};

struct ChunkMerge {
  const std::uint8_t* records = nullptr;  // the table in memory, or null:
  FileHandle* file = nullptr;             // the table in the work file
  std::int32_t size = 0;                  // records in the table
  std::vector<std::uint8_t> buffers;      // kStreamRecords records for each chunk
  std::vector<ChunkHead> heads;           // by chunk
  std::vector<SortKey> loser;             // by inner node (from 1); element 0 the winner
  // While the winner's chunk wins again and again (chunks whose records lie
  // apart, as a sorted table's), the key it has to come before, the best of
  // all others: its next records are matched against that key alone, the
  // tree left as it is. Meaningful while `runnerUpHeld`.
  SortKey runnerUp{};
  bool runnerUpHeld = false;
  std::uint8_t held[kWorkNameRecordLength] = {};  // a record whose buffer was read anew
};

// Chunk numbers go in the last byte of a key; a used-up chunk's key has all
// bits set, above every record's key with a chunk's number in it.
constexpr std::uint64_t kChunkByte = 0xFF;
static_assert(kWorkNameRecordLength < 24);
static_assert((32767 + kChunkRecords - 1) / kChunkRecords < static_cast<int>(kChunkByte));
constexpr SortKey kUsedUpKey{~std::uint64_t{0}, ~std::uint64_t{0}, ~std::uint64_t{0}};

inline std::int32_t chunkOfKey(const SortKey& key) {
  return static_cast<std::int32_t>(key.low & kChunkByte);
}

// Where the next record of `chunk` lies, read into its buffer when it is not
// there yet; the chunk must not be used up.
const std::uint8_t* headRecord(ChunkMerge& merge, std::int32_t chunk) {
  ChunkHead& head = merge.heads[static_cast<std::size_t>(chunk)];
  constexpr std::size_t kLength = kWorkNameRecordLength;
  if (merge.records) return merge.records + static_cast<std::size_t>(head.next) * kLength;
  std::uint8_t* buffer = &merge.buffers[static_cast<std::size_t>(chunk) * kStreamRecords * kLength];
  if (head.next >= head.bufferedTo) {
    const std::int32_t count = std::min(kStreamRecords, head.end - head.next);
    readBytesPastWindow(*merge.file, static_cast<std::int64_t>(head.next) * kWorkNameRecordLength,
                        static_cast<std::size_t>(count) * kLength, buffer);
    head.bufferedFrom = head.next;
    head.bufferedTo = head.next + count;
  }
  return buffer + static_cast<std::size_t>(head.next - head.bufferedFrom) * kLength;
}

// The key of the chunk's next record, its number in the last byte; the
// used-up key when it has none.
SortKey headKey(ChunkMerge& merge, std::int32_t chunk) {
  const ChunkHead& head = merge.heads[static_cast<std::size_t>(chunk)];
  if (head.next >= head.end) return kUsedUpKey;
  // The buffers have a byte beyond their last record; the table in memory
  // none beyond its last.
  SortKey key = keyAt(headRecord(merge, chunk), !merge.records || head.next + 1 < merge.size);
  key.low |= static_cast<std::uint64_t>(chunk);
  return key;
}

// Starts the merge of the n records of the table, each chunk of them sorted:
// at `records` in memory, else in `file`.
void beginMerge(ChunkMerge& merge, const std::uint8_t* records, FileHandle* file, std::int32_t n) {
  merge.records = records;
  merge.file = file;
  merge.size = n;
  merge.heads.clear();
  merge.runnerUpHeld = false;
  for (std::int32_t s = 0; s < n; s += kChunkRecords)
    merge.heads.push_back(ChunkHead{s, std::min(s + kChunkRecords, n), s, s});
  const auto chunks = static_cast<std::int32_t>(merge.heads.size());
  if (!records)
    merge.buffers.resize(static_cast<std::size_t>(chunks) * kStreamRecords * kWorkNameRecordLength +
                         1);
  // The winner of each node's matches, bottom up.
  std::vector<SortKey> winner(static_cast<std::size_t>(2 * chunks));
  for (std::int32_t i = 0; i < chunks; ++i)
    winner[static_cast<std::size_t>(chunks + i)] = headKey(merge, i);
  merge.loser.assign(static_cast<std::size_t>(std::max(chunks, 1)), kUsedUpKey);
  for (std::int32_t node = chunks - 1; node >= 1; --node) {
    const SortKey& a = winner[static_cast<std::size_t>(2 * node)];
    const SortKey& b = winner[static_cast<std::size_t>(2 * node + 1)];
    const bool aFirst = keyBelow(a, b);
    winner[static_cast<std::size_t>(node)] = aFirst ? a : b;
    merge.loser[static_cast<std::size_t>(node)] = aFirst ? b : a;
  }
  // With one chunk its leaf is node 1.
  if (chunks > 0) merge.loser[0] = winner[1];
}

// The next record of the merge and the chunk (from 0) it comes from; null
// when every record has come. The record lies in the table or in its
// chunk's buffer, or in the merge's own room when the buffer was read anew
// for the record after it: valid until the next call.
const std::uint8_t* nextMerged(ChunkMerge& merge, std::int32_t& chunk) {
  if (merge.heads.empty()) return nullptr;
  const std::int32_t first = chunkOfKey(merge.loser[0]);
  if (first == static_cast<std::int32_t>(kChunkByte)) return nullptr;
  ChunkHead& head = merge.heads[static_cast<std::size_t>(first)];
  // The winner's record is where its key was read from.
  constexpr std::size_t kLength = kWorkNameRecordLength;
  const std::uint8_t* bytes =
      merge.records ? merge.records + static_cast<std::size_t>(head.next) * kLength
                    : &merge.buffers[(static_cast<std::size_t>(first) * kStreamRecords +
                                      static_cast<std::size_t>(head.next - head.bufferedFrom)) *
                                     kLength];
  chunk = first;
  ++head.next;
  // The chunk's next record lies after this one while the table is in
  // memory or the buffer holds it (with a byte beyond, when in the buffer).
  SortKey candidate;
  if (head.next < head.end &&
      (merge.records ? head.next + 1 < merge.size : head.next < head.bufferedTo)) {
    candidate = sortKeyOfFirst23(bytes + kWorkNameRecordLength);
    candidate.low |= static_cast<std::uint64_t>(first);
  } else {
    // The buffer may be read anew: the record is kept aside first.
    std::memcpy(merge.held, bytes, kLength);
    bytes = merge.held;
    candidate = headKey(merge, first);
  }
  // Coming before the best of the others, the chunk wins again: every
  // match on its way up would go as before.
  if (merge.runnerUpHeld) {
    if (keyBelow(candidate, merge.runnerUp)) {
      merge.loser[0] = candidate;
      return bytes;
    }
    merge.runnerUpHeld = false;
  }
  const auto chunks = static_cast<std::int32_t>(merge.heads.size());
  for (std::int32_t node = (first + chunks) / 2; node >= 1; node /= 2) {
    SortKey& kept = merge.loser[static_cast<std::size_t>(node)];
    // The winner goes on up, the loser stays: chosen by a mask, not a jump.
    const std::uint64_t mask =
        std::uint64_t{0} - static_cast<std::uint64_t>(keyBelow(kept, candidate));
    const std::uint64_t high = (kept.high ^ candidate.high) & mask;
    const std::uint64_t middle = (kept.middle ^ candidate.middle) & mask;
    const std::uint64_t low = (kept.low ^ candidate.low) & mask;
    kept.high ^= high;
    kept.middle ^= middle;
    kept.low ^= low;
    candidate.high ^= high;
    candidate.middle ^= middle;
    candidate.low ^= low;
  }
  merge.loser[0] = candidate;
  if (chunkOfKey(candidate) == first && chunks > 1) {
    // The same chunk twice in a row: the best of the others is the best of
    // those that lost to it on its way up.
    SortKey best = kUsedUpKey;
    for (std::int32_t node = (first + chunks) / 2; node >= 1; node /= 2) {
      const SortKey& lost = merge.loser[static_cast<std::size_t>(node)];
      if (keyBelow(lost, best)) best = lost;
    }
    merge.runnerUp = best;
    merge.runnerUpHeld = true;
  }
  return bytes;
}

bool keptInMemory(const NameTable& table) {
  return table.workFile.held == WorkRecordsHeld::inMemory;
}

std::uint8_t* memoryRecord(NameTable& table, std::int32_t k) {
  return &table.workFile.records[static_cast<std::size_t>(k - 1) * kWorkNameRecordLength];
}

// The first two bytes in capitals of the names, by position, for the walks
// to pass names by (0 for a byte a name does not have): made by the first
// walk after the table is sorted, then kept in step with every name written.
void noteFirstByte(NameTable& table, std::int32_t k, std::string_view name) {
  if (table.firstBytes.empty()) return;
  table.firstBytes[static_cast<std::size_t>(k)] =
      static_cast<std::uint8_t>(name.empty() ? 0 : asciiUpper(name[0]));
  table.secondBytes[static_cast<std::size_t>(k)] =
      static_cast<std::uint8_t>(name.size() < 2 ? 0 : asciiUpper(name[1]));
}

void storeRecord(NameTable& table, std::int32_t k, const WorkNameRecord& record) {
  noteFirstByte(table, k, record.name);
  if (keptInMemory(table))
    encodeWorkName(record, memoryRecord(table, k));
  else
    writeWorkName(table.workFile.file, k, record);
}

// Record k where it lies: in memory or in the work file's window, valid until
// the next operation on the table.
const std::uint8_t* recordBytes(NameTable& table, std::int32_t k) {
  return keptInMemory(table) ? memoryRecord(table, k) : viewRecord(table.workFile.file, k);
}

// Records k to k + count - 1 where they lie, side by side: in memory or in
// the work file's window, valid until the next operation on the table.
const std::uint8_t* stretchBytes(NameTable& table, std::int32_t k, std::int32_t count) {
  if (keptInMemory(table)) return memoryRecord(table, k);
  return viewBytes(table.workFile.file, static_cast<std::int64_t>(k - 1) * kWorkNameRecordLength,
                   static_cast<std::size_t>(count) * kWorkNameRecordLength);
}

WorkNameRecord fetchRecord(NameTable& table, std::int32_t k) {
  WorkNameRecord record;
  decodeWorkName(recordBytes(table, k), record);
  return record;
}

// The chunked sort and merge of the records in memory, without gauge.
void alphabetizeInMemory(NameTable& table) {
  const std::int32_t n = table.size;
  ChunkSortRoom room;
  SortKey firstKey{}, lastKey{}, lastBefore{};
  bool followOn = true;  // every chunk's keys begin where the last chunk's end
  for (std::int32_t s = 1; s <= n; s += kChunkRecords) {
    sortChunk(memoryRecord(table, s), std::min(kChunkRecords, n - s + 1), room, firstKey, lastKey);
    if (s > 1 && firstKey < lastBefore) followOn = false;
    lastBefore = lastKey;
  }
  if (followOn) return;  // the chunks as they lie are the merged run
  std::vector<std::uint8_t> run;
  run.reserve(table.workFile.records.size());
  ChunkMerge merge;
  beginMerge(merge, table.workFile.records.data(), nullptr, n);
  std::int32_t chunk = 0;
  while (const std::uint8_t* record = nextMerged(merge, chunk))
    run.insert(run.end(), record, record + kWorkNameRecordLength);
  table.workFile.records = std::move(run);
}

}  // namespace

// The side arrays of first and second bytes, from the records in the
// table's order (a name's field is filled with NUL bytes), read a stretch at
// a time.
void workFileMakeFirstBytes(NameTable& table) {
  constexpr std::int32_t kStretch = 2048;
  const std::int32_t n = table.size;
  table.firstBytes.assign(static_cast<std::size_t>(n) + 1, 0);
  table.secondBytes.assign(static_cast<std::size_t>(n) + 1, 0);
  for (std::int32_t s = 1; s <= n; s += kStretch) {
    const std::int32_t count = std::min(kStretch, n - s + 1);
    const std::uint8_t* records = stretchBytes(table, s, count);
    for (std::int32_t k = 0; k < count; ++k) {
      const std::uint8_t* name = records + static_cast<std::size_t>(k) * kWorkNameRecordLength;
      table.firstBytes[static_cast<std::size_t>(s + k)] =
          static_cast<std::uint8_t>(asciiUpper(static_cast<char>(name[0])));
      table.secondBytes[static_cast<std::size_t>(s + k)] =
          static_cast<std::uint8_t>(asciiUpper(static_cast<char>(name[1])));
    }
  }
}

void workFilePrepare(NameTable& table) {
  table.workFile.held =
      table.use == TableUse::readOnly ? WorkRecordsHeld::inMemory : WorkRecordsHeld::inFile;
  table.firstBytes.clear();
  table.secondBytes.clear();
  if (keptInMemory(table))
    table.workFile.records.assign(static_cast<std::size_t>(table.size) * kWorkNameRecordLength, 0);
  else
    openWorkFile(table, table.workFile.file, fileNames::workNames, OpenMode::createEmpty);
}

bool workFileStoreLoaded(NameTable& table, std::int16_t k, const std::uint8_t* field) {
  // The record made in place: the name capitalised straight into it, NUL
  // bytes after it, its number, no links.
  static_assert(kWorkNameFields[workNameField::name].offset == 0);
  std::uint8_t record[24];
  const std::size_t length =
      capitalizeNameField(field, nameLengthOfField(field), record, table.capitals);
  const bool changed = std::memcmp(record, field, length) != 0;
  encodeInt16(k, record + kWorkNameNumberOffset);
  noteFirstByte(table, k, std::string_view(reinterpret_cast<const char*>(record), length));
  if (keptInMemory(table))
    std::memcpy(memoryRecord(table, k), record, kWorkNameRecordLength);
  else
    writeRecord(table.workFile.file, k, record);
  return changed;
}

void workFileAlphabetize(NameTable& table) {
  table.firstBytes.clear();
  table.secondBytes.clear();
  if (keptInMemory(table)) {
    alphabetizeInMemory(table);
    return;
  }
  const std::int32_t n = table.size;
  gaugeBegin();
  gaugeStep(0, n);
  if (n == 0) return;
  // Each chunk is sorted where it lies in NAME2.NEW. The run the merges of
  // the chunks into NAME2.XXX and NAME2.XXY leave at the end is written in
  // one pass over the sorted chunks: the file that ends with the run holds
  // all of it, the other the run before the last chunk came. The chunks are
  // read a few records at a time, each going past the window.
  setWindowBytes(table.workFile.file,
                 static_cast<std::size_t>(kStreamRecords) * kWorkNameRecordLength);
  std::vector<std::uint8_t> chunk(static_cast<std::size_t>(kChunkRecords) * kWorkNameRecordLength);
  ChunkSortRoom room;
  SortKey firstKey{}, lastKey{}, lastBefore{};
  // Whether every chunk's keys, sorted, begin where the chunk before ended:
  // the merge then leaves the chunks as they lie, one after another.
  bool followOn = true;
  FileHandle merge[2];  // NAME2.XXX and NAME2.XXY
  const char* mergeNames[2] = {fileNames::mergeRun, fileNames::mergeNext};
  int runIn = 0;  // which of them holds the run
  // Writing every run would need room for the last two at most; with
  // plenty more free the disk cannot fill, and no room is set aside.
  const std::int64_t lastTwoRuns =
      (2 * static_cast<std::int64_t>(n) - (n - 1) % kChunkRecords - 1) * kWorkNameRecordLength;
  const std::int64_t free = freeDiskBytes(table.workFile.file);
  const bool roomAside = free < 0 || free < lastTwoRuns + kPlentyBytes;
  std::int32_t chunks = 0;
  for (std::int32_t s = 1; s <= n; s += kChunkRecords, ++chunks) {
    const std::int32_t e = std::min(s + kChunkRecords - 1, n);
    const int m = e - s + 1;
    const std::int64_t offset = static_cast<std::int64_t>(s - 1) * kWorkNameRecordLength;
    const std::size_t bytes = static_cast<std::size_t>(m) * kWorkNameRecordLength;
    readBytesPastWindow(table.workFile.file, offset, bytes, chunk.data());
    gaugeBegin();
    gaugeStepHalves(s + e, n);
    // A chunk in order (a table sorted once more) stays as it lies.
    if (sortChunk(chunk.data(), m, room, firstKey, lastKey))
      writeBytes(table.workFile.file, offset, bytes, chunk.data());
    if (chunks > 0 && firstKey < lastBefore) followOn = false;
    lastBefore = lastKey;
    // The run moves between the two merge files at each chunk after the
    // first: the second is made when the second chunk comes.
    if (chunks > 0) runIn = 1 - runIn;
    if (chunks < 2) openWorkFile(table, merge[runIn], mergeNames[runIn], OpenMode::createEmpty);
    // The file that takes the run now is given its room as writing the run
    // there would take it, so that a full disk ends the run here, with this
    // file named.
    if (roomAside) reserveBytes(merge[runIn], static_cast<std::int64_t>(e) * kWorkNameRecordLength);
    gaugeBegin();
    gaugeStep(e, n);
  }
  chunk = std::vector<std::uint8_t>();
  room = ChunkSortRoom();
  // The run is the whole table; the run before the last chunk came, all but
  // that chunk.
  const std::int64_t runBytes = static_cast<std::int64_t>(n) * kWorkNameRecordLength;
  const std::int64_t beforeBytes =
      static_cast<std::int64_t>((chunks - 1) * kChunkRecords) * kWorkNameRecordLength;
  if (followOn) {
    // The merged run is NAME2.NEW as it lies now.
    copyBytes(table.workFile.file, merge[runIn], 0, runBytes);
    if (beforeBytes > 0) copyBytes(table.workFile.file, merge[1 - runIn], 0, beforeBytes);
  } else {
    RecordWriter run = writerFor(merge[runIn]);
    RecordWriter before = writerFor(merge[1 - runIn]);
    ChunkMerge merging;
    beginMerge(merging, nullptr, &table.workFile.file, n);
    std::int32_t from = 0;
    while (const std::uint8_t* record = nextMerged(merging, from)) {
      putRecord(run, record);
      if (from < chunks - 1) putRecord(before, record);
    }
    writeOut(before);
    writeOut(run);
  }
  closeFile(table.workFile.file);
  closeFile(merge[0]);
  closeFile(merge[1]);
  deleteFile(*table.folder, fileNames::workNames);
  renameFile(*table.folder, mergeNames[runIn], fileNames::workNames);
  if (n > kChunkRecords) deleteFile(*table.folder, mergeNames[1 - runIn]);
  openWorkFile(table, table.workFile.file, fileNames::workNames, OpenMode::existingWork);
}

NameEntry workFileFetch(NameTable& table, std::int16_t p) {
  WorkNameRecord record = fetchRecord(table, p);
  return NameEntry{record.name, record.number, table.counts[record.number], record.leftLink,
                   record.rightLink};
}

EntryView workFileView(NameTable& table, std::int16_t p) {
  const std::uint8_t* bytes = recordBytes(table, p);
  const std::size_t length = nameLengthOfField(bytes);
  const std::int16_t number = decodeInt16(bytes + kWorkNameNumberOffset);
  return EntryView{std::string_view(reinterpret_cast<const char*>(bytes), length), number,
                   table.counts[number],
                   decodeInt16(bytes + kWorkNameFields[workNameField::leftLink].offset),
                   decodeInt16(bytes + kWorkNameFields[workNameField::rightLink].offset)};
}

void workFileRename(NameTable& table, std::int16_t p, std::string_view text) {
  WorkNameRecord record = fetchRecord(table, p);
  storeRecord(table, p, WorkNameRecord{std::string(text), record.number, 0, 0});
  // The record's name field as it now stands.
  std::uint8_t field[kNameFieldLength] = {};
  std::memcpy(field, text.data(), std::min<std::size_t>(text.size(), kNameFieldLength));
  widenFirstWordBoundsByWord(table.leadKeyBounds, p, nameWordOfField(field));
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
    writeRecord(table.workFile.file, p, record);
}

void workFileStoreEntry(NameTable& table, std::int16_t p, const NameEntry& entry) {
  storeRecord(table, p, WorkNameRecord{entry.name, entry.number, entry.leftLink, entry.rightLink});
  table.counts[static_cast<std::size_t>(entry.number)] = entry.count;
}

bool workFileRecordsAtHand(const NameTable& table, std::int16_t from, std::int16_t count) {
  const FileHandle& file = table.workFile.file;
  const std::int64_t offset = static_cast<std::int64_t>(from - 1) * kWorkNameRecordLength;
  const std::int64_t end = offset + static_cast<std::int64_t>(count) * kWorkNameRecordLength;
  return keptInMemory(table) ||
         (offset >= file.windowStart &&
          end <= file.windowStart + static_cast<std::int64_t>(file.window.size()));
}

const std::uint8_t* workFileRecordStretch(NameTable& table, std::int16_t from, std::int16_t count,
                                          std::uint8_t* room) {
  if (room == nullptr || workFileRecordsAtHand(table, from, count))
    return stretchBytes(table, from, count);
  readBytesBesideWindow(table.workFile.file,
                        static_cast<std::int64_t>(from - 1) * kWorkNameRecordLength,
                        static_cast<std::size_t>(count) * kWorkNameRecordLength, room);
  return room;
}

void workFileViewStretch(NameTable& table, std::int16_t from, std::int16_t count, EntryView* out) {
  constexpr std::size_t kLength = kWorkNameRecordLength;
  const std::uint8_t* records = stretchBytes(table, from, count);
  for (std::int16_t i = 0; i < count; ++i) {
    const std::uint8_t* bytes = records + static_cast<std::size_t>(i) * kLength;
    const std::int16_t number = decodeInt16(bytes + kWorkNameNumberOffset);
    out[i] =
        EntryView{std::string_view(reinterpret_cast<const char*>(bytes), nameLengthOfField(bytes)),
                  number, table.counts[static_cast<std::size_t>(number)],
                  decodeInt16(bytes + kWorkNameFields[workNameField::leftLink].offset),
                  decodeInt16(bytes + kWorkNameFields[workNameField::rightLink].offset)};
  }
}

void workFileStoreStretchLinks(NameTable& table, std::int16_t from, std::int16_t count,
                               const std::int16_t* left, const std::int16_t* right) {
  // The records as they stand, their names and numbers untouched, written
  // back in one piece.
  constexpr std::size_t kLength = kWorkNameRecordLength;
  const std::size_t bytes = static_cast<std::size_t>(count) * kLength;
  const std::int64_t offset = static_cast<std::int64_t>(from - 1) * kWorkNameRecordLength;
  std::uint8_t stretch[kEntryStretch * kLength];
  std::memcpy(stretch, stretchBytes(table, from, count), bytes);
  for (std::int16_t i = 0; i < count; ++i) {
    std::uint8_t* record = stretch + static_cast<std::size_t>(i) * kLength;
    encodeInt16(left[i], record + kWorkNameFields[workNameField::leftLink].offset);
    encodeInt16(right[i], record + kWorkNameFields[workNameField::rightLink].offset);
  }
  if (keptInMemory(table))
    std::memcpy(memoryRecord(table, from), stretch, bytes);
  else
    writeBytes(table.workFile.file, offset, bytes, stretch);
}

namespace {

// The work records of a stretch of whole blocks of positions, for a walk.
constexpr std::int32_t kBesideBlocks = 4;
constexpr int kMostReadsBeside = 3;

// The way of a walk that compares the text with the names in the records'
// name fields, word by word, a block of records at a time. A walk that
// compares names far from the page looks at them beside the work file's
// window, which stays at the page the review shows, a few blocks at a time;
// a walk that needs more than that moves the window.
struct FieldWay {
  static constexpr bool kWordBounds = true;
  std::int32_t from = 0;   // the first position the records held hold
  std::int32_t count = 0;  // how many
  const std::uint8_t* bytes = nullptr;
  std::uint8_t room[kBesideBlocks * kLeadKeyBlock * kWorkNameRecordLength];
  int readBeside = 0;  // stretches read into `room` so far

  // Takes the records of the block of position j when they are at hand,
  // otherwise those of a stretch of blocks from it on in the walk's
  // direction.
  void take(NameTable& table, std::int32_t j, bool forward) {
    const std::int32_t block = j / kLeadKeyBlock;
    const auto [blockFrom, blockCount] = positionsOfBlock(table, block);
    if (readBeside == kMostReadsBeside || workFileRecordsAtHand(table, blockFrom, blockCount)) {
      from = blockFrom;
      count = blockCount;
      bytes = workFileRecordStretch(table, blockFrom, blockCount, nullptr);
    } else {
      const std::int32_t first = forward ? block : std::max(0, block - kBesideBlocks + 1);
      from = std::max(1, first * kLeadKeyBlock);
      count = std::min<std::int32_t>(table.size, (first + kBesideBlocks) * kLeadKeyBlock - 1) -
              from + 1;
      bytes = workFileRecordStretch(table, static_cast<std::int16_t>(from),
                                    static_cast<std::int16_t>(count), room);
      ++readBeside;
    }
  }

  // The record of position j, and after it those of the rest of its block,
  // taken unless they are there.
  const std::uint8_t* record(NameTable& table, std::int32_t j, bool forward) {
    if (j < from || j >= from + count) take(table, j, forward);
    return bytes + static_cast<std::size_t>(j - from) * kWorkNameRecordLength;
  }

  void makeWordBounds(NameTable& table, std::int32_t block, bool forward) {
    const BlockPositions positions = positionsOfBlock(table, block);
    makeFieldWordBounds(record(table, positions.from, forward), kWorkNameRecordLength,
                        positions.count, block, table.leadKeyBounds);
  }

  int compare(NameTable& table, const WalkText& t, std::int32_t j, bool forward,
              std::int16_t& number) {
    // The number from the record the walk holds, where the window need not
    // move to it.
    const std::uint8_t* bytesOfJ = record(table, j, forward);
    number = decodeInt16(bytesOfJ + kWorkNameNumberOffset);
    return compareFoldedWithField(t.folded, bytesOfJ);
  }
};

}  // namespace

NameWalkStop workFileWalk(NameTable& table, WalkText& t, std::int16_t from, std::int16_t to) {
  // The side arrays of first bytes are made by the first walk after the
  // sort. A text that fits a name field is compared with the fields where
  // they lie.
  if (table.firstBytes.empty()) workFileMakeFirstBytes(table);
  static_assert(kNameFieldLength == 17 && kWorkNameFields[workNameField::name].offset == 0);
  const bool inFields = fitsNameField(t.text) && foldText(t.text, t.folded);
  prepareWalkBounds(table, inFields);
  if (inFields) {
    FieldWay way;
    return walkWithWay(table, t, from, to, way);
  }
  ViewWay way;
  return walkWithWay(table, t, from, to, way);
}
