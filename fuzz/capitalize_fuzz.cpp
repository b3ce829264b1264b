// Fuzz target: the capitalisation. For any name of 0 to 17 bytes the result
// is the name without its trailing blanks, with only the case of letters
// a-z and A-Z changed; applying it again changes nothing, and for names of
// more than two characters the result does not depend on the input's case;
// capitalised where it lies in a name field, it is the same. Under the
// mode none the result is the name without its trailing blanks; under
// uniform it is that for a name holding both a capital and a small letter,
// and the full rule's result for any other; each mode's field form gives
// the same as its text form.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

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
  capitalizeName(name, CapitalsMode::all);

  std::string trimmed = input;
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
  if (name.size() != trimmed.size()) std::abort();
  for (std::size_t i = 0; i < name.size(); ++i)
    if (upper(name[i]) != upper(trimmed[i])) std::abort();

  std::string again = name;
  capitalizeName(again, CapitalsMode::all);
  if (again != name) std::abort();

  if (trimmed.size() > 2) {
    std::string other = input;
    for (char& c : other) c = swapped(c);
    capitalizeName(other, CapitalsMode::all);
    if (other != name) std::abort();
  }

  // The same name in a 17-byte field, the rest of the field filled with the
  // name's own bytes, gives the same text with NUL bytes after it.
  std::uint8_t field[17];
  for (std::size_t i = 0; i < sizeof field; ++i) field[i] = size == 0 ? 0 : data[i % size];
  bool capital = false, small = false;
  for (char c : trimmed) {
    capital = capital || (c >= 'A' && c <= 'Z');
    small = small || (c >= 'a' && c <= 'z');
  }
  const std::string uniform = capital && small ? trimmed : name;
  const std::pair<CapitalsMode, const std::string*> modes[] = {{CapitalsMode::all, &name},
                                                               {CapitalsMode::uniform, &uniform},
                                                               {CapitalsMode::none, &trimmed}};
  for (const auto& [mode, expected] : modes) {
    std::string text = input;
    capitalizeName(text, mode);
    if (text != *expected) std::abort();
    std::uint8_t out[24];
    const std::size_t length = capitalizeNameField(field, size, out, mode);
    if (std::string(reinterpret_cast<const char*>(out), length) != *expected) std::abort();
    for (std::size_t i = length; i < sizeof out; ++i)
      if (out[i] != 0) std::abort();
  }
  return 0;
}
