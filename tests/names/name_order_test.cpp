// The order of names: compareNames on the cases that decide it (letter case,
// prefixes, the bytes between the capitals and the small letters, bytes above
// 127), the folded comparisons with slots and name fields, and the sort keys.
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
