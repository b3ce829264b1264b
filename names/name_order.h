// The order of names: byte strings compared after a-z are put into capitals,
// bytes unsigned, a prefix before its extensions; the same comparison for
// texts held as words of folded bytes, and the sort keys made of them.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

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
