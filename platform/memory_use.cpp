// How the process takes memory from the system; see memory_use.h.
#include "platform/memory_use.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace {
// Larger than any one array of a run (the largest, the sort keys of 32767
// names, is under 1 MiB) and within what the allocator accepts.
constexpr int kKeptBytes = 32 * 1024 * 1024;

// The system's large pages, and the least memory worth asking them for.
constexpr std::uintptr_t kLargePage = 2 * 1024 * 1024;
constexpr std::size_t kLeastForLargePages = 1024 * 1024;

// The allocator's bookkeeping before each block it hands out, and what a
// request must ask for so that the block after its own begins `bytes`
// further on: `bytes` less the size field.
constexpr std::size_t kBlockHeader = 16;
constexpr std::size_t kSizeField = 8;

// The blocks taken below, held where the compiler cannot drop them (as it
// may drop a request whose block is never used); the filler is held until
// large pages are asked for again.
void* volatile largePageProbe = nullptr;
void* volatile largePageFiller = nullptr;
}  // namespace

void keepFreedMemoryForTheRun() {
  // Requests below the threshold come from the heap, not from mappings of
  // their own; the heap gives back to the system only a free end longer
  // than the trim threshold. A refusal leaves the defaults, which are only
  // slower.
  mallopt(M_MMAP_THRESHOLD, kKeptBytes);
  mallopt(M_TRIM_THRESHOLD, kKeptBytes);
}

void takeLargePagesFor(std::size_t bytes) {
  if (bytes < kLeastForLargePages || bytes > kKeptBytes / 2) return;
  // The room held for an earlier table goes back first.
  std::free(largePageFiller);
  largePageFiller = nullptr;
  const std::size_t whole = (bytes + kLargePage - 1) & ~(kLargePage - 1);
  // The heap is made long enough to hold `whole` bytes from a large-page
  // boundary on. Nothing in that stretch has been written yet, so the
  // system can give it in large pages when it first is.
  const std::size_t span = whole + kLargePage + 4 * kBlockHeader;
  auto* probe = static_cast<char*>(std::malloc(span));
  if (!probe) return;
  largePageProbe = probe;
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(probe);
  const std::uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
  // Only a request: where the system has no large pages at hand, or none at
  // all, the pages come one by one as before.
  madvise(reinterpret_cast<void*>(first), whole, MADV_HUGEPAGE);
  std::free(probe);
  largePageProbe = nullptr;
  // The probe's block went back to the heap's free end, which the next
  // request is served from. A block that covers the room before the
  // boundary, taken for the rest of the run and never written, makes the
  // requests after it begin there.
  const std::size_t lead = first - start;
  if (lead >= 2 * kBlockHeader) largePageFiller = std::malloc(lead - kSizeField);
}
