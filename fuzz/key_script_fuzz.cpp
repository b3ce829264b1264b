// Fuzz target: the key-script parser. Any text parses into keys or gives a
// one-line reason that starts with the line it concerns and holds only
// printable characters, so that it can go to a terminal as it is.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<KeyCode> keys;
  std::string error;
  if (parseKeyScript(text, keys, error)) {
    if (!error.empty()) std::abort();
    if (keys.size() > size) std::abort();  // every key takes at least one byte
    return 0;
  }
  if (error.rfind("line ", 0) != 0) std::abort();
  for (char c : error) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) std::abort();
  }
  return 0;
}
