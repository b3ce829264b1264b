// Printable texts; see printable_text.h.
#include "platform/printable_text.h"

// Escapes text byte by byte, so a UTF-8 é becomes \xC3\xA9.
std::string printableText(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Where char is signed, 0xC3 would otherwise be negative and index hex below zero.
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte <= 126) {
      out += c;
    } else {
      out += "\\x";
      out += hex[byte >> 4];
      out += hex[byte & 15];
    }
  }
  return out;
}
