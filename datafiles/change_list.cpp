// The change list file; see change_list.h.
#include "datafiles/change_list.h"

#include "datafiles/codec.h"
#include "datafiles/data_files.h"

// Keeps the change records in a file, with list.count as the number of the last one: an append
// raises it before writing there, a removal lowers it and cuts the file to match.
void openChangeList(ChangeList& list, const DataFolder& folder) {
  openFileIn(list.file, folder, fileNames::changes, kChangeRecordLength, OpenMode::createEmpty);
  list.count = 0;
}

void appendChange(ChangeList& list, std::int16_t source, std::int16_t target) {
  std::uint8_t bytes[kChangeRecordLength];
  encodeInt16(source, bytes);
  encodeInt16(target, bytes + 2);
  ++list.count;
  writeRecord(list.file, list.count, bytes);
}

void removeLastChanges(ChangeList& list, std::int32_t records) {
  list.count -= records;
  // With 5 records and 2 taken back, the file is cut to 12 bytes and the next append writes record
  // 4.
  cutFile(list.file, static_cast<std::int64_t>(list.count) * kChangeRecordLength);
}

ChangeRecord readChange(ChangeList& list, std::int32_t k) {
  std::uint8_t bytes[kChangeRecordLength];
  readRecord(list.file, k, bytes);
  return ChangeRecord{decodeInt16(bytes), decodeInt16(bytes + 2)};
}

void closeChangeList(ChangeList& list) {
  closeFile(list.file);
}
