// The NameTable of mender-mem: five parallel arrays in memory, sorted by one
// Shell sort whose key is the upper-cased name. Each name lies in a slot of
// its own (StoredName), and side arrays hold each name's first two bytes in
// capitals, so that a walk passes most names without reaching their slots.
#include <algorithm>
#include <cstring>

#include "datafiles/name_record.h"
#include "names/capitalize.h"
#include "names/name_order.h"
#include "names/name_table_storage.h"

namespace {

std::string_view textOf(const StoredName& slot) {
  return std::string_view(reinterpret_cast<const char*>(slot.bytes), slot.bytes[kStoredNameRoom]);
}

// Puts the first two bytes of the name in slot p, in capitals, into the side
// arrays (0 for a byte the name does not have: nothing sorts below it).
void noteLeadBytes(NameTable& table, std::size_t p) {
  const StoredName& slot = table.names[p];
  table.firstBytes[p] = static_cast<std::uint8_t>(asciiUpper(static_cast<char>(slot.bytes[0])));
  table.secondBytes[p] = static_cast<std::uint8_t>(asciiUpper(static_cast<char>(slot.bytes[1])));
}

// Gives position p the text: into its slot, and its first two bytes in
// capitals into the side arrays. The names may then be out of order.
void storeText(NameTable& table, std::size_t p, std::string_view text) {
  table.namesInOrder = false;
  StoredName& slot = table.names[p];
  const std::size_t length = std::min(text.size(), kStoredNameRoom);
  std::memset(slot.bytes, 0, sizeof slot.bytes);
  std::memcpy(slot.bytes, text.data(), length);
  slot.bytes[kStoredNameRoom] = static_cast<std::uint8_t>(length);
  noteLeadBytes(table, p);
}

}  // namespace

void memoryPrepare(NameTable& table) {
  std::size_t n = static_cast<std::size_t>(table.size) + 1;
  table.names.assign(n, StoredName{});
  table.firstBytes.assign(n, 0);
  table.secondBytes.assign(n, 0);
  table.oldNumbers.assign(n, 0);
  table.leftLinks.assign(n, 0);
  table.rightLinks.assign(n, 0);
}

void memoryStoreLoaded(NameTable& table, std::int16_t k, const std::uint8_t* field) {
  // Capitalised straight into its slot, NUL bytes after it.
  StoredName& slot = table.names[static_cast<std::size_t>(k)];
  const std::size_t length = capitalizeNameField(field, nameLengthOfField(field), slot.bytes);
  slot.bytes[kStoredNameRoom] = static_cast<std::uint8_t>(length);
  noteLeadBytes(table, static_cast<std::size_t>(k));
  table.oldNumbers[k] = k;
  table.namesInOrder = false;
}

void memoryAlphabetize(NameTable& table) {
  // Sorted once more with no text given since, the names stand in order:
  // the Shell sort makes no exchange on keys in order.
  if (table.namesInOrder) return;
  const int n = table.size;
  // The slot past the name is NUL bytes, its last byte the length: the keys
  // are read from the slots as they lie.
  std::vector<std::int32_t> from =
      ranksOfFirst23(table.names.data()->bytes, sizeof(StoredName), static_cast<std::size_t>(n));
  shellSortEntries(from, n);
  table.namesInOrder = true;
  // Position p takes the entry that stood at from[p]: each cycle of `from`
  // is followed once, with its first entry held aside, and every position
  // done is marked as its own. In place: gathering into new arrays reads
  // the entries independently of each other, but the pages of new arrays
  // that a run touches for the first time cost it more than that saves.
  for (int start = 1; start <= n; ++start) {
    if (from[start] == start) continue;
    const StoredName name = table.names[start];
    const std::uint8_t first = table.firstBytes[start];
    const std::uint8_t second = table.secondBytes[start];
    const std::int16_t number = table.oldNumbers[start];
    const std::int32_t count = table.counts[start];
    int p = start;
    while (from[p] != start) {
      const int next = from[p];
      table.names[p] = table.names[next];
      table.firstBytes[p] = table.firstBytes[next];
      table.secondBytes[p] = table.secondBytes[next];
      table.oldNumbers[p] = table.oldNumbers[next];
      table.counts[p] = table.counts[next];
      from[p] = p;
      p = next;
    }
    table.names[p] = name;
    table.firstBytes[p] = first;
    table.secondBytes[p] = second;
    table.oldNumbers[p] = number;
    table.counts[p] = count;
    from[p] = p;
  }
}

NameEntry memoryFetch(NameTable& table, std::int16_t p) {
  return NameEntry{std::string(textOf(table.names[p])), table.oldNumbers[p], table.counts[p],
                   table.leftLinks[p], table.rightLinks[p]};
}

EntryView memoryView(NameTable& table, std::int16_t p) {
  return EntryView{textOf(table.names[p]), table.oldNumbers[p], table.counts[p], table.leftLinks[p],
                   table.rightLinks[p]};
}

std::string_view memoryNameAt(NameTable& table, std::int16_t p) {
  return textOf(table.names[p]);
}

const std::uint8_t* memorySlotAt(const NameTable& table, std::int16_t p) {
  return table.names[static_cast<std::size_t>(p)].bytes;
}

void memoryRename(NameTable& table, std::int16_t p, std::string_view text) {
  storeText(table, static_cast<std::size_t>(p), text);
}

void memoryStoreLinks(NameTable& table, std::int16_t p, std::int16_t leftLink,
                      std::int16_t rightLink) {
  table.leftLinks[p] = leftLink;
  table.rightLinks[p] = rightLink;
}

void memoryStoreEntry(NameTable& table, std::int16_t p, const NameEntry& entry) {
  storeText(table, static_cast<std::size_t>(p), entry.name);
  table.oldNumbers[p] = entry.number;
  table.counts[p] = entry.count;
  memoryStoreLinks(table, p, entry.leftLink, entry.rightLink);
}
