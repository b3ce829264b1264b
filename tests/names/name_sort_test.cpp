// The ranks of sort keys and the rank-based Shell sort against the Shell sort
// done on the string keys themselves, on many inputs full of equal keys.
#include "names/name_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "names/name_order.h"
#include "tests/names/sort_model.h"

namespace {

int signOf(int value) {
  return (value > 0) - (value < 0);
}

TEST(RanksOfTest, EqualKeysShareARankAndRanksFollowTheByteOrder) {
  // Element 0 is unused.
  std::vector<std::string> keys = {"unused", "B", "A", "B", "\x80", "AB", "A", ""};
  std::vector<std::int32_t> ranks = ranksOf(keys);
  EXPECT_EQ(ranks, (std::vector<std::int32_t>{0, 4, 2, 4, 5, 3, 2, 1}));
}

TEST(RanksOfTest, NoKeys) {
  EXPECT_EQ(ranksOf(std::vector<std::string>{"unused"}).size(), 1u);
}

TEST(RanksOfTest, AgreesWithTheKeyOrderOnRandomKeys) {
  std::mt19937 random(7);
  for (int round = 0; round < 50; ++round) {
    int m = 1 + static_cast<int>(random() % 200);
    std::vector<std::string> keys(1);
    for (int k = 1; k <= m; ++k) {
      std::string key;
      int length = static_cast<int>(random() % 4);
      for (int i = 0; i < length; ++i)
        key.push_back(
            static_cast<char>("\x01"
                              "AB\x7F\x80\xFF"[random() % 6]));
      keys.push_back(key);
    }
    std::vector<std::int32_t> ranks = ranksOf(keys);
    ASSERT_EQ(ranks.size(), keys.size());
    for (int i = 1; i <= m; ++i)
      for (int j = 1; j <= m; ++j)
        ASSERT_EQ(signOf(ranks[i] - ranks[j]), signOf(keys[i].compare(keys[j])))
            << "keys " << i << " and " << j;
  }
}

// The ranks of sort keys (through the groups of equal keys; by a radix sort
// of their high words, then the rest; or, for keys nearly in order, a sort
// of the few out of place merged back) are the ranks of the upper-cased
// texts, on names that share their first eight bytes, differ only past them
// or only in case, and repeat often; tables already in order and tables of
// one name take their own ways. Keys read from name slots rank the same.
TEST(RanksOfTest, SortKeysRankAsTheirTexts) {
  const char* const stems[] = {"", "Smithson", "SMITHSONIAN", "smith", "Mac", "\x80\xFF", "Ab"};
  const char alphabet[] = "aAbB z\x01\x7F\x80\xFF";
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    std::mt19937 random(seed);
    for (int m : {1, 2, 3, 17, 256, 1000, 5000, 32767}) {
      std::vector<std::string> texts(1);
      for (int k = 1; k <= m; ++k) {
        std::string text = stems[random() % std::size(stems)];
        const std::size_t extra = random() % 4 == 0 ? 0 : random() % 10;
        for (std::size_t i = 0; i < extra && text.size() < 17; ++i)
          text.push_back(alphabet[random() % (sizeof alphabet - 1)]);
        texts.push_back(text);
      }
      // In random order; in order; in order but for a few texts changed (one in
      // a hundred, one in ten, one in five: the last more than the way of
      // nearly ordered keys takes).
      for (int changedIn : {0, 1, 100, 10, 5}) {
        if (changedIn != 0)
          std::sort(texts.begin() + 1, texts.end(), [](const std::string& a, const std::string& b) {
            return sortmodel::upperKey(a) < sortmodel::upperKey(b);
          });
        if (changedIn > 1)
          for (int k = 1; k <= m; ++k)
            if (random() % static_cast<unsigned>(changedIn) == 0)
              texts[k] = stems[random() % std::size(stems)];
        std::vector<SortKey> keys(1, SortKey{});
        std::vector<std::string> upper(1);
        for (int k = 1; k <= m; ++k) {
          keys.push_back(
              sortKeyOf(reinterpret_cast<const std::uint8_t*>(texts[k].data()), texts[k].size()));
          upper.push_back(sortmodel::upperKey(texts[k]));
        }
        const std::vector<std::int32_t> expected = ranksOf(upper);
        const auto where = testing::Message()
                           << "seed " << seed << ", m " << m << ", changed one in " << changedIn;
        ASSERT_EQ(ranksOf(keys), expected) << where;
        ASSERT_EQ(ranksOf(keys, RankWay::radix), expected) << where << ", radix";
        // The same names in slots of 24 bytes: NUL bytes past the name,
        // its length last, read where they lie.
        std::vector<std::uint8_t> slots(24 * (static_cast<std::size_t>(m) + 1), 0);
        for (int k = 1; k <= m; ++k) {
          std::memcpy(&slots[24 * static_cast<std::size_t>(k)], texts[k].data(), texts[k].size());
          slots[24 * static_cast<std::size_t>(k) + 23] = static_cast<std::uint8_t>(texts[k].size());
        }
        ASSERT_EQ(ranksOfFirst23(slots.data(), 24, static_cast<std::size_t>(m)), expected)
            << where << ", slots";
      }
    }
  }
}

// Sorts upper-cased `names` both ways and returns the two orders of entry
// numbers: first the system's, then the model's.
std::pair<std::vector<std::int32_t>, std::vector<std::int32_t>> bothOrders(
    const std::vector<std::string>& names) {
  int m = static_cast<int>(names.size());
  std::vector<std::string> keys(1);
  for (const std::string& name : names) keys.push_back(sortmodel::upperKey(name));
  std::vector<std::int32_t> ranks = ranksOf(keys);
  std::vector<std::int32_t> order(static_cast<std::size_t>(m) + 1);
  std::iota(order.begin(), order.end(), 0);
  shellSortByRank(ranks, order, m);
  EXPECT_TRUE(std::is_sorted(ranks.begin() + 1, ranks.end()));

  std::vector<std::string> modelKeys(1);
  for (const std::string& name : names) modelKeys.push_back(sortmodel::upperKey(name));
  std::vector<std::int32_t> modelOrder(static_cast<std::size_t>(m) + 1);
  std::iota(modelOrder.begin(), modelOrder.end(), 0);
  sortmodel::shellSort(modelKeys, modelOrder);
  return {order, modelOrder};
}

TEST(ShellSortByRankTest, MakesTheExchangesOfTheStringSort) {
  // Few distinct texts in many spellings: the order of equal keys is what the
  // exchanges leave, so every exchange has to be the same.
  const std::vector<std::string> texts = {"SMITH", "Smith", "smith", "Smith Jr", "Mac", "MacDonald",
                                          "MAC",   "",      "\x80x", "Zz",       "a",   "["};
  std::mt19937 random(12345);
  std::vector<int> sizes;
  for (int m = 0; m <= 40; ++m) sizes.push_back(m);
  for (int round = 0; round < 60; ++round) sizes.push_back(41 + static_cast<int>(random() % 3000));
  for (int m : sizes) {
    int distinct = 1 + static_cast<int>(random() % texts.size());
    std::vector<std::string> names;
    for (int k = 0; k < m; ++k) names.push_back(texts[random() % static_cast<unsigned>(distinct)]);
    auto [order, model] = bothOrders(names);
    ASSERT_EQ(order, model) << "m = " << m << ", " << distinct << " texts";
  }
}

TEST(ShellSortByRankTest, DescendingAndSortedInputs) {
  for (int m : {2, 3, 7, 64, 1000, 1001}) {
    std::vector<std::string> descending, sorted, allEqual;
    for (int k = 0; k < m; ++k) {
      descending.push_back(std::to_string(100000 - k));
      sorted.push_back(std::to_string(100000 + k));
      allEqual.push_back(k % 2 ? "SMITH" : "smith");
    }
    EXPECT_EQ(bothOrders(descending).first, bothOrders(descending).second) << m;
    std::vector<std::int32_t> identity(static_cast<std::size_t>(m) + 1);
    std::iota(identity.begin(), identity.end(), 0);
    EXPECT_EQ(bothOrders(sorted).first, identity) << "sorted input: nothing moves, m = " << m;
    EXPECT_EQ(bothOrders(allEqual).first, identity) << "equal keys never move, m = " << m;
  }
}

// The Shell sort as its procedure states it, on integer keys: for each gap,
// entry j = i - gap + 1 is exchanged with j + gap while its key is greater.
void literalShellSort(std::vector<std::int32_t>& keys, std::vector<std::int32_t>& items, int m) {
  for (int gap = m / 2; gap > 0; gap /= 2)
    for (int i = gap; i <= m - 1; ++i)
      for (int j = i - gap + 1; j >= 1 && keys[j] > keys[j + gap]; j -= gap) {
        std::swap(keys[j], keys[j + gap]);
        std::swap(items[j], items[j + gap]);
      }
}

// Ranks with many equal values, at sizes around the blocks of four and of
// sixteen and up to the largest table, give exactly the order of the literal
// procedure: ranks that fit in a half word (the sorts of many lanes) and
// ranks that do not; in random order, in order, reversed, in order but for
// one in fifty, and all equal; by four lanes and by the widest the
// processor has.
TEST(ShellSortByRankTest, FollowsTheLiteralProcedureOnRandomRanks) {
  enum class Layout { random, sorted, reversed, nearlySorted, allEqual };
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    std::mt19937 random(seed);
    for (int m : {1, 2, 4, 5, 7, 8, 9, 12, 15, 16, 17, 31, 33, 100, 1000, 4099, 32767}) {
      for (std::int32_t spread : {2, 7, m / 5 + 1, m, 0x7FFF, 1000000}) {
        for (Layout layout : {Layout::random, Layout::sorted, Layout::reversed,
                              Layout::nearlySorted, Layout::allEqual}) {
          if (layout != Layout::random && seed > 2) continue;
          std::vector<std::int32_t> ranks(static_cast<std::size_t>(m) + 1, 0);
          for (int k = 1; k <= m; ++k)
            ranks[k] = 1 + static_cast<std::int32_t>(random() % static_cast<unsigned>(spread));
          if (layout == Layout::sorted || layout == Layout::nearlySorted)
            std::sort(ranks.begin() + 1, ranks.end());
          if (layout == Layout::reversed) std::sort(ranks.begin() + 1, ranks.end(), std::greater());
          if (layout == Layout::nearlySorted)
            for (int k = 1; k <= m; ++k)
              if (random() % 50 == 0)
                ranks[k] = 1 + static_cast<std::int32_t>(random() % static_cast<unsigned>(spread));
          if (layout == Layout::allEqual) std::fill(ranks.begin() + 1, ranks.end(), spread);
          std::vector<std::int32_t> order(static_cast<std::size_t>(m) + 1);
          for (int k = 0; k <= m; ++k) order[k] = 7 * k + 3;  // entry numbers need not be positions
          std::vector<std::int32_t> modelRanks = ranks, modelOrder = order;
          literalShellSort(modelRanks, modelOrder, m);
          for (ShellLanes lanes : {ShellLanes::four, ShellLanes::widest}) {
            std::vector<std::int32_t> sortedRanks = ranks, sortedOrder = order;
            shellSortByRank(sortedRanks, sortedOrder, m, lanes);
            const auto where = testing::Message()
                               << "seed " << seed << ", m " << m << ", spread " << spread
                               << ", layout " << static_cast<int>(layout) << ", "
                               << (lanes == ShellLanes::four ? "four lanes" : "widest lanes");
            ASSERT_EQ(sortedOrder, modelOrder) << where;
            ASSERT_EQ(sortedRanks, modelRanks) << where;
          }
        }
      }
    }
  }
}

}  // namespace
