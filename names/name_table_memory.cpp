// The NameTable of mender-mem: five parallel arrays in memory, sorted by one
// Shell sort whose key is the upper-cased name. Each name lies in a slot of
// its own (StoredName), and side arrays hold each name's first two bytes in
// capitals, so that a walk passes most names without reaching their slots.
#include <algorithm>
#include <cstring>
#include <memory>

#include "datafiles/name_record.h"
#include "names/capitalize.h"
#include "names/name_order.h"
#include "names/name_sort.h"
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

// Puts into position p of `items` (1 to n) the item that stood at from[p],
// through `scratch`, room for n + 1 items.
template <typename Item>
void gatherInOrder(std::vector<Item>& items, const std::vector<std::int32_t>& from, int n,
                   void* scratch) {
  Item* gathered = static_cast<Item*>(scratch);
  const Item* before = items.data();
  // The items are read all over the array: each is asked for some way
  // ahead, so that many are on their way at once.
  constexpr int kAhead = 32;
  int p = 1;
  for (; p + kAhead <= n; ++p) {
    __builtin_prefetch(before + from[p + kAhead]);
    gathered[p] = before[from[p]];
  }
  for (; p <= n; ++p) gathered[p] = before[from[p]];
  std::memcpy(items.data() + 1, gathered + 1, sizeof(Item) * static_cast<std::size_t>(n));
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
  // Position p takes the entry that stood at from[p]. Each array is
  // gathered into a scratch array, whose reads do not wait on each other as
  // following the cycles of `from` does, and copied back in one sweep. The
  // scratch array takes the memory the ranking has just given back, so that
  // it touches no page for the first time.
  std::unique_ptr<StoredName[]> scratch(new StoredName[static_cast<std::size_t>(n) + 1]);
  gatherInOrder(table.names, from, n, scratch.get());
  gatherInOrder(table.firstBytes, from, n, scratch.get());
  gatherInOrder(table.secondBytes, from, n, scratch.get());
  gatherInOrder(table.oldNumbers, from, n, scratch.get());
  gatherInOrder(table.counts, from, n, scratch.get());
}

NameEntry memoryFetch(NameTable& table, std::int16_t p) {
  return NameEntry{std::string(textOf(table.names[p])), table.oldNumbers[p], table.counts[p],
                   table.leftLinks[p], table.rightLinks[p]};
}

EntryView memoryView(NameTable& table, std::int16_t p) {
  return EntryView{textOf(table.names[p]), table.oldNumbers[p], table.counts[p], table.leftLinks[p],
                   table.rightLinks[p]};
}

void memoryViewStretch(NameTable& table, std::int16_t from, std::int16_t count, EntryView* out) {
  const StoredName* names = table.names.data() + from;
  const std::int16_t* numbers = table.oldNumbers.data() + from;
  const std::int32_t* counts = table.counts.data() + from;
  const std::int16_t* lefts = table.leftLinks.data() + from;
  const std::int16_t* rights = table.rightLinks.data() + from;
  for (std::int16_t i = 0; i < count; ++i)
    out[i] = EntryView{textOf(names[i]), numbers[i], counts[i], lefts[i], rights[i]};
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
