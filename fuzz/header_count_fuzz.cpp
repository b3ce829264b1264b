// Fuzz target: the record count of a header record. Any 21 bytes give a
// count from 0 to 32767 or the out-of-range report, nothing else.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "datafiles/data_files.h"
#include "platform/run_end.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t header[kHeaderBytes] = {};
  std::memcpy(header, data, size < sizeof header ? size : sizeof header);
  try {
    std::int16_t count = headerCountOf(header, "NAME2.DAT");
    if (count < 0) std::abort();
    // The count depends on bytes 2-11 only.
    std::memset(header, 'x', 1);
    std::memset(header + 11, 'y', kHeaderBytes - 11);
    if (headerCountOf(header, "NAME2.DAT") != count) std::abort();
  } catch (const RunFailure& failure) {
    if (failure.text.find("NAME2.DAT") == std::string::npos) std::abort();
  }
  return 0;
}
