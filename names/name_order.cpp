// Name comparison, ranks and the Shell sort; see name_order.h.
#include "names/name_order.h"

#include <algorithm>
#include <numeric>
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

std::vector<std::int32_t> ranksOf(const std::vector<std::string>& keys) {
  std::size_t m = keys.empty() ? 0 : keys.size() - 1;
  std::vector<std::int32_t> byKey(m);
  std::iota(byKey.begin(), byKey.end(), 1);
  // std::string compares its chars as unsigned bytes (char_traits<char>).
  std::sort(byKey.begin(), byKey.end(),
            [&](std::int32_t a, std::int32_t b) { return keys[a] < keys[b]; });
  std::vector<std::int32_t> ranks(m + 1, 0);
  std::int32_t rank = 0;
  for (std::size_t k = 0; k < m; ++k) {
    if (k == 0 || keys[byKey[k - 1]] != keys[byKey[k]]) ++rank;
    ranks[byKey[k]] = rank;
  }
  return ranks;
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
