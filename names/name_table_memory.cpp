// The NameTable of mender-mem: five parallel arrays in memory, sorted by one
// Shell sort whose key is the upper-cased name. Each name lies in a slot of
// its own (StoredName), and a side array holds each name's first byte in
// capitals, so that a walk passes most names without reaching their slots.
#include <algorithm>
#include <cstring>

#include "names/name_order.h"
#include "names/name_table_storage.h"

namespace {

std::string_view textOf(const StoredName& slot) {
  return std::string_view(reinterpret_cast<const char*>(slot.bytes), slot.bytes[kStoredNameRoom]);
}

// Gives position p the text: into its slot, and its first byte in capitals
// (0 for the empty name, which sorts before every text, as a 0 byte does)
// into the side array.
void storeText(NameTable& table, std::size_t p, std::string_view text) {
  StoredName& slot = table.names[p];
  const std::size_t length = std::min(text.size(), kStoredNameRoom);
  std::memset(slot.bytes, 0, sizeof slot.bytes);
  std::memcpy(slot.bytes, text.data(), length);
  slot.bytes[kStoredNameRoom] = static_cast<std::uint8_t>(length);
  table.firstBytes[p] =
      length == 0 ? 0 : static_cast<std::uint8_t>(asciiUpper(static_cast<char>(slot.bytes[0])));
}

}  // namespace

void memoryPrepare(NameTable& table) {
  std::size_t n = static_cast<std::size_t>(table.size) + 1;
  table.names.assign(n, StoredName{});
  table.firstBytes.assign(n, 0);
  table.oldNumbers.assign(n, 0);
  table.leftLinks.assign(n, 0);
  table.rightLinks.assign(n, 0);
}

void memoryStoreLoaded(NameTable& table, std::int16_t k, std::string_view name) {
  storeText(table, static_cast<std::size_t>(k), name);
  table.oldNumbers[k] = k;
}

void memoryAlphabetize(NameTable& table) {
  const int n = table.size;
  // The slot past the name is NUL bytes, its last byte the length: the key
  // is read from the slot as it lies.
  std::vector<SortKey> keys;
  keys.reserve(static_cast<std::size_t>(n) + 1);
  keys.push_back(SortKey{});
  for (int k = 1; k <= n; ++k) keys.push_back(sortKeyOfFirst23(table.names[k].bytes));
  std::vector<std::int32_t> ranks = ranksOf(keys);
  std::vector<std::int32_t> order(static_cast<std::size_t>(n) + 1);
  for (int k = 0; k <= n; ++k) order[k] = k;
  shellSortByRank(ranks, order, n);
  // Position k takes the entry that stood at order[k]: each cycle of the
  // order is followed once, with its first entry held aside, and every
  // position done is marked as its own.
  for (int start = 1; start <= n; ++start) {
    if (order[start] == start) continue;
    const StoredName name = table.names[start];
    const std::uint8_t first = table.firstBytes[start];
    const std::int16_t number = table.oldNumbers[start];
    const std::int32_t count = table.counts[start];
    int k = start;
    while (order[k] != start) {
      const int from = order[k];
      table.names[k] = table.names[from];
      table.firstBytes[k] = table.firstBytes[from];
      table.oldNumbers[k] = table.oldNumbers[from];
      table.counts[k] = table.counts[from];
      order[k] = k;
      k = from;
    }
    table.names[k] = name;
    table.firstBytes[k] = first;
    table.oldNumbers[k] = number;
    table.counts[k] = count;
    order[k] = k;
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
