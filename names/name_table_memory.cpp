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
#include "names/walk_bounds.h"

namespace {

std::string_view textOf(const StoredName& slot) {
  return std::string_view(reinterpret_cast<const char*>(slot.bytes), slot.bytes[kStoredNameRoom]);
}

// Puts the first two bytes of the name in slot p, in capitals, into the side
// arrays (0 for a byte the name does not have: nothing sorts below it).
void noteLeadBytes(NameTable& table, std::size_t p) {
  const StoredName& slot = table.memory.names[p];
  table.firstBytes[p] = static_cast<std::uint8_t>(asciiUpper(static_cast<char>(slot.bytes[0])));
  table.secondBytes[p] = static_cast<std::uint8_t>(asciiUpper(static_cast<char>(slot.bytes[1])));
}

// Gives position p the text: into its slot, and its first two bytes in
// capitals into the side arrays. The names may then be out of order.
void storeText(NameTable& table, std::size_t p, std::string_view text) {
  table.memory.namesInOrder = false;
  StoredName& slot = table.memory.names[p];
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
  table.memory.names.assign(n, StoredName{});
  table.firstBytes.assign(n, 0);
  table.secondBytes.assign(n, 0);
  table.memory.oldNumbers.assign(n, 0);
  table.memory.leftLinks.assign(n, 0);
  table.memory.rightLinks.assign(n, 0);
}

bool memoryStoreLoaded(NameTable& table, std::int16_t k, const std::uint8_t* field) {
  // Capitalised straight into its slot, NUL bytes after it.
  StoredName& slot = table.memory.names[static_cast<std::size_t>(k)];
  const std::size_t length =
      capitalizeNameField(field, nameLengthOfField(field), slot.bytes, table.capitals);
  slot.bytes[kStoredNameRoom] = static_cast<std::uint8_t>(length);
  noteLeadBytes(table, static_cast<std::size_t>(k));
  table.memory.oldNumbers[k] = k;
  table.memory.namesInOrder = false;
  return std::memcmp(slot.bytes, field, length) != 0;
}

void memoryAlphabetize(NameTable& table) {
  // Sorted once more with no text given since, the names stand in order:
  // the Shell sort makes no exchange on keys in order.
  if (table.memory.namesInOrder) return;
  const int n = table.size;
  // The slot past the name is NUL bytes, its last byte the length: the keys
  // are read from the slots as they lie.
  std::vector<std::int32_t> from = ranksOfFirst23(table.memory.names.data()->bytes,
                                                  sizeof(StoredName), static_cast<std::size_t>(n));
  shellSortEntries(from, n);
  table.memory.namesInOrder = true;
  // Position p takes the entry that stood at from[p]. Each array is
  // gathered into a scratch array, whose reads do not wait on each other as
  // following the cycles of `from` does, and copied back in one sweep. The
  // scratch array takes the memory the ranking has just given back, so that
  // it touches no page for the first time.
  std::unique_ptr<StoredName[]> scratch(new StoredName[static_cast<std::size_t>(n) + 1]);
  gatherInOrder(table.memory.names, from, n, scratch.get());
  gatherInOrder(table.firstBytes, from, n, scratch.get());
  gatherInOrder(table.secondBytes, from, n, scratch.get());
  gatherInOrder(table.memory.oldNumbers, from, n, scratch.get());
  gatherInOrder(table.counts, from, n, scratch.get());
}

NameEntry memoryFetch(NameTable& table, std::int16_t p) {
  return NameEntry{std::string(textOf(table.memory.names[p])), table.memory.oldNumbers[p],
                   table.counts[p], table.memory.leftLinks[p], table.memory.rightLinks[p]};
}

EntryView memoryView(NameTable& table, std::int16_t p) {
  return EntryView{textOf(table.memory.names[p]), table.memory.oldNumbers[p], table.counts[p],
                   table.memory.leftLinks[p], table.memory.rightLinks[p]};
}

void memoryViewStretch(NameTable& table, std::int16_t from, std::int16_t count, EntryView* out) {
  const StoredName* names = table.memory.names.data() + from;
  const std::int16_t* numbers = table.memory.oldNumbers.data() + from;
  const std::int32_t* counts = table.counts.data() + from;
  const std::int16_t* lefts = table.memory.leftLinks.data() + from;
  const std::int16_t* rights = table.memory.rightLinks.data() + from;
  for (std::int16_t i = 0; i < count; ++i)
    out[i] = EntryView{textOf(names[i]), numbers[i], counts[i], lefts[i], rights[i]};
}

void memoryRename(NameTable& table, std::int16_t p, std::string_view text) {
  storeText(table, static_cast<std::size_t>(p), text);
  widenFirstWordBounds(table.leadKeyBounds, p,
                       table.memory.names[static_cast<std::size_t>(p)].bytes);
}

void memoryStoreLinks(NameTable& table, std::int16_t p, std::int16_t leftLink,
                      std::int16_t rightLink) {
  table.memory.leftLinks[p] = leftLink;
  table.memory.rightLinks[p] = rightLink;
}

void memoryStoreStretchLinks(NameTable& table, std::int16_t from, std::int16_t count,
                             const std::int16_t* left, const std::int16_t* right) {
  std::copy(left, left + count, table.memory.leftLinks.begin() + from);
  std::copy(right, right + count, table.memory.rightLinks.begin() + from);
}

namespace {

// The way of a walk that compares the text with the names in their slots,
// word by word.
struct SlotWay {
  static constexpr bool kWordBounds = true;
  void makeWordBounds(NameTable& table, std::int32_t block, bool) {
    makeFirstWordBounds(table.memory.names.data()->bytes, block, table.size, table.leadKeyBounds);
  }
  int compare(NameTable& table, const WalkText& t, std::int32_t j, bool, std::int16_t& number) {
    number = table.memory.oldNumbers[static_cast<std::size_t>(j)];
    return compareFoldedWithSlot(t.folded, table.memory.names[static_cast<std::size_t>(j)].bytes);
  }
};

}  // namespace

NameWalkStop memoryWalk(NameTable& table, WalkText& t, std::int16_t from, std::int16_t to) {
  // The side arrays of first bytes are kept from the start. A text of up to
  // 23 bytes is compared with the slots where they lie.
  static_assert(sizeof(StoredName) == 24);
  const bool inSlots = foldText(t.text, t.folded);
  prepareWalkBounds(table, inSlots);
  if (inSlots) {
    SlotWay way;
    return walkWithWay(table, t, from, to, way);
  }
  ViewWay way;
  return walkWithWay(table, t, from, to, way);
}

void memoryStoreEntry(NameTable& table, std::int16_t p, const NameEntry& entry) {
  storeText(table, static_cast<std::size_t>(p), entry.name);
  table.memory.oldNumbers[p] = entry.number;
  table.counts[p] = entry.count;
  memoryStoreLinks(table, p, entry.leftLink, entry.rightLink);
}
