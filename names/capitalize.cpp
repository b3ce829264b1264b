// Name capitalisation; see capitalize.h. The nine steps keep their order;
// positions in the comments count from 1, indexes in the code from 0.
// Steps 4 to 6 (the letter after a blank, after punctuation, after an
// apostrophe) are taken in one pass over the text: each looks only at marks
// that no step makes or unmakes and at letters case ignored, and no two of
// them write one position unless both put it into capitals, so the order in
// which their writes come does not change the result.
#include "names/capitalize.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// 3. Fixed tokens, on the whole name: III, USA and IV in capitals.
void capitalizeTokens(char* text, std::size_t length) {
  if ((length == 3 &&
       (upperEquals(text, length, 0, "III") || upperEquals(text, length, 0, "USA"))) ||
      (length == 2 && upperEquals(text, length, 0, "IV")))
    for (std::size_t i = 0; i < length; ++i) text[i] = asciiUpper(text[i]);
}

// 4 to 6. The character after each blank ("or" and "of" between words stay
// small), after common punctuation, and after an apostrophe followed by at
// least two characters (a possessive s followed by a blank stays small). A
// mark in the last position changes nothing; after step 1 no blank stands
// there.
void capitalizeAfterMarks(char* text, std::size_t length) {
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
}

// 7 to 9. The prefixes Mc and Mac, and a leading "de ".
void capitalizePrefixes(char* text, std::size_t length) {
  if (length > 2 && upperEquals(text, length, 0, "MC")) text[2] = asciiUpper(text[2]);
  if (length > 3 && upperEquals(text, length, 0, "MAC")) text[3] = asciiUpper(text[3]);
  if (length > 3 && upperEquals(text, length, 0, "DE ")) {
    text[0] = 'd';
    text[1] = 'e';
    text[2] = ' ';
  }
}

// The bytes of a name field eight at a time, byte i of the field in bits
// 8i to 8i+7 of word i/8 whatever the machine's byte order.
constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kTops = 0x8080808080808080u;

std::uint64_t littleEndianWord(const std::uint8_t* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// The top bit of every byte of `word` that is an ASCII byte from `low` to
// `high` (low at least 1): the sums stay within their bytes.
std::uint64_t bytesFromTo(std::uint64_t word, unsigned low, unsigned high) {
  const std::uint64_t low7 = word & ~kTops;
  return (low7 + (0x80 - low) * kOnes) & ~(low7 + (0x80 - high - 1) * kOnes) & ~word & kTops;
}

// The top bit of every byte of word j (bytes 8j to 8j+7) that lies before
// position `end`.
std::uint64_t topsBefore(std::size_t end, std::size_t j) {
  if (end <= 8 * j) return 0;
  if (end >= 8 * j + 8) return kTops;
  return kTops & ((std::uint64_t{1} << (8 * (end - 8 * j))) - 1);
}

// Every byte whose top bit `tops` has set, whole.
std::uint64_t wholeBytes(std::uint64_t tops) {
  return (tops >> 7) * 0xFF;
}

}  // namespace

std::size_t capitalizeNameField(const std::uint8_t* field, std::size_t length, std::uint8_t* out) {
  std::uint64_t words[3] = {littleEndianWord(field), littleEndianWord(field + 8), field[16]};
  // 1. Trailing blanks: the name ends after its last byte that is not one.
  std::size_t end = 0;
  for (std::size_t j = 0; j < 3; ++j) {
    const std::uint64_t blanksOff = words[j] ^ (' ' * kOnes);
    const std::uint64_t notBlank =
        (((blanksOff & ~kTops) + ~kTops) | blanksOff) & kTops & topsBefore(length, j);
    if (notBlank != 0)
      end = 8 * j + 1 + static_cast<std::size_t>(63 - std::countl_zero(notBlank)) / 8;
  }
  for (std::size_t j = 0; j < 3; ++j) words[j] &= wholeBytes(topsBefore(end, j));
  // 2. Base case: proper case for names of more than two characters, A-Z
  // after the first byte made small eight bytes at a time.
  if (end > 2) {
    for (std::size_t j = 0; j < 3; ++j) {
      std::uint64_t capitals = bytesFromTo(words[j], 'A', 'Z');
      if (j == 0) capitals &= ~std::uint64_t{0x80};
      words[j] += capitals >> 2;
    }
    words[0] -= bytesFromTo(words[0], 'a', 'z') & 0x80 ? 0x20 : 0;
  }
  // Steps 4 to 6 look after marks, and every mark is an ASCII byte that is
  // no letter: a name without such bytes before its last skips them.
  bool marked = false;
  for (std::size_t j = 0; j < 3; ++j) {
    const std::uint64_t letters = bytesFromTo(words[j] | (0x20 * kOnes), 'a', 'z');
    marked |= (~words[j] & kTops & ~letters & topsBefore(end - (end > 0), j)) != 0;
  }
  for (std::size_t j = 0; j < 3; ++j) {
    std::uint64_t word = words[j];
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    std::memcpy(out + 8 * j, &word, sizeof word);
  }
  char* text = reinterpret_cast<char*>(out);
  capitalizeTokens(text, end);
  if (marked) capitalizeAfterMarks(text, end);
  capitalizePrefixes(text, end);
  return end;
}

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

  capitalizeTokens(text, length);
  capitalizeAfterMarks(text, length);
  capitalizePrefixes(text, length);
}
