// Name capitalisation; see capitalize.h. The nine steps keep their order;
// positions in the comments count from 1, indexes in the code from 0.
// Steps 4 to 6 (the letter after a blank, after punctuation, after an
// apostrophe) are taken in one pass over the text: each looks only at marks
// that no step makes or unmakes and at letters case ignored, and no two of
// them write one position unless both put it into capitals, so the order in
// which their writes come does not change the result.
#include "names/capitalize.h"

#include <cstddef>
#include <string_view>

#include "platform/ascii.h"

namespace {

// Whether the `token.size()` characters from `index`, upper-cased, equal
// `token`; false when fewer than that remain before `length`.
bool upperEquals(const char* text, std::size_t length, std::size_t index, std::string_view token) {
  if (index + token.size() > length) return false;
  for (std::size_t i = 0; i < token.size(); ++i)
    if (asciiUpper(text[index + i]) != token[i]) return false;
  return true;
}

// The common punctuation after which a character is put into capitals:
// , ( ) ? ] [ . " - /
constexpr bool raisesNext(char c) {
  switch (c) {
    case ',':
    case '(':
    case ')':
    case '?':
    case ']':
    case '[':
    case '.':
    case '"':
    case '-':
    case '/':
      return true;
    default:
      return false;
  }
}

}  // namespace

void capitalizeName(std::string& name) {
  // 1. Trailing blanks; L is fixed from here on.
  std::size_t length = name.size();
  while (length > 0 && name[length - 1] == ' ') --length;
  name.resize(length);
  char* text = name.data();

  // 2. Base case: proper case for names of more than two characters.
  if (length > 2) {
    text[0] = asciiUpper(text[0]);
    for (std::size_t i = 1; i < length; ++i) text[i] = asciiLower(text[i]);
  }

  // 3. Fixed tokens, on the whole name.
  if (length == 3 && upperEquals(text, length, 0, "III")) name = "III";
  if (length == 3 && upperEquals(text, length, 0, "USA")) name = "USA";
  if (length == 2 && upperEquals(text, length, 0, "IV")) name = "IV";
  text = name.data();

  // 4 to 6. The character after each blank ("or" and "of" between words stay
  // small), after common punctuation, and after an apostrophe followed by at
  // least two characters (a possessive s followed by a blank stays small). A
  // mark in the last position changes nothing; after step 1 no blank stands
  // there.
  for (std::size_t p = 0; p + 1 < length; ++p) {
    const char mark = text[p];
    if (mark == ' ') {
      if (upperEquals(text, length, p + 1, "OR ")) {
        text[p + 1] = 'o';
        text[p + 2] = 'r';
      } else if (upperEquals(text, length, p + 1, "OF ")) {
        text[p + 1] = 'o';
        text[p + 2] = 'f';
      } else {
        text[p + 1] = asciiUpper(text[p + 1]);
      }
    } else if (raisesNext(mark)) {
      text[p + 1] = asciiUpper(text[p + 1]);
    } else if (mark == '\'' && p + 2 < length) {
      if (upperEquals(text, length, p + 1, "S ")) {
        text[p + 1] = 's';
        text[p + 2] = ' ';
      } else {
        text[p + 1] = asciiUpper(text[p + 1]);
      }
    }
  }

  // 7. Prefix Mc.
  if (length > 2 && upperEquals(text, length, 0, "MC")) text[2] = asciiUpper(text[2]);

  // 8. Prefix Mac.
  if (length > 3 && upperEquals(text, length, 0, "MAC")) text[3] = asciiUpper(text[3]);

  // 9. Leading "de ".
  if (length > 3 && upperEquals(text, length, 0, "DE ")) {
    text[0] = 'd';
    text[1] = 'e';
    text[2] = ' ';
  }
}
