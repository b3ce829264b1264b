// How the process takes memory from the system on Windows; see memory_use.h.
#include "platform/memory_use.h"

void keepFreedMemoryForTheRun() {
  // The process heap keeps what the run frees for its later requests by
  // itself (large blocks go back to the system only when freed whole), and
  // has no setting that makes it keep more: nothing to set.
}
