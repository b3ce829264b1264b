// Name comparison, ranks and the Shell sort; see name_order.h.
#include "names/name_order.h"

#include <algorithm>
#include <utility>

std::string upperCased(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

int compareNames(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

SortKey sortKeyOf(const std::uint8_t* bytes, std::size_t length) {
  std::uint8_t folded[24] = {};
  if (length > sizeof folded) length = sizeof folded;
  for (std::size_t i = 0; i < length; ++i) {
    std::uint8_t c = bytes[i];
    folded[i] = c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 32) : c;
  }
  std::uint64_t words[3];
  for (int w = 0; w < 3; ++w) {
    std::uint64_t word = 0;
    for (int b = 0; b < 8; ++b) word = (word << 8) | folded[w * 8 + b];
    words[w] = word;
  }
  return SortKey{words[0], words[1], words[2]};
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
