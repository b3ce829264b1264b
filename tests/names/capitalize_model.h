// A test model of the name capitalisation, written as its nine steps in their
// order, each step a pass of its own over the text (positions in the comments
// count from 1, indexes in the code from 0), and of the modes that choose the
// names the steps apply to. The tests hold the system's capitalisation,
// which takes several steps in one pass, against it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "names/capitalize.h"
#include "platform/ascii.h"

namespace capitalizemodel {
namespace detail {

inline void raiseAt(std::string& name, std::size_t index) {
  name[index] = asciiUpper(name[index]);
}

// Whether the `token.size()` characters from `index`, upper-cased, equal
// `token`; false when fewer characters remain.
inline bool upperEquals(const std::string& name, std::size_t index, std::string_view token) {
  if (index + token.size() > name.size()) return false;
  for (std::size_t i = 0; i < token.size(); ++i)
    if (asciiUpper(name[index + i]) != token[i]) return false;
  return true;
}

}  // namespace detail

// The rule step by step, each step a pass of its own over the text.
inline void capitalizeStepByStep(std::string& name) {
  using namespace detail;
  // 1. Trailing blanks; L is fixed from here on.
  while (!name.empty() && name.back() == ' ') name.pop_back();
  const std::size_t length = name.size();

  // 2. Base case: proper case for names of more than two characters.
  if (length > 2) {
    name[0] = asciiUpper(name[0]);
    for (std::size_t i = 1; i < length; ++i) name[i] = asciiLower(name[i]);
  }

  // 3. Fixed tokens, on the whole name.
  if (length == 3 && upperEquals(name, 0, "III")) name = "III";
  if (length == 3 && upperEquals(name, 0, "USA")) name = "USA";
  if (length == 2 && upperEquals(name, 0, "IV")) name = "IV";

  // 4. The word after each blank: "or" and "of" between words stay small.
  for (std::size_t p = name.find(' '); p != std::string::npos; p = name.find(' ', p + 1)) {
    if (upperEquals(name, p + 1, "OR ")) {
      name[p + 1] = 'o';
      name[p + 2] = 'r';
    } else if (upperEquals(name, p + 1, "OF ")) {
      name[p + 1] = 'o';
      name[p + 2] = 'f';
    } else if (p + 1 < length) {
      raiseAt(name, p + 1);
    }
  }

  // 5. Punctuation: for each mark in its order, the character after each of
  // its occurrences.
  for (char mark : std::string_view(",()?][.\"-/")) {
    for (std::size_t p = name.find(mark); p != std::string::npos; p = name.find(mark, p + 1))
      if (p + 1 < length) raiseAt(name, p + 1);
  }

  // 6. The character after an apostrophe followed by at least two characters;
  // a possessive s followed by a blank stays small.
  for (std::size_t p = name.find('\''); p != std::string::npos; p = name.find('\'', p + 1)) {
    if (p + 2 >= length) continue;  // position p+1 (1-based) is not below L
    if (upperEquals(name, p + 1, "S ")) {
      name[p + 1] = 's';
      name[p + 2] = ' ';
    } else {
      raiseAt(name, p + 1);
    }
  }

  // 7. Prefix Mc.
  if (length > 2 && upperEquals(name, 0, "MC")) raiseAt(name, 2);

  // 8. Prefix Mac.
  if (length > 3 && upperEquals(name, 0, "MAC")) raiseAt(name, 3);

  // 9. Leading "de ".
  if (length > 3 && upperEquals(name, 0, "DE ")) {
    name[0] = 'd';
    name[1] = 'e';
    name[2] = ' ';
  }
}

// The rule under a mode: every mode drops the trailing blanks; the other
// steps apply under `all` to every name, under `uniform` to a name that does
// not hold both one of A-Z and one of a-z, under `none` to no name.
inline void capitalizeUnder(std::string& name, CapitalsMode mode) {
  while (!name.empty() && name.back() == ' ') name.pop_back();
  bool capital = false, small = false;
  for (char c : name) {
    if (c >= 'A' && c <= 'Z') capital = true;
    if (c >= 'a' && c <= 'z') small = true;
  }
  if (mode == CapitalsMode::none) return;
  if (mode == CapitalsMode::uniform && capital && small) return;
  capitalizeStepByStep(name);
}

}  // namespace capitalizemodel
