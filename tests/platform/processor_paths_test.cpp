// The processor-specific paths against their plain forms: the borrow compare
// of three-word numbers on the words where a borrow decides (equal high
// words, all ones, zero); the sixteen-lane Shell sort passes on words of
// ranks with many ties, at gaps on both sides of sixteen and table sizes
// around the lanes, where the plain pass is what every other processor does;
// and the CRC-32C instruction.
#include "platform/processor_paths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

TEST(ThreeWordsBelowTest, AgreesWithThePlainFormAndTheOrderOfNumbers) {
  const std::uint64_t edges[] = {
      0, 1, 2, 0x7FFFFFFFFFFFFFFFu, 0x8000000000000000u, 0xFFFFFFFFFFFFFFFEu, 0xFFFFFFFFFFFFFFFFu};
  for (std::uint64_t ah : edges)
    for (std::uint64_t am : edges)
      for (std::uint64_t al : {edges[0], edges[1], edges[6]})
        for (std::uint64_t bh : {ah, edges[0], edges[6]})
          for (std::uint64_t bm : edges)
            for (std::uint64_t bl : {edges[0], edges[1], edges[6]}) {
              const bool below = ah != bh ? ah < bh : am != bm ? am < bm : al < bl;
              ASSERT_EQ(threeWordsBelow(ah, am, al, bh, bm, bl), below)
                  << ah << ' ' << am << ' ' << al << " vs " << bh << ' ' << bm << ' ' << bl;
              ASSERT_EQ(threeWordsBelowPlain(ah, am, al, bh, bm, bl), below);
            }
  std::mt19937_64 random(3);
  for (int i = 0; i < 100000; ++i) {
    // Words drawn from few values, so that equal words are common.
    std::uint64_t w[6];
    for (auto& x : w) x = random() % 3 == 0 ? random() : random() % 4;
    ASSERT_EQ(threeWordsBelow(w[0], w[1], w[2], w[3], w[4], w[5]),
              threeWordsBelowPlain(w[0], w[1], w[2], w[3], w[4], w[5]));
  }
}

// Words at positions 1 to m of an array with 15 words of 0 before and room
// after, as the Shell sort keeps them: rank in the high half (0 to `ranks`
// - 1), position in the low half.
std::vector<std::int32_t> wordsOf(int m, int ranks, std::mt19937& random) {
  std::vector<std::int32_t> words(static_cast<std::size_t>(m) + 31, 0);
  for (int k = 1; k <= m; ++k)
    words[static_cast<std::size_t>(k) + 15] = static_cast<std::int32_t>(random() % ranks) << 16 | k;
  return words;
}

TEST(ShellPassTest, SixteenLanesGiveThePlainPass) {
  if (!hasSixteenLanes()) GTEST_SKIP() << "no sixteen lanes on this processor";
  std::mt19937 random(11);
  for (int m : {1, 2, 15, 16, 17, 31, 32, 33, 100, 1000, 4097}) {
    for (int ranks : {1, 3, 50, 30000}) {
      for (int gap : {1, 2, 3, 7, 8, 15, 16, 17, 40, 500}) {
        if (gap >= m) continue;
        const std::vector<std::int32_t> words = wordsOf(m, ranks, random);
        std::vector<std::int32_t> plain = words, chains = words, skipping = words;
        insertPassPlain(plain.data() + 15, m, gap);
        if (gap >= 8) {
          insertPassSixteenChains(chains.data() + 15, m, gap);
          ASSERT_EQ(chains, plain) << "chains m " << m << " ranks " << ranks << " gap " << gap;
        }
        insertPassSkippingUnmoved(skipping.data() + 15, m, gap);
        ASSERT_EQ(skipping, plain) << "skipping m " << m << " ranks " << ranks << " gap " << gap;
      }
    }
  }
}

// The plain pass is one insertion after another, each word going down its
// chain past the words of greater rank: after it every chain of the gap is
// in order of rank, and words of equal rank keep their order.
TEST(ShellPassTest, ThePlainPassOrdersEachChainStably) {
  std::mt19937 random(12);
  for (int gap : {1, 4, 9}) {
    const int m = 200;
    std::vector<std::int32_t> words = wordsOf(m, 5, random);
    insertPassPlain(words.data() + 15, m, gap);
    for (int k = 1 + gap; k <= m; ++k) {
      const std::int32_t below = words[static_cast<std::size_t>(k - gap) + 15];
      const std::int32_t here = words[static_cast<std::size_t>(k) + 15];
      ASSERT_LE(below >> 16, here >> 16) << "gap " << gap << " at " << k;
      if (below >> 16 == here >> 16) {
        ASSERT_LT(below & 0xFFFF, here & 0xFFFF);
      }
    }
  }
}

// The instruction's sums against the plain one bit at a time, at every
// length around its eight-byte steps and from any running value; the check
// value of CRC-32C for "123456789" pins the plain form itself.
TEST(Crc32cTest, TheInstructionGivesThePlainSum) {
  const std::uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(~crc32cPlain(~0u, check, sizeof check), 0xE3069283u);
  if (!hasCrcInstruction()) GTEST_SKIP() << "no CRC-32C instruction on this processor";
  std::mt19937 random(21);
  std::vector<std::uint8_t> bytes(100);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  for (std::size_t count = 0; count <= bytes.size(); ++count)
    for (std::uint32_t from : {0u, 0xFFFFFFFFu, 0x12345678u})
      ASSERT_EQ(crc32cByInstruction(from, bytes.data(), count),
                crc32cPlain(from, bytes.data(), count))
          << count << " bytes from " << from;
}

}  // namespace
