// Tree link building and the new name file; see tree_links.h.
#include "names/tree_links.h"

#include "textui/gauge.h"

namespace {
bool unlinked(const EntryView& entry) {
  return entry.leftLink == 0 && entry.rightLink == 0;
}
}  // namespace

void linkRange(NameTable& table, std::int16_t p, std::int16_t low, std::int16_t high) {
  // Positions go up to 32767; the sums are formed in 32 bits.
  std::int16_t a = static_cast<std::int16_t>((static_cast<std::int32_t>(p) + low) / 2);
  std::int16_t b = static_cast<std::int16_t>((static_cast<std::int32_t>(p) + high) / 2);
  // Only the numbers and links of the views are used: their names may not
  // outlast the next view.
  const EntryView entry = viewEntry(table, p);
  const EntryView entryA = viewEntry(table, a);
  const EntryView entryB = viewEntry(table, b);
  bool aUnlinked = a != p && unlinked(entryA);
  bool bUnlinked = b != p && unlinked(entryB);
  storeEntryLinks(table, p, aUnlinked ? entryA.number : entry.leftLink,
                  bUnlinked ? entryB.number : entry.rightLink);
  if (aUnlinked) linkRange(table, a, low, p);
  if (bUnlinked) linkRange(table, b, p, high);
}

void buildTreeLinks(NameTable& table) {
  std::int16_t n = table.size;
  std::int16_t root = 0;
  for (std::int32_t k = 1; k <= n && root == 0; ++k)
    if (viewEntry(table, static_cast<std::int16_t>(k)).number == 1)
      root = static_cast<std::int16_t>(k);
  if (root == 0) return;
  linkRange(table, root, 1, n);
  if (n >= 2 && root != n) {
    const std::int16_t left = viewEntry(table, static_cast<std::int16_t>(n - 1)).leftLink;
    const std::int16_t last = viewEntry(table, n).number;
    storeEntryLinks(table, static_cast<std::int16_t>(n - 1), left, last);
  }
}

void writeNewNameFile(NameTable& table) {
  const ProgramConstants& program = *table.program;
  FileHandle file;
  openFile(file, dataPath(table.directory, program.newNameFile), kNameRecordLength,
           OpenMode::createEmpty);
  takeModeAndOwner(file, dataPath(table.directory, fileNames::names));
  // The records are written in name order, all over the file: gather the
  // whole file and write it at once.
  setWindowBytes(file, static_cast<std::size_t>(table.size + 1) * kNameRecordLength);
  writeRecord(file, 1, table.header.bytes);
  gaugeBegin();
  std::uint8_t record[kNameRecordLength];
  for (std::int32_t k = 1; k <= table.size; ++k) {
    gaugeStep(k, table.size);
    const EntryView entry = viewEntry(table, static_cast<std::int16_t>(k));
    encodeNameRecord(entry.leftLink, entry.name, entry.rightLink, program.newNamePadding, record);
    writeRecord(file, static_cast<std::int32_t>(entry.number) + 1, record);
  }
  flushFile(file);
  closeFile(file);
}
