// The shared record routines of INDIV2.DAT and MARR2.DAT; see slot_records.h.
#include "datafiles/slot_records.h"

#include "datafiles/codec.h"

FileHandle& openSlotRecordFile(DataFileSet& files, const SlotRecordFile& file) {
  FileHandle& handle = files.*file.handle;
  // Open after the first record: a walk over the file asks once per record.
  if (!isOpen(handle)) openDataFile(handle, *files.folder, file.fileName, file.recordLength);
  return handle;
}

void slotTargetsOf(const SlotRecordFile& file, void* const* targets, std::int16_t** slots) {
  std::size_t k = 0;
  // k moves on only at a name-reference field, so `slots` needs room for as many pointers as the
  // table has such fields.
  for (std::size_t i = 0; i < file.fields.size(); ++i)
    if (file.fields[i].role == FieldRole::nameReference)
      slots[k++] = static_cast<std::int16_t*>(targets[i]);
}

const std::uint8_t* viewSlotRecord(DataFileSet& files, const SlotRecordFile& file, std::int16_t n) {
  return viewRecord(openSlotRecordFile(files, file), static_cast<std::int32_t>(n) + 1);
}

const std::uint8_t* viewSlotRecordRun(DataFileSet& files, const SlotRecordFile& file,
                                      std::int16_t n, std::int32_t most, std::int32_t& count) {
  return viewRecordRun(openSlotRecordFile(files, file), static_cast<std::int32_t>(n) + 1, most,
                       count);
}

void readSlotRecordSlots(DataFileSet& files, const SlotRecordFile& file, std::int16_t n,
                         std::uint8_t& status, std::int16_t* slots) {
  // The record as it lies in the file's window: only its status and slots
  // are taken.
  const std::uint8_t* bytes = viewSlotRecord(files, file, n);
  status = bytes[file.statusOffset];
  for (std::size_t s = 0; s < file.slotOffsets.size(); ++s)
    slots[s] = decodeInt16(bytes + file.slotOffsets[s]);
}
