// Tests of how the process takes memory: after large pages are asked for,
// the heap's next requests begin on a large-page boundary, in a stretch no
// one has written; a small amount asked for leaves the heap as it was.
#include "platform/memory_use.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif
#else
constexpr bool kOwnAllocator = false;
#endif

constexpr std::uintptr_t kLargePage = 2 * 1024 * 1024;

// Runs `check` in a process of its own, started afresh, whose heap holds no
// large free block: the state a run is in when it makes its table. The
// process ends with status 0 when the check holds.
#define EXPECT_IN_FRESH_PROCESS(check)                                       \
  do {                                                                       \
    const std::string style = GTEST_FLAG_GET(death_test_style);              \
    GTEST_FLAG_SET(death_test_style, "threadsafe");                          \
    EXPECT_EXIT(std::exit((check) ? 0 : 1), testing::ExitedWithCode(0), ""); \
    GTEST_FLAG_SET(death_test_style, style);                                 \
  } while (false)

bool nextRequestsBeginOnALargePage() {
  keepFreedMemoryForTheRun();
  takeLargePagesFor(3 * 1024 * 1024);
  void* names = std::malloc(768 * 1024);
  void* counts = std::malloc(128 * 1024);
  const auto at = reinterpret_cast<std::uintptr_t>(names);
  const auto after = reinterpret_cast<std::uintptr_t>(counts);
  return at % kLargePage == 0 && after > at && after < at + 4 * kLargePage;
}

bool smallAmountsLeaveTheHeapAsItWas() {
  keepFreedMemoryForTheRun();
  void* before = std::malloc(64 * 1024);
  takeLargePagesFor(512 * 1024);
  void* after = std::malloc(64 * 1024);
  const auto a = reinterpret_cast<std::uintptr_t>(before);
  const auto b = reinterpret_cast<std::uintptr_t>(after);
  return b > a && b - a < 128 * 1024;
}

TEST(MemoryUse, RequestsAfterAskingForLargePagesBeginOnALargePageBoundary) {
  if (kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator places blocks its own way";
  EXPECT_IN_FRESH_PROCESS(nextRequestsBeginOnALargePage());
}

TEST(MemoryUse, LessThanAMebibyteAskedForLeavesTheHeapAsItWas) {
  if (kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator places blocks its own way";
  EXPECT_IN_FRESH_PROCESS(smallAmountsLeaveTheHeapAsItWas());
}

}  // namespace
