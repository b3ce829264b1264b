// Key script parsing; see key_script.h.
#include "platform/key_script.h"

#include <cstdlib>

#include "platform/ascii.h"
#include "platform/codepage437.h"
#include "platform/printable_text.h"

namespace {

// White space, digits and hexadecimal digits as the C library tells them in
// the "C" locale, the one a script is read in.
bool isBlank(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
int hexDigitValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// No key name starts with a digit, so a word that does is a number or
// nothing.
constexpr bool someNameStartsWithADigit() {
  for (const NamedKey& named : kNamedKeys)
    if (named.name[0] >= '0' && named.name[0] <= '9') return true;
  return false;
}
static_assert(!someNameStartsWithADigit());

bool parseNumber(std::string_view word, KeyCode& key) {
  if (word.empty()) return false;
  bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
  std::size_t start = hex ? 2 : 0;
  long value = 0;
  for (std::size_t i = start; i < word.size(); ++i) {
    const char c = word[i];
    int digit = isDigit(c) ? c - '0' : hex ? hexDigitValue(c) : -1;
    if (digit < 0) return false;
    value = value * (hex ? 16 : 10) + digit;
    if (value > 0xFFFF) return false;
  }
  key = static_cast<KeyCode>(static_cast<std::uint16_t>(value));
  return true;
}

}  // namespace

bool parseKeyScript(std::string_view text, std::vector<KeyCode>& keys, std::string& error) {
  keys.clear();
  std::size_t i = 0;
  int line = 1;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
      continue;
    }
    if (isBlank(c)) {
      ++i;
      continue;
    }
    if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    if (c == '"') {
      // Quoted text ends on its line: a quote left open at the line end (or
      // at the end of the script) is reported at the line it opened on.
      ++i;
      bool closed = false;
      while (i < text.size() && text[i] != '\n' && text[i] != '\r') {
        if (text[i] == '"') {
          closed = true;
          ++i;
          break;
        }
        if (text[i] == '\\') {
          if (i + 1 >= text.size() || (text[i + 1] != '"' && text[i + 1] != '\\')) {
            error = "line " + std::to_string(line) + ": bad escape in quoted text";
            return false;
          }
          keys.push_back(static_cast<KeyCode>(static_cast<unsigned char>(text[i + 1])));
          i += 2;
          continue;
        }
        std::int32_t cp = decodeUtf8(text, i);
        int code = cp < 0 ? -1 : codeOfGlyph(static_cast<char32_t>(cp));
        if (code <= 0) {
          error = "line " + std::to_string(line) + ": a character with no code page 437 code";
          return false;
        }
        keys.push_back(static_cast<KeyCode>(code));
      }
      if (!closed) {
        error = "line " + std::to_string(line) + ": quoted text without its closing quote";
        return false;
      }
      continue;
    }
    std::size_t start = i;
    while (i < text.size() && !isBlank(text[i]) && text[i] != '#') ++i;
    std::string_view word = text.substr(start, i - start);
    KeyCode key = 0;
    bool known = false;
    if (!isDigit(word[0]))
      for (const NamedKey& named : kNamedKeys)
        if (sameIgnoringAsciiCase(word, named.name)) {
          key = named.code;
          known = true;
          break;
        }
    if (!known && !parseNumber(word, key)) {
      error = "line " + std::to_string(line) + ": unknown key \"" + printableText(word) + "\"";
      return false;
    }
    keys.push_back(key);
  }
  return true;
}
