// A typed text in the system's ANSI code page, which paths and the command
// line use on Windows; see localeTextOf in codepage437.h.
#include <windows.h>

#include "platform/codepage437.h"

std::string localeTextOf(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    auto byte = static_cast<std::uint8_t>(c);
    if (byte < 128) {
      out += c;
      continue;
    }
    const wchar_t wide = static_cast<wchar_t>(glyphOf(byte));
    char encoded[8];
    BOOL substituted = FALSE;
    int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &wide, 1, encoded,
                                     sizeof encoded, nullptr, &substituted);
    if (length <= 0 || substituted)
      out += c;
    else
      out.append(encoded, static_cast<std::size_t>(length));
  }
  return out;
}
