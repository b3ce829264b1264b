// Reading NAME2.DAT as stored; see name_file.h.
#include "datafiles/name_file.h"

#include <algorithm>

StoredNameFile readStoredNameFile(const DataFolder& folder) {
  StoredNameFile stored;
  FileHandle file;
  openFileIn(file, folder, fileNames::names, kNameRecordLength, OpenMode::readOnly);
  stored.length = fileLength(file);
  readBytes(file, 0, kHeaderBytes, stored.header.bytes);
  stored.header.count = headerCountOf(stored.header.bytes, fileNames::names);
  // The header is as long as one name record, hence the 1 taken off. A file of 100 bytes gives 100
  // / 21 - 1 = 3 whole names, so a header count of 5 is cut to 3.
  std::int64_t whole = stored.length / kNameRecordLength - 1;
  std::int32_t present = static_cast<std::int32_t>(
      std::min<std::int64_t>(stored.header.count, std::max<std::int64_t>(whole, 0)));
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(present) * kNameRecordLength);
  if (present > 0) readBytes(file, kNameRecordLength, bytes.size(), bytes.data());
  // One element more than names read, so that a name's number is its index; name k comes from byte
  // (k - 1) * 21 of the buffer.
  stored.records.resize(static_cast<std::size_t>(present) + 1);
  for (std::int32_t k = 1; k <= present; ++k)
    decodeNameRecord(&bytes[static_cast<std::size_t>(k - 1) * kNameRecordLength],
                     stored.records[static_cast<std::size_t>(k)]);
  closeFile(file);
  return stored;
}
