// ASCII letter case: the one folding of a-z to A-Z that names, paths, key
// names and menu letters use; every other byte is left as it is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// `c` in capitals when it is one of a-z, else `c` itself.
constexpr char asciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// `c` in small letters when it is one of A-Z, else `c` itself.
constexpr char asciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Every one of a-z in `text` put into capitals.
inline void raiseAsciiCase(std::string& text) {
  for (char& c : text) c = asciiUpper(c);
}

// True when `a` and `b` are the same with the letter case of a-z ignored.
constexpr bool sameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (asciiUpper(a[i]) != asciiUpper(b[i])) return false;
  return true;
}
