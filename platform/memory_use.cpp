// How the process takes memory from the system; see memory_use.h.
#include "platform/memory_use.h"

#include <malloc.h>

namespace {
// Larger than any one array of a run (the largest, the sort keys of 32767
// names, is under 1 MiB) and within what the allocator accepts.
constexpr int kKeptBytes = 32 * 1024 * 1024;
}  // namespace

void keepFreedMemoryForTheRun() {
  // Requests below the threshold come from the heap, not from mappings of
  // their own; the heap gives back to the system only a free end longer
  // than the trim threshold. A refusal leaves the defaults, which are only
  // slower.
  mallopt(M_MMAP_THRESHOLD, kKeptBytes);
  mallopt(M_TRIM_THRESHOLD, kKeptBytes);
}
