// The order of names: byte strings compared after a-z are put into capitals,
// bytes unsigned, a prefix before its extensions; and the Shell sort whose
// exchanges decide the order of names that compare equal.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ascii.h"

// Below 0, 0 or above 0 as `a` sorts before, with or after `b`, case ignored.
// Inline: the scans of the review compare a text with every name they pass.
inline int compareNames(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(asciiUpper(a[i]));
    const auto y = static_cast<unsigned char>(asciiUpper(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// A name's lead key: its first two bytes in capitals as one number, the
// first the high byte (0 for a byte the name does not have). Two names whose
// lead keys differ compare as their keys do.
constexpr std::uint16_t leadKeyOf(std::uint8_t first, std::uint8_t second) {
  return static_cast<std::uint16_t>(first << 8 | second);
}

// The positions in blocks of kLeadKeyBlock (block b holds positions from
// b * kLeadKeyBlock on), and for each block a lowest and a highest lead key:
// no name of the block has a key outside them (they may be wider than the
// keys the block holds).
constexpr std::int32_t kLeadKeyBlock = 64;
struct LeadKeyBounds {
  std::vector<std::uint16_t> lowest;
  std::vector<std::uint16_t> highest;
  // For names held in slots (FoldedText), the same of their first eight
  // bytes in capitals as a big-endian word; empty otherwise.
  std::vector<std::uint64_t> lowestWords;
  std::vector<std::uint64_t> highestWords;
};

// The exact bounds of the blocks of positions 0 to `last`, from their first
// and second bytes in capitals.
void makeLeadKeyBounds(const std::uint8_t* firsts, const std::uint8_t* seconds, std::int32_t last,
                       LeadKeyBounds& bounds);

// The bounds of the block of `position` taken wide enough for the lead key
// of these two bytes (a name given there); nothing for a position past the
// blocks.
void widenLeadKeyBounds(LeadKeyBounds& bounds, std::int32_t position, std::uint8_t first,
                        std::uint8_t second);

// Room for the word bounds of the blocks of positions 0 to `last`, each
// block's not yet made: its lowest above its highest.
void prepareFirstWordBounds(std::int32_t last, LeadKeyBounds& bounds);

// Whether the word bounds of `block` are made.
inline bool firstWordBoundsMade(const LeadKeyBounds& bounds, std::size_t block) {
  return bounds.lowestWords[block] <= bounds.highestWords[block];
}

// Makes the exact word bounds of `block` of positions 0 to `last`, from the
// names in their 24-byte slots (`slots` one after the other).
void makeFirstWordBounds(const std::uint8_t* slots, std::int32_t block, std::int32_t last,
                         LeadKeyBounds& bounds);

// The same of `block` from the `count` names of its positions from the
// first it holds (at least 1) on, in 17-byte fields at the start of records
// of `stride` bytes, each name's word as nameWordOfField reads it.
void makeFieldWordBounds(const std::uint8_t* records, std::size_t stride, std::int32_t count,
                         std::int32_t block, LeadKeyBounds& bounds);

// The word bounds of the block of `position`, when made, taken wide enough
// for the name in `slot`; nothing for a position past the blocks.
void widenFirstWordBounds(LeadKeyBounds& bounds, std::int32_t position, const std::uint8_t* slot);

// The same for a name whose first eight bytes in capitals are `word`.
void widenFirstWordBoundsByWord(LeadKeyBounds& bounds, std::int32_t position, std::uint64_t word);

// The first position j of a walk from `from` to `to` (forward: `to` >= `from`; backward: `to` <=
// `from`; both included) whose name the walk does not pass on its first two bytes alone, or 0 when
// it passes them all: forward the walk passes the names the text sorts after, backward those it
// sorts before. `firsts[j]` and `seconds[j]` are name j's first and second bytes in capitals, 0
// for a byte the name does not have; `textFirst` and `textSecond` the same of a text that is not
// empty. Where the two bytes of a name differ from the text's they decide the comparison, since 0
// sorts below every byte. `bounds` holds the blocks of every position walked: a block whose keys
// all sort below the text's (forward) or above it (backward) is passed whole; the others are looked
// at in the walk's order, sixteen names at a time.
std::int32_t firstUnpassedByLeadBytes(const std::uint8_t* firsts, const std::uint8_t* seconds,
                                      const LeadKeyBounds& bounds, std::int32_t from,
                                      std::int32_t to, std::uint8_t textFirst,
                                      std::uint8_t textSecond, bool forward);

// A sort key of up to 24 bytes: the bytes with a-z put into capitals, filled
// with NUL bytes, held as three big-endian words so that comparing keys is
// comparing integers. A name holds no NUL byte, so the filling puts a name
// before its extensions, as the byte order of the texts does.
struct SortKey {
  std::uint64_t high, middle, low;
  friend bool operator<(const SortKey& a, const SortKey& b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.middle != b.middle) return a.middle < b.middle;
    return a.low < b.low;
  }
};

// 8 bytes as a big-endian word, with a-z put into capitals eight bytes at a
// time: a byte is a small letter when its low seven bits lie from 'a' to 'z'
// and its high bit is clear. Inline: every key of every sort is made of it.
inline std::uint64_t foldedWordOf(const std::uint8_t* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, 8);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  const std::uint64_t low7 = word & (0x7F * kOnes);
  const std::uint64_t atLeastA = low7 + (0x80 - 'a') * kOnes;
  const std::uint64_t beyondZ = low7 + (0x80 - 'z' - 1) * kOnes;
  const std::uint64_t small = atLeastA & ~beyondZ & ~word & (0x80 * kOnes);
  return word - (small >> 2);  // 0x20 off each small letter's byte
}

// A text of at most 23 bytes, ready to be compared with the names in the
// slots of the memory storage: its bytes with a-z put into capitals, filled
// with NUL bytes to 24, as three big-endian words, and its length.
struct FoldedText {
  std::uint64_t words[3];
  std::size_t length;
};
constexpr std::size_t kFoldedTextRoom = 23;

// Whether `text` can be held as a FoldedText, and if so, it held there.
bool foldText(std::string_view text, FoldedText& folded);

// compareNames(text, name) for the name in a 24-byte slot: its bytes, NUL
// bytes after them up to byte 22, and its length in byte 23. Where the
// filled bytes first differ, a byte beyond one text's end is a NUL byte
// against a byte of the other that is not: the shorter sorts first, as it
// does when all are equal and the lengths are not. Inline: the walks
// compare a text with the names they pass.
inline int compareFoldedWithSlot(const FoldedText& text, const std::uint8_t* slot) {
  for (int w = 0; w < 3; ++w) {
    std::uint64_t word = foldedWordOf(slot + 8 * w);
    if (w == 2) word &= ~std::uint64_t{0xFF};  // the length, after byte 22
    if (word != text.words[w]) return word > text.words[w] ? -1 : 1;
  }
  const std::size_t length = slot[23];
  if (length == text.length) return 0;
  return text.length < length ? -1 : 1;
}

// The first eight bytes of a name field filled with NUL bytes after its
// name, in capitals as a big-endian word, the bytes from the first NUL on
// taken as 0: the name ends at its first NUL, whatever lies after it.
inline std::uint64_t nameWordOfField(const std::uint8_t* field) {
  const std::uint64_t word = foldedWordOf(field);
  // A byte's top bit is set in `nul` when the byte is 0 (no carries between
  // bytes); the highest such byte is the first NUL.
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
  const std::uint64_t nul = ~(((word & kLow7) + kLow7) | word) & ~kLow7;
  if (nul == 0) return word;
  const std::uint64_t first = std::uint64_t{1} << (63 - std::countl_zero(nul));
  return word & ~((first << 1) - 1);
}

// Whether `text` can be compared with the names of 17-byte fields by
// compareFoldedWithField: it has at most 17 bytes and no NUL.
inline bool fitsNameField(std::string_view text) {
  return text.size() <= 17 && text.find('\0') == std::string_view::npos;
}

// compareNames(text, name) for the name in a 17-byte field filled with NUL
// bytes after it, which ends at its first NUL; `text` is a FoldedText of a
// text that fitsNameField. Both filled with NUL bytes, the shorter sorts
// first where they first differ, and they are equal only when both are.
// Inline: the walks compare a text with the names they pass.
inline int compareFoldedWithField(const FoldedText& text, const std::uint8_t* field) {
  std::uint64_t word = nameWordOfField(field);
  if (word != text.words[0]) return word > text.words[0] ? -1 : 1;
  // A name that ended in these bytes ends the text too, equal as it is.
  if ((word & 0xFF) == 0) return text.words[1] == 0 && text.words[2] == 0 ? 0 : 1;
  word = nameWordOfField(field + 8);
  if (word != text.words[1]) return word > text.words[1] ? -1 : 1;
  if ((word & 0xFF) == 0) return text.words[2] == 0 ? 0 : 1;
  word = static_cast<std::uint64_t>(
             static_cast<std::uint8_t>(asciiUpper(static_cast<char>(field[16]))))
         << 56;
  if (word != text.words[2]) return word > text.words[2] ? -1 : 1;
  return 0;
}

// The key of `length` (at most 24) bytes.
inline SortKey sortKeyOf(const std::uint8_t* bytes, std::size_t length) {
  std::uint8_t padded[24] = {};
  // The work record's length is the common case: a copy of fixed size.
  if (length == 23)
    std::memcpy(padded, bytes, 23);
  else
    std::memcpy(padded, bytes, length < 24 ? length : 24);
  return SortKey{foldedWordOf(padded), foldedWordOf(padded + 8), foldedWordOf(padded + 16)};
}

// The key of the 23 bytes before a 24th that does not belong to them (it is
// taken as 0), read where they lie without a copy.
inline SortKey sortKeyOfFirst23(const std::uint8_t* bytes) {
  return SortKey{foldedWordOf(bytes), foldedWordOf(bytes + 8),
                 foldedWordOf(bytes + 16) & ~std::uint64_t{0xFF}};
}

// The rank of each key among the distinct keys (equal keys, equal ranks), for
// keys[1..m] compared by their operator< (unsigned bytes for std::string and
// std::array<std::uint8_t, N>); element 0 is unused.
// Ranks keys[1..m] into `ranks` as they come when they are already in order
// (a table sorted once more); false, with nothing ranked, otherwise.
template <typename Key>
bool ranksOfKeysInOrder(const std::vector<Key>& keys, std::size_t m,
                        std::vector<std::int32_t>& ranks) {
  std::size_t inOrder = 1;
  while (inOrder < m && !(keys[inOrder + 1] < keys[inOrder])) ++inOrder;
  if (inOrder < m) return false;
  std::int32_t rank = 0;
  for (std::size_t k = 1; k <= m; ++k) {
    if (k == 1 || keys[k - 1] < keys[k]) ++rank;
    ranks[k] = rank;
  }
  return true;
}

template <typename Key>
std::vector<std::int32_t> ranksOf(const std::vector<Key>& keys) {
  std::size_t m = keys.empty() ? 0 : keys.size() - 1;
  std::vector<std::int32_t> ranks(m + 1, 0);
  if (ranksOfKeysInOrder(keys, m, ranks)) return ranks;
  // Sorting the keys with their entry numbers side by side keeps the sort in
  // one contiguous array.
  std::vector<std::pair<Key, std::int32_t>> byKey(m);
  for (std::size_t k = 0; k < m; ++k) byKey[k] = {keys[k + 1], static_cast<std::int32_t>(k + 1)};
  std::sort(byKey.begin(), byKey.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::int32_t rank = 0;
  for (std::size_t k = 0; k < m; ++k) {
    if (k == 0 || byKey[k - 1].first < byKey[k].first) ++rank;
    ranks[static_cast<std::size_t>(byKey[k].second)] = rank;
  }
  return ranks;
}

// The same for sort keys: what both alphabetizings rank. The way is for the
// tests that hold each way against the order of the texts: the one that
// fits the keys (in order already, nearly in order, or through their groups
// of equal keys), or the radix sort of every key, which the others fall back
// on.
enum class RankWay { fitting, radix };
std::vector<std::int32_t> ranksOf(const std::vector<SortKey>& keys, RankWay way = RankWay::fitting);

// The same for the keys of names in slots of `stride` bytes from `slots`,
// name k's key (1 to m) read from its first 23 bytes as sortKeyOfFirst23
// reads them, without an array of keys.
std::vector<std::int32_t> ranksOfFirst23(const std::uint8_t* slots, std::size_t stride,
                                         std::size_t m);

// The Shell sort over entries 1 to m: gaps m/2, m/4, ... 1; for each i from
// gap to m-1, entries j = i-gap+1, j-gap, ... are exchanged with j+gap while
// the rank of j is greater. `order` is moved along with `ranks`, so that
// order[k] afterwards tells which entry ended at position k. Both arrays are
// indexed from 1.
void shellSortByRank(std::vector<std::int32_t>& ranks, std::vector<std::int32_t>& order, int m);

// The same sort of entries 1 to m that stand in order (order[k] = k): leaves
// in ranks[k] the entry that ends at position k.
void shellSortEntries(std::vector<std::int32_t>& ranks, int m);

// Which lanes the Shell sort takes, for the tests that hold each way against
// the procedure: four everywhere, or the widest the processor has (sixteen
// where it has 512-bit registers, four otherwise). Both give the same order.
enum class ShellLanes { four, widest };
void shellSortByRank(std::vector<std::int32_t>& ranks, std::vector<std::int32_t>& order, int m,
                     ShellLanes lanes);
