// A typed text in the encoding of the user's locale, through the C
// library's locales; see localeTextOf in codepage437.h.
#include <locale.h>

#include <climits>
#include <clocale>
#include <cwchar>

#include "platform/codepage437.h"

std::string localeTextOf(std::string_view bytes) {
  locale_t userLocale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (userLocale == static_cast<locale_t>(0)) return std::string(bytes);
  locale_t previous = uselocale(userLocale);
  std::string out;
  for (char c : bytes) {
    auto byte = static_cast<std::uint8_t>(c);
    if (byte < 128) {
      out += c;
      continue;
    }
    char encoded[MB_LEN_MAX];
    std::mbstate_t state{};
    std::size_t length = std::wcrtomb(encoded, static_cast<wchar_t>(glyphOf(byte)), &state);
    if (length == static_cast<std::size_t>(-1))
      out += c;
    else
      out.append(encoded, length);
  }
  uselocale(previous);
  freelocale(userLocale);
  return out;
}
