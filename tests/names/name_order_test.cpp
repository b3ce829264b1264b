// The order of names: compareNames on the cases that decide it (letter case,
// prefixes, the bytes between the capitals and the small letters, bytes above
// 127), ranksOf, and the rank-based Shell sort against the Shell sort done on
// the string keys themselves, on many inputs full of equal keys.
#include "names/name_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/names/sort_model.h"

namespace {

struct CompareCase {
  const char* a;
  const char* b;
  int sign;  // of compareNames(a, b)
  const char* why;
};

void PrintTo(const CompareCase& c, std::ostream* out) {
  *out << '"' << c.a << "\" vs \"" << c.b << "\" (" << c.why << ')';
}

int signOf(int value) {
  return (value > 0) - (value < 0);
}

class CompareNamesTest : public testing::TestWithParam<CompareCase> {};

TEST_P(CompareNamesTest, OrdersBothWays) {
  const CompareCase& c = GetParam();
  EXPECT_EQ(signOf(compareNames(c.a, c.b)), c.sign) << c.why;
  EXPECT_EQ(signOf(compareNames(c.b, c.a)), -c.sign) << c.why << " (reversed)";
}

const CompareCase kCompareCases[] = {
    {"SMITH", "smith", 0, "case ignored"},
    {"Smith", "sMiTh", 0, "case ignored, mixed"},
    {"", "", 0, "two empty names"},
    {"Smith", "Smith Jr", -1, "a prefix before its extensions"},
    {"Mac", "MacDonald", -1, "a prefix before its extensions"},
    {"mac", "MACDONALD", -1, "prefix, cases differing"},
    {"", "A", -1, "the empty name first"},
    {"Smith Jr", "Smithe", -1, "blank below the letters"},
    {"a", "[", -1, "a is compared as A, below ["},
    {"z", "_", -1, "z is compared as Z, below _"},
    {"A", "`", -1, "` is not a letter and stays above the capitals"},
    {"Zz", "{", -1, "{ is not a letter"},
    {"Zzzz", "\x80", -1, "bytes above 127 after the ASCII letters"},
    {"z", "\xE1", -1, "bytes above 127 are not put into capitals; unsigned"},
    {"\x80", "\x81", -1, "bytes above 127 by byte value"},
    {"\xE1", "\xC1", 1, "no case mapping above 127"},
    {"Ab\xFF", "Ab\x7F", 1, "unsigned at a later position"},
    {"abc", "ABD", -1, "first difference decides"},
    {"b", "Aaaaa", 1, "first byte before length"},
};

INSTANTIATE_TEST_SUITE_P(Cases, CompareNamesTest, testing::ValuesIn(kCompareCases));

// A name in a slot as the memory storage keeps it: its bytes, NUL bytes
// after them, its length in the last byte.
std::vector<std::uint8_t> slotOf(const std::string& name) {
  std::vector<std::uint8_t> slot(24, 0);
  std::memcpy(slot.data(), name.data(), name.size());
  slot[23] = static_cast<std::uint8_t>(name.size());
  return slot;
}

// The table's cases, then random texts of 0 to `longest` bytes over letters
// of both cases, the bytes around them, NUL bytes and bytes above 127, often
// one a prefix of the other or equal but for case.
std::vector<std::pair<std::string, std::string>> comparePairs(std::size_t longest) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const CompareCase& c : kCompareCases) pairs.emplace_back(c.a, c.b);
  pairs.emplace_back(std::string("AB\0", 3), "AB");
  pairs.emplace_back("AB", std::string("AB\0", 3));
  for (std::size_t length : {longest, std::size_t{7}, std::size_t{8}, std::size_t{15}}) {
    if (length > longest) continue;
    pairs.emplace_back(std::string(length, 'z'), std::string(length, 'Z'));
    pairs.emplace_back(std::string(length, 'z'), std::string(length - 1, 'Z'));
    pairs.emplace_back(std::string(length - 1, 'z'), std::string(length, 'Z'));
  }
  static const char kBytes[] = {'a', 'A', 'z', 'Z', '`', '@', '{', '[', '\0', '\x9A', '\xFF', ' '};
  const auto room = static_cast<std::uint32_t>(longest + 1);
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    std::mt19937 random(seed);
    for (int k = 0; k < 500; ++k) {
      std::string a, b;
      const int length = static_cast<int>(random() % room);
      for (int i = 0; i < length; ++i) a += kBytes[random() % sizeof kBytes];
      switch (random() % 3) {
        case 0:  // a prefix of `a`, or `a` extended
          b = a.substr(0, random() % (a.size() + 1));
          while (b.size() < longest && random() % 2) b += kBytes[random() % sizeof kBytes];
          break;
        case 1:  // `a` in other letter case here and there
          b = a;
          for (char& c : b)
            if (random() % 2 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) c ^= 0x20;
          break;
        default:
          for (int i = static_cast<int>(random() % room); i > 0; --i)
            b += kBytes[random() % sizeof kBytes];
      }
      pairs.emplace_back(a, b);
    }
  }
  return pairs;
}

TEST(FoldedCompareTest, ComparesWithASlotAsCompareNamesDoes) {
  for (const auto& [text, name] : comparePairs(23)) {
    FoldedText folded;
    ASSERT_TRUE(foldText(text, folded));
    EXPECT_EQ(compareFoldedWithSlot(folded, slotOf(name).data()), compareNames(text, name))
        << '"' << text << "\" vs \"" << name << '"';
  }
  FoldedText folded;
  EXPECT_FALSE(foldText(std::string(24, 'a'), folded)) << "a text longer than a slot's room";
}

// A name's 17-byte field as a work record holds it, in a record of 23 bytes
// whose last six are anything: the name's bytes, NUL bytes after them. The
// name the field holds ends at its first NUL, whatever follows.
TEST(FoldedCompareTest, ComparesWithANameFieldAsCompareNamesDoes) {
  std::mt19937 random(7);
  int compared = 0;
  for (const auto& [text, stored] : comparePairs(17)) {
    if (!fitsNameField(text)) {
      EXPECT_NE(text.find('\0'), std::string::npos) << "a text of at most 17 bytes fits";
      continue;
    }
    std::uint8_t record[23];
    std::memset(record, 0, 17);
    std::memcpy(record, stored.data(), stored.size());
    for (int i = 17; i < 23; ++i) record[i] = static_cast<std::uint8_t>(random());
    const std::string name = stored.substr(0, stored.find('\0'));
    FoldedText folded;
    ASSERT_TRUE(foldText(text, folded));
    EXPECT_EQ(compareFoldedWithField(folded, record), compareNames(text, name))
        << '"' << text << "\" vs \"" << name << '"';
    // The name's first word orders it as a bound of its first eight bytes.
    std::uint8_t first[8] = {};
    std::memcpy(first, name.data(), std::min<std::size_t>(name.size(), 8));
    EXPECT_EQ(nameWordOfField(record), foldedWordOf(first)) << '"' << name << '"';
    ++compared;
  }
  EXPECT_GT(compared, 5000);
  EXPECT_FALSE(fitsNameField(std::string(18, 'a')));
  EXPECT_TRUE(fitsNameField(std::string(17, 'a')));
  EXPECT_FALSE(fitsNameField(std::string("A\0B", 3)));
}

TEST(SortKeyFoldingTest, ChangesOnlySmallLetters) {
  // Every byte in every one of the 24 places of a key.
  for (int place = 0; place < 24; ++place) {
    for (int b = 0; b < 256; ++b) {
      std::uint8_t bytes[24] = {};
      bytes[place] = static_cast<std::uint8_t>(b);
      SortKey key = sortKeyOf(bytes, 24);
      std::uint64_t words[3] = {key.high, key.middle, key.low};
      unsigned expected =
          b >= 'a' && b <= 'z' ? static_cast<unsigned>(b - 32) : static_cast<unsigned>(b);
      std::uint64_t word = words[place / 8];
      EXPECT_EQ((word >> (8 * (7 - place % 8))) & 0xFF, expected)
          << "byte " << b << " at " << place;
      EXPECT_EQ(word & ~(std::uint64_t{0xFF} << (8 * (7 - place % 8))), 0u) << "byte " << b;
    }
  }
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

// The integer sort keys order names exactly as compareNames does.
TEST(SortKeyTest, OrdersNamesAsTheCaseIgnoringByteOrder) {
  std::vector<std::string> names = {"",
                                    "a",
                                    "A",
                                    "Smith",
                                    "SMITH",
                                    "Smith Jr",
                                    "Smith-Jones",
                                    "Smithe",
                                    "Mac",
                                    "MacDonald",
                                    "mac",
                                    "Z",
                                    "[x]",
                                    "_x",
                                    "`x",
                                    "{x}",
                                    "\x81"
                                    "ber",
                                    "\xFF",
                                    "abcdefghijklmnopq",
                                    "abcdefghijklmnopQ",
                                    "abcdefghijklmnop"};
  std::mt19937 random(5);
  const char alphabet[] = "aAbB z[{\x80\xFF";
  for (int i = 0; i < 300; ++i) {
    std::string name;
    for (int k = static_cast<int>(random() % 18); k > 0; --k) name += alphabet[random() % 10];
    names.push_back(name);
  }
  for (const std::string& a : names) {
    for (const std::string& b : names) {
      SortKey ka = sortKeyOf(reinterpret_cast<const std::uint8_t*>(a.data()), a.size());
      SortKey kb = sortKeyOf(reinterpret_cast<const std::uint8_t*>(b.data()), b.size());
      int byKey = ka < kb ? -1 : kb < ka ? 1 : 0;
      int byText = compareNames(a, b);
      ASSERT_EQ(byKey, byText < 0 ? -1 : byText > 0 ? 1 : 0) << '"' << a << "\" vs \"" << b << '"';
    }
  }
}

}  // namespace
