// The Shell sort passes in the 512-bit registers of AVX-512 and their plain
// form; see processor_paths.h.
#include "platform/processor_paths.h"

#include <bit>
#include <cstring>

namespace {

// One insertion: the word at position k goes down its chain of `gap` while
// the word below is greater than `limit`, its own with the position bits set.
void insertDown(std::int32_t* words, int k, int gap, std::int32_t moving, std::int32_t limit) {
  for (; k - gap >= 1 && words[k - gap] > limit; k -= gap) words[k] = words[k - gap];
  words[k] = moving;
}

}  // namespace

void insertPassPlain(std::int32_t* words, int m, int gap) {
  for (int k = gap + 1; k <= m; ++k) insertDown(words, k, gap, words[k], words[k] | 0xFFFF);
}

std::uint32_t crc32cPlain(std::uint32_t crc, const std::uint8_t* bytes, std::size_t count) {
  for (; count > 0; --count, ++bytes) {
    crc ^= *bytes;
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0x82F63B78u ^ (crc >> 1) : crc >> 1;
  }
  return crc;
}

#if defined(__x86_64__)
// The entries i+1 to i+lanes lie on different chains when there are no more
// lanes than the gap. Lanes past the table are neither read nor written; the
// words there are room of the array all the same.
__attribute__((target("avx512f"))) void insertPassSixteenChains(std::int32_t* words, int m,
                                                                int gap) {
  const int lanes = gap < 16 ? gap : 16;
  const __m512i positionBits = _mm512_set1_epi32(0xFFFF);
  for (int i = gap; i <= m - 1; i += lanes) {
    const int count = m - i < lanes ? m - i : lanes;
    const auto all = static_cast<__mmask16>((1u << count) - 1);
    const __m512i moving = _mm512_maskz_loadu_epi32(all, words + i + 1);
    const __m512i limit = _mm512_or_si512(moving, positionBits);
    __mmask16 going = all;  // every lane still going down
    int base = i + 1;
    for (;;) {
      const __m512i below = _mm512_maskz_loadu_epi32(going, words + base - gap);
      const __mmask16 down = _mm512_mask_cmpgt_epi32_mask(going, below, limit);
      // A lane going down takes the word below; one that stops, its own.
      _mm512_mask_storeu_epi32(words + base, going, _mm512_mask_blend_epi32(down, moving, below));
      going = down;
      if (going == 0) break;
      base -= gap;
      // Lanes whose word below lies before position 1 read the words of 0
      // there and stop; when every lane's does, they stop at once.
      if (base + count - 1 - gap < 1) {
        _mm512_mask_storeu_epi32(words + base, going, moving);
        break;
      }
    }
  }
}

// A word moves exactly when the word a gap below is greater than its own
// with the position bits set, and words before the first that moves leave
// the ones after them as they were.
__attribute__((target("avx512f"))) void insertPassSkippingUnmoved(std::int32_t* words, int m,
                                                                  int gap) {
  const __m512i positionBits = _mm512_set1_epi32(0xFFFF);
  for (int k = gap + 1; k <= m; ++k) {
    if (k + 15 <= m) {
      const __m512i here = _mm512_loadu_si512(words + k);
      const __m512i below = _mm512_loadu_si512(words + k - gap);
      const __mmask16 moves = _mm512_cmpgt_epi32_mask(below, _mm512_or_si512(here, positionBits));
      if (moves == 0) {
        k += 15;
        continue;
      }
      k += std::countr_zero(static_cast<unsigned>(moves));
    }
    insertDown(words, k, gap, words[k], words[k] | 0xFFFF);
  }
}

bool hasSixteenLanes() {
  static const bool has = __builtin_cpu_supports("avx512f");
  return has;
}

// Eight bytes a step: a new version of a few MiB is summed in well under a
// millisecond.
[[gnu::target("sse4.2")]] std::uint32_t crc32cByInstruction(std::uint32_t crc,
                                                            const std::uint8_t* bytes,
                                                            std::size_t count) {
  std::uint64_t value = crc;
  for (; count >= 8; count -= 8, bytes += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes, 8);
    value = _mm_crc32_u64(value, word);
  }
  crc = static_cast<std::uint32_t>(value);
  for (; count > 0; --count, ++bytes) crc = _mm_crc32_u8(crc, *bytes);
  return crc;
}

bool hasCrcInstruction() {
  // Asked once the processor's features are known: this may run before the
  // library's own start-up has looked at them.
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse4.2") != 0;
  }();
  return has;
}
#else
void insertPassSixteenChains(std::int32_t* words, int m, int gap) {
  insertPassPlain(words, m, gap);
}

void insertPassSkippingUnmoved(std::int32_t* words, int m, int gap) {
  insertPassPlain(words, m, gap);
}

bool hasSixteenLanes() {
  return false;
}

std::uint32_t crc32cByInstruction(std::uint32_t crc, const std::uint8_t* bytes, std::size_t count) {
  return crc32cPlain(crc, bytes, count);
}

bool hasCrcInstruction() {
  return false;
}
#endif
