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
// least two characters (a possessive s followed by a blank stays small): the
// step for the byte at position p, before the last. Only letters change
// case, so whether a byte is a mark never changes on the way.
void capitalizeAfterMark(char* text, std::size_t length, std::size_t p) {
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

// The same over every position but the last, in order. A mark in the last
// position changes nothing; after step 1 no blank stands there.
void capitalizeAfterMarks(char* text, std::size_t length) {
  for (std::size_t p = 0; p + 1 < length; ++p) capitalizeAfterMark(text, length, p);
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

// The first 16 bytes of a name field side by side; comparisons give a lane
// of all ones where they hold.
typedef std::uint8_t Bytes16 __attribute__((vector_size(16)));
constexpr Bytes16 kLaneIndex = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// The lanes set in `lanes` (each all ones or all zeros) as bits, lane i in
// bit i: each half's top bits gathered into its top byte by one product.
std::uint32_t laneBits(Bytes16 lanes) {
  std::uint64_t halves[2];
  std::memcpy(halves, &lanes, sizeof halves);
  if constexpr (std::endian::native == std::endian::big) {
    halves[0] = __builtin_bswap64(halves[0]);
    halves[1] = __builtin_bswap64(halves[1]);
  }
  const auto bitsOf = [](std::uint64_t half) {
    return static_cast<std::uint32_t>(((half >> 7) & 0x0101010101010101u) * 0x0102040810204080u >>
                                      56);
  };
  return bitsOf(halves[0]) | bitsOf(halves[1]) << 8;
}

// Whether the name holds both a capital and a small letter: a name in mixed
// case is kept as written under the uniform mode.
bool holdsBothCases(const char* text, std::size_t length) {
  bool capital = false, small = false;
  for (std::size_t i = 0; i < length; ++i) {
    capital = capital || (text[i] >= 'A' && text[i] <= 'Z');
    small = small || (text[i] >= 'a' && text[i] <= 'z');
  }
  return capital && small;
}

// Whether any lane of `lanes` (each all ones or all zeros) is set.
bool anyLane(Bytes16 lanes) {
  std::uint64_t halves[2];
  std::memcpy(halves, &lanes, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

// The same for the lanes of `bytes` (NUL past the name) and the 17th byte.
bool holdsBothCases(Bytes16 bytes, std::uint8_t last) {
  const auto capitals = reinterpret_cast<Bytes16>((bytes >= 'A') & (bytes <= 'Z'));
  const auto smalls = reinterpret_cast<Bytes16>((bytes >= 'a') & (bytes <= 'z'));
  return (anyLane(capitals) || (last >= 'A' && last <= 'Z')) &&
         (anyLane(smalls) || (last >= 'a' && last <= 'z'));
}

// Whether `mode` leaves the letters of a name as they are.
bool keepsLetters(CapitalsMode mode, bool bothCases) {
  return mode == CapitalsMode::none || (mode == CapitalsMode::uniform && bothCases);
}

}  // namespace

bool capitalsModeOfText(std::string_view text, CapitalsMode& mode) {
  for (CapitalsMode each : {CapitalsMode::uniform, CapitalsMode::all, CapitalsMode::none}) {
    if (text == capitalsModeText(each)) {
      mode = each;
      return true;
    }
  }
  return false;
}

const char* capitalsModeText(CapitalsMode mode) {
  switch (mode) {
    case CapitalsMode::uniform:
      return "uniform";
    case CapitalsMode::all:
      return "all";
    case CapitalsMode::none:
      return "none";
  }
  return "uniform";
}

std::size_t capitalizeNameField(const std::uint8_t* field, std::size_t length, std::uint8_t* out,
                                CapitalsMode mode) {
  // 1. Trailing blanks: the name ends after its last byte that is not one.
  std::size_t end = length;
  while (end > 0 && field[end - 1] == ' ') --end;
  Bytes16 bytes;
  std::memcpy(&bytes, field, sizeof bytes);
  bytes &= reinterpret_cast<Bytes16>(kLaneIndex < static_cast<std::uint8_t>(end));
  std::uint8_t last = end == 17 ? field[16] : 0;  // byte 17, which no lane holds
  if (keepsLetters(mode, mode == CapitalsMode::uniform && holdsBothCases(bytes, last))) {
    std::memcpy(out, &bytes, sizeof bytes);
    std::memset(out + 16, 0, 8);
    out[16] = last;
    return end;
  }
  // 2. Base case: proper case for names of more than two characters, A-Z
  // after the first byte made small, all lanes at once.
  if (end > 2) {
    const auto capitals =
        reinterpret_cast<Bytes16>((bytes >= 'A') & (bytes <= 'Z') & (kLaneIndex != 0));
    const auto firstSmall =
        reinterpret_cast<Bytes16>((bytes >= 'a') & (bytes <= 'z') & (kLaneIndex == 0));
    bytes = bytes + (capitals & 0x20) - (firstSmall & 0x20);
    if (last >= 'A' && last <= 'Z') last = static_cast<std::uint8_t>(last + 0x20);
  }
  // Steps 4 to 6 look after marks, and every mark is an ASCII byte that is
  // no letter: a name without such bytes before its last skips them. The
  // last byte, 17th or before, is never looked after.
  const Bytes16 folded = bytes | 0x20;
  const auto letters = reinterpret_cast<Bytes16>((folded >= 'a') & (folded <= 'z'));
  const auto marks = reinterpret_cast<Bytes16>((bytes < 0x80) & ~letters &
                                               (kLaneIndex + 1 < static_cast<std::uint8_t>(end)));
  std::memcpy(out, &bytes, sizeof bytes);
  std::memset(out + 16, 0, 8);
  out[16] = last;
  char* text = reinterpret_cast<char*>(out);
  if (end == 2 || end == 3) capitalizeTokens(text, end);
  // Only the marks' positions, in order, take the steps.
  for (std::uint32_t at = laneBits(marks); at != 0; at &= at - 1)
    capitalizeAfterMark(text, end, static_cast<std::size_t>(std::countr_zero(at)));
  // Each prefix begins with an M or a D.
  if ((out[0] | 0x20) == 'm' || (out[0] | 0x20) == 'd') capitalizePrefixes(text, end);
  return end;
}

void capitalizeName(std::string& name, CapitalsMode mode) {
  // 1. Trailing blanks; L is fixed from here on.
  std::size_t length = name.size();
  while (length > 0 && name[length - 1] == ' ') --length;
  name.resize(length);
  char* text = name.data();
  if (keepsLetters(mode, mode == CapitalsMode::uniform && holdsBothCases(text, length))) return;

  // 2. Base case: proper case for names of more than two characters.
  if (length > 2) {
    text[0] = asciiUpper(text[0]);
    for (std::size_t i = 1; i < length; ++i) text[i] = asciiLower(text[i]);
  }

  capitalizeTokens(text, length);
  capitalizeAfterMarks(text, length);
  capitalizePrefixes(text, length);
}
