// Fuzz target: the capitalisation. For any name of 0 to 17 bytes the result
// is the name without its trailing blanks, with only the case of letters
// a-z and A-Z changed; applying it again changes nothing, and for names of
// more than two characters the result does not depend on the input's case;
// capitalised where it lies in a name field, it is the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "names/capitalize.h"

namespace {

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

char swapped(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c + 32);
  return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 17) return 0;
  std::string input(reinterpret_cast<const char*>(data), size);
  std::string name = input;
  capitalizeName(name);

  std::string trimmed = input;
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
  if (name.size() != trimmed.size()) std::abort();
  for (std::size_t i = 0; i < name.size(); ++i)
    if (upper(name[i]) != upper(trimmed[i])) std::abort();

  std::string again = name;
  capitalizeName(again);
  if (again != name) std::abort();

  if (trimmed.size() > 2) {
    std::string other = input;
    for (char& c : other) c = swapped(c);
    capitalizeName(other);
    if (other != name) std::abort();
  }

  // The same name in a 17-byte field, the rest of the field filled with the
  // name's own bytes, gives the same text with NUL bytes after it.
  std::uint8_t field[17];
  for (std::size_t i = 0; i < sizeof field; ++i) field[i] = size == 0 ? 0 : data[i % size];
  std::uint8_t out[24];
  const std::size_t length = capitalizeNameField(field, size, out);
  if (std::string(reinterpret_cast<const char*>(out), length) != name) std::abort();
  for (std::size_t i = length; i < sizeof out; ++i)
    if (out[i] != 0) std::abort();
  return 0;
}
