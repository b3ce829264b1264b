// The ranks of sort keys and the Shell sort whose exchanges decide the order
// of names that compare equal.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "names/name_order.h"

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
