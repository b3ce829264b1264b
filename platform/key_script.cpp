// Key script parsing; see key_script.h.
#include "platform/key_script.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/ascii.h"
#include "platform/codepage437.h"
#include "platform/printable_text.h"

namespace {

// White space, digits and hexadecimal digits as the C library tells them in
// the "C" locale, the one a script is read in.
constexpr bool isBlank(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
// The bytes that end a word: white space and the start of a comment, looked
// up a byte at a time.
constexpr std::array<bool, 256> kEndsWord = [] {
  std::array<bool, 256> ends{};
  for (int c = 0; c < 256; ++c)
    ends[static_cast<std::size_t>(c)] = isBlank(static_cast<char>(c)) || c == '#';
  return ends;
}();
bool endsWord(char c) {
  return kEndsWord[static_cast<unsigned char>(c)];
}
// The end of the word that starts at `i`: the first byte from `i` on that
// ends a word, or the end of the text. Sixteen bytes at a time while they
// lie in the text, then byte by byte.
std::size_t wordEnd(std::string_view text, std::size_t i) {
  if constexpr (std::endian::native == std::endian::little) {
    typedef unsigned char Bytes __attribute__((vector_size(16)));
    for (; i + 16 <= text.size(); i += 16) {
      Bytes b;
      std::memcpy(&b, text.data() + i, sizeof b);
      // A blank (' ', or '\t' to '\r') or the start of a comment.
      const auto ends = (b == ' ') | (static_cast<Bytes>(b - 9) <= 4) | (b == '#');
      std::uint64_t half[2];
      std::memcpy(half, &ends, sizeof half);
      if (half[0] != 0) return i + static_cast<std::size_t>(std::countr_zero(half[0]) / 8);
      if (half[1] != 0) return i + 8 + static_cast<std::size_t>(std::countr_zero(half[1]) / 8);
    }
  }
  while (i < text.size() && !endsWord(text[i])) ++i;
  return i;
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

// The key names by their length: those of length n are
// kNamedKeys[order[k]] for k from first[n] to first[n + 1] - 1.
constexpr std::size_t kNamedKeyCount = sizeof kNamedKeys / sizeof kNamedKeys[0];
constexpr std::size_t kLongestKeyName = [] {
  std::size_t longest = 0;
  for (const NamedKey& named : kNamedKeys) longest = std::max(longest, named.name.size());
  return longest;
}();

struct KeyNamesByLength {
  std::array<std::uint8_t, kLongestKeyName + 2> first{};
  std::array<std::uint8_t, kNamedKeyCount> order{};
  std::array<std::array<char, kLongestKeyName>, kNamedKeyCount> upper{};  // in capitals, by k
};

constexpr KeyNamesByLength keyNamesByLength() {
  KeyNamesByLength names;
  std::size_t k = 0;
  for (std::size_t length = 0; length <= kLongestKeyName; ++length) {
    names.first[length] = static_cast<std::uint8_t>(k);
    for (std::size_t i = 0; i < kNamedKeyCount; ++i)
      if (kNamedKeys[i].name.size() == length) {
        for (std::size_t c = 0; c < length; ++c)
          names.upper[k][c] = asciiUpper(kNamedKeys[i].name[c]);
        names.order[k++] = static_cast<std::uint8_t>(i);
      }
  }
  names.first[kLongestKeyName + 1] = static_cast<std::uint8_t>(k);
  return names;
}
constexpr KeyNamesByLength kKeyNamesByLength = keyNamesByLength();

// The key named `word` (letter case ignored), if any: the first of
// kNamedKeys with that name.
bool findNamedKey(std::string_view word, KeyCode& key) {
  if (word.size() > kLongestKeyName) return false;
  const std::size_t end = kKeyNamesByLength.first[word.size() + 1];
  for (std::size_t k = kKeyNamesByLength.first[word.size()]; k < end; ++k) {
    const std::array<char, kLongestKeyName>& upper = kKeyNamesByLength.upper[k];
    std::size_t c = 0;
    while (c < word.size() && asciiUpper(word[c]) == upper[c]) ++c;
    if (c == word.size()) {
      key = kNamedKeys[kKeyNamesByLength.order[k]].code;
      return true;
    }
  }
  return false;
}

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
    i = wordEnd(text, i);
    std::string_view word = text.substr(start, i - start);
    KeyCode key = 0;
    const bool known = !isDigit(word[0]) && findNamedKey(word, key);
    if (!known && !parseNumber(word, key)) {
      error = "line " + std::to_string(line) + ": unknown key \"" + printableText(word) + "\"";
      return false;
    }
    keys.push_back(key);
  }
  return true;
}
