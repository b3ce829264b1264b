// Name comparison, ranks and the Shell sort; see name_order.h.
#include "names/name_order.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "platform/ascii.h"

namespace {

// 8 bytes as a big-endian word, with a-z put into capitals eight bytes at a
// time: a byte is a small letter when its low seven bits lie from 'a' to 'z'
// and its high bit is clear.
std::uint64_t foldedWord(const std::uint8_t* bytes) {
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

}  // namespace

SortKey sortKeyOf(const std::uint8_t* bytes, std::size_t length) {
  std::uint8_t padded[24] = {};
  // The work record's length is the common case: a copy of fixed size.
  if (length == 23)
    std::memcpy(padded, bytes, 23);
  else
    std::memcpy(padded, bytes, length < 24 ? length : 24);
  return SortKey{foldedWord(padded), foldedWord(padded + 8), foldedWord(padded + 16)};
}

std::uint64_t sortKeyHighOf(const std::uint8_t* bytes) {
  return foldedWord(bytes);
}

void shellSortByRank(std::vector<std::int32_t>& ranks, std::vector<std::int32_t>& order, int m) {
  for (int gap = m / 2; gap > 0; gap /= 2) {
    for (int i = gap; i <= m - 1; ++i) {
      for (int j = i - gap + 1; j >= 1 && ranks[j] > ranks[j + gap]; j -= gap) {
        std::swap(ranks[j], ranks[j + gap]);
        std::swap(order[j], order[j + gap]);
      }
    }
  }
}
