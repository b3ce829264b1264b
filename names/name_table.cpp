// Loading the NameTable and the routines that reach its entries, for either
// storage; see name_table.h.
#include "names/name_table.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "datafiles/codec.h"
#include "names/name_order.h"
#include "names/name_table_storage.h"
#include "names/walk_bounds.h"
#include "platform/ascii.h"
#include "platform/run_end.h"
#include "textui/gauge.h"

namespace {
bool inMemory(const NameTable& table) {
  return table.program->table == TableKind::memory;
}
}  // namespace

void loadNameTable(NameTable& table, const ProgramConstants& program, const DataFolder& folder,
                   CapitalsMode capitals, TableUse use) {
  closeNameTable(table);
  table = NameTable{};
  table.program = &program;
  table.use = use;
  table.capitals = capitals;
  table.folder = &folder;
  FileHandle names;
  openFileIn(names, folder, fileNames::names, kNameRecordLength,
             use == TableUse::readOnly ? OpenMode::readOnly : OpenMode::existing);
  readBytes(names, 0, kHeaderBytes, table.header.bytes);
  table.header.count = headerCountOf(table.header.bytes, fileNames::names);
  // Names past the count would be lost with the rewritten file: a count
  // too small is refused. A part of a record at the end is no name.
  std::int64_t whole = fileLength(names) / kNameRecordLength - 1;
  if (whole > table.header.count)
    failRun(
        std::string(fileNames::names) + " holds more names than its header counts",
        std::to_string(whole) + " names, the header counts " + std::to_string(table.header.count));
  table.size = table.header.count;
  table.counts.assign(static_cast<std::size_t>(table.size) + 1, 0);
  if (inMemory(table))
    memoryPrepare(table);
  else
    workFilePrepare(table);
  gaugeBegin();
  for (std::int32_t k = 1; k <= table.size; ++k) {
    gaugeStep(k, table.size);
    const std::uint8_t* record =
        viewBytes(names, static_cast<std::int64_t>(k) * kNameRecordLength, kNameRecordLength);
    // Each storage capitalises the name straight from its field.
    const std::uint8_t* field = record + kNameRecordNameOffset;
    const bool changed = inMemory(table)
                             ? memoryStoreLoaded(table, static_cast<std::int16_t>(k), field)
                             : workFileStoreLoaded(table, static_cast<std::int16_t>(k), field);
    table.recapitalised += changed;
  }
  closeFile(names);
}

bool orderingUsesFiles(const NameTable& table) {
  return !inMemory(table);
}

void alphabetizeNames(NameTable& table) {
  table.leadKeyBounds = LeadKeyBounds{};
  if (inMemory(table))
    memoryAlphabetize(table);
  else
    workFileAlphabetize(table);
}

NameEntry fetchEntry(NameTable& table, std::int16_t position) {
  return inMemory(table) ? memoryFetch(table, position) : workFileFetch(table, position);
}

EntryView viewEntry(NameTable& table, std::int16_t position) {
  return inMemory(table) ? memoryView(table, position) : workFileView(table, position);
}

void viewEntries(NameTable& table, std::int16_t from, std::int16_t count, EntryView* out) {
  if (inMemory(table))
    memoryViewStretch(table, from, count, out);
  else
    workFileViewStretch(table, from, count, out);
}

void storeStretchLinks(NameTable& table, std::int16_t from, std::int16_t count,
                       const std::int16_t* left, const std::int16_t* right) {
  if (inMemory(table))
    memoryStoreStretchLinks(table, from, count, left, right);
  else
    workFileStoreStretchLinks(table, from, count, left, right);
}

void prepareWalkBounds(NameTable& table, bool wordBounds) {
  LeadKeyBounds& bounds = table.leadKeyBounds;
  if (bounds.lowest.size() != static_cast<std::size_t>(table.size / kLeadKeyBlock) + 1)
    makeLeadKeyBounds(table.firstBytes.data(), table.secondBytes.data(), table.size, bounds);
  if (wordBounds && bounds.lowestWords.size() != bounds.lowest.size())
    prepareFirstWordBounds(table.size, bounds);
}

NameWalkStop walkNames(NameTable& table, std::string_view text, std::int16_t from,
                       std::int16_t to) {
  // A text that is not empty compares with a name whose first two bytes in
  // capitals differ from its own as those bytes do (a byte a name or the
  // text does not have counted as 0, below every byte): those names are
  // passed, or the walk stopped at them, on the side arrays alone; the
  // others are compared where they lie, as each storage holds them.
  WalkText t;
  t.text = text;
  t.byLeadBytes = !text.empty();
  t.first = static_cast<std::uint8_t>(t.byLeadBytes ? asciiUpper(text[0]) : 0);
  t.second = static_cast<std::uint8_t>(text.size() >= 2 ? asciiUpper(text[1]) : 0);
  return inMemory(table) ? memoryWalk(table, t, from, to) : workFileWalk(table, t, from, to);
}

void renameEntry(NameTable& table, std::int16_t position, std::string_view text) {
  std::vector<bool>& renamed = table.renamedPositions;
  if (renamed.empty()) renamed.assign(static_cast<std::size_t>(table.size) + 1, false);
  if (!renamed[static_cast<std::size_t>(position)]) {
    renamed[static_cast<std::size_t>(position)] = true;
    table.textsBeforeRenames.emplace_back(position, std::string(viewEntry(table, position).name));
  }
  // Each storage widens the walks' word bounds for the name it now holds.
  if (inMemory(table))
    memoryRename(table, position, text);
  else
    workFileRename(table, position, text);
  // The walks' bounds take the name's first two bytes, once they are made.
  if (!table.firstBytes.empty())
    widenLeadKeyBounds(table.leadKeyBounds, position, table.firstBytes[position],
                       table.secondBytes[position]);
}

std::int32_t renamedEntryCount(NameTable& table) {
  std::int32_t count = 0;
  for (const auto& [position, text] : table.textsBeforeRenames)
    if (viewEntry(table, position).name != text) ++count;
  return count;
}

std::int16_t changeSourceOf(NameTable& table, std::int16_t position) {
  return inMemory(table) ? position : viewEntry(table, position).number;
}

void markActedOn(NameTable& table, std::int16_t position) {
  std::int32_t& count =
      table.counts[inMemory(table) ? position : viewEntry(table, position).number];
  count = -count;
}

std::int16_t nameNumberOfSource(NameTable& table, std::int16_t source) {
  return inMemory(table) ? table.memory.oldNumbers[source] : source;
}

std::int32_t turnBackCount(NameTable& table, std::int16_t source) {
  std::int32_t& count = table.counts[source];
  count = -count;
  return count;
}

void storeEntryLinks(NameTable& table, std::int16_t position, std::int16_t leftLink,
                     std::int16_t rightLink) {
  if (inMemory(table))
    memoryStoreLinks(table, position, leftLink, rightLink);
  else
    workFileStoreLinks(table, position, leftLink, rightLink);
}

void closeNameTable(NameTable& table) {
  closeFile(table.workFile.file);
}
