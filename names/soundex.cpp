// The Soundex code of a name; see soundex.h.
#include "names/soundex.h"

#include <array>
#include <cstdint>

namespace {

// The plain capital letter each byte of code page 437 reads as, or 0 for a
// byte that is no letter.
constexpr std::array<char, 256> kPlainLetter = [] {
  std::array<char, 256> letter{};
  for (int c = 'A'; c <= 'Z'; ++c) {
    letter[static_cast<std::size_t>(c)] = static_cast<char>(c);
    letter[static_cast<std::size_t>(c - 'A' + 'a')] = static_cast<char>(c);
  }
  // The letters with a diacritic, and ae and sharp s.
  constexpr struct {
    std::uint8_t code;
    char plain;
  } kAccented[] = {
      {128, 'C'}, {129, 'U'}, {130, 'E'}, {131, 'A'}, {132, 'A'}, {133, 'A'}, {134, 'A'},
      {135, 'C'}, {136, 'E'}, {137, 'E'}, {138, 'E'}, {139, 'I'}, {140, 'I'}, {141, 'I'},
      {142, 'A'}, {143, 'A'}, {144, 'E'}, {145, 'A'}, {146, 'A'}, {147, 'O'}, {148, 'O'},
      {149, 'O'}, {150, 'U'}, {151, 'U'}, {152, 'Y'}, {153, 'O'}, {154, 'U'}, {160, 'A'},
      {161, 'I'}, {162, 'O'}, {163, 'U'}, {164, 'N'}, {165, 'N'}, {225, 'S'},
  };
  for (const auto& accented : kAccented) letter[accented.code] = accented.plain;
  return letter;
}();

// What a plain capital letter gives: its digit '1' to '6', kSeparates for a
// vowel or Y (no digit, but the digits on either side both count), or
// kPassedOver for H and W (no digit, and no separation either).
constexpr char kSeparates = 'v';
constexpr char kPassedOver = 'h';
constexpr char letterDigit(char letter) {
  //                          ABCDEFGHIJKLMNOPQRSTUVWXYZ
  constexpr char kDigits[] = "v123v12hv22455v12623v1h2v2";
  return kDigits[letter - 'A'];
}

constexpr std::size_t kCodeLength = 4;

}  // namespace

std::string soundexCode(std::string_view text) {
  std::string code;
  char previous = kSeparates;  // the digit that a digit equal to it may not follow
  for (char byte : text) {
    const char letter = kPlainLetter[static_cast<unsigned char>(byte)];
    if (letter == 0) continue;
    const char digit = letterDigit(letter);
    if (code.empty()) {
      code += letter;
    } else if (digit == kPassedOver) {
      continue;
    } else if (digit != kSeparates && digit != previous) {
      code += digit;
      if (code.size() == kCodeLength) break;
    }
    previous = digit == kPassedOver ? kSeparates : digit;
  }
  if (!code.empty()) code.resize(kCodeLength, '0');
  return code;
}
