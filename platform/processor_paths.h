// The paths that use what some processors have beyond the plain instruction
// set: the borrow chain of x86-64, which compares numbers of three 64-bit
// words without a jump on each word; the 512-bit registers of AVX-512, which
// take sixteen insertions of a Shell sort pass at once; and the CRC-32C
// instruction of SSE 4.2, which sums eight bytes a step. Each has a plain
// form giving the same result; every other processor takes it, and the tests
// hold the fast forms against it.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// Whether the number of three words aHigh:aMiddle:aLow is below
// bHigh:bMiddle:bLow, each word unsigned, without a jump on each word.
inline bool threeWordsBelowPlain(std::uint64_t aHigh, std::uint64_t aMiddle, std::uint64_t aLow,
                                 std::uint64_t bHigh, std::uint64_t bMiddle, std::uint64_t bLow) {
  const bool low = aLow < bLow;
  const bool middle = (aMiddle < bMiddle) | ((aMiddle == bMiddle) & low);
  return (aHigh < bHigh) | ((aHigh == bHigh) & middle);
}

// The same, from the borrow of a - b where the processor has a borrow chain.
inline bool threeWordsBelow(std::uint64_t aHigh, std::uint64_t aMiddle, std::uint64_t aLow,
                            std::uint64_t bHigh, std::uint64_t bMiddle, std::uint64_t bLow) {
#if defined(__x86_64__)
  unsigned long long difference;
  unsigned char borrow = _subborrow_u64(0, aLow, bLow, &difference);
  borrow = _subborrow_u64(borrow, aMiddle, bMiddle, &difference);
  return _subborrow_u64(borrow, aHigh, bHigh, &difference) != 0;
#else
  return threeWordsBelowPlain(aHigh, aMiddle, aLow, bHigh, bMiddle, bLow);
#endif
}

// Whether this processor has the sixteen 32-bit lanes of AVX-512.
bool hasSixteenLanes();

// The insertions of one Shell sort pass at `gap` over the words at
// positions 1 to m, in order of position: the word at each position k from
// gap + 1 on goes down its chain (k - gap, k - 2 * gap, ... down to 1) past
// every word greater than itself with its low 16 bits set (a word holds a
// rank in its high half and a position in its low half, so such words are
// those of greater rank). The 15 words before position 1 and after
// position m must be room of the array; those before hold 0.
//
// insertPassSixteenChains takes sixteen chains at a time (gap at least 16,
// or fewer lanes when the gap is smaller) and insertPassSkippingUnmoved one
// insertion at a time but passes sixteen words at once that would not move;
// both need hasSixteenLanes(). insertPassPlain is the plain form of both.
void insertPassSixteenChains(std::int32_t* words, int m, int gap);
void insertPassSkippingUnmoved(std::int32_t* words, int m, int gap);
void insertPassPlain(std::int32_t* words, int m, int gap);

// Whether this processor has the CRC-32C instruction.
bool hasCrcInstruction();

// The running CRC-32C (reflected, polynomial 0x82F63B78, the value not
// inverted) of `count` bytes from `crc` on: by the instruction where
// hasCrcInstruction(), one bit at a time otherwise (crc32cPlain).
std::uint32_t crc32cByInstruction(std::uint32_t crc, const std::uint8_t* bytes, std::size_t count);
std::uint32_t crc32cPlain(std::uint32_t crc, const std::uint8_t* bytes, std::size_t count);
