// The Soundex code: the examples genealogists know, then the cases where the
// rules are easy to get wrong: the first letter's own digit, H and W between
// equal digits, vowels and Y between them, characters that are not letters,
// and the letters of code page 437 with a diacritic.
#include "names/soundex.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// One row of the tables below. The text goes to soundexCode as a C string, so no row can hold a
// NUL byte; byte 0 is tried in SoundexEveryByte instead.
struct SoundexCase {
  const char* text;  // code page 437 bytes
  const char* code;
  const char* why;
};

// GoogleTest finds this overload by the argument's type and uses it to show the parameter. Without
// it the struct would be printed as raw bytes, mostly pointer values.
void PrintTo(const SoundexCase& c, std::ostream* out) {
  *out << '"' << c.text << "\" -> \"" << c.code << "\" (" << c.why << ')';
}

class SoundexTest : public testing::TestWithParam<SoundexCase> {};

TEST_P(SoundexTest, GivesTheCode) {
  const SoundexCase& c = GetParam();
  EXPECT_EQ(soundexCode(c.text), c.code) << c.why;
}

// "Tymczak" shows the rules together: M gives 5, C gives 2, Z has the same digit right after it
// and is dropped, the vowel A separates, and K gives 2 again, hence T522. In "Ashcraft" only H
// stands between S and C, so their 2 is written once; R and F then give 6 and 1.
const SoundexCase kKnownCodes[] = {
    {"Robert", "R163", "plain"},
    {"Rupert", "R163", "sounds like Robert"},
    {"Rubin", "R150", "filled with 0"},
    {"Ashcraft", "A261", "H between S and C: C not written again"},
    {"Ashcroft", "A261", "as Ashcraft"},
    {"Tymczak", "T522", "Y separates; Z after C not written; A then K written"},
    {"Pfister", "P236", "F has the first letter's own digit"},
    {"Honeyman", "H555", "vowels between equal digits: each written"},
    {"Lee", "L000", "no digit at all"},
    {"Miller", "M460", "double L"},
    {"M\x81ller", "M460", "u with diaeresis read as U"},
    {"Mueller", "M460", "as Miller"},
    {"Schneider", "S536", "C has the first letter's digit, H passed over"},
    {"Snider", "S536", "as Schneider"},
    {"Van Dyke", "V532", "the blank passed over"},
};
INSTANTIATE_TEST_SUITE_P(KnownCodes, SoundexTest, testing::ValuesIn(kKnownCodes));

// A hex escape takes in every hex digit that follows it, so a letter from a to f after one is
// itself written as an escape: \x65 is the e of "\x80\x65sar" and \x61 the a of "Pe\xA4\x61".
// Written plainly, the e would become part of the escape before it.
const SoundexCase kEdgeCases[] = {
    {"", "", "no letter"},
    {"   ", "", "blanks only"},
    {"1881", "", "digits only"},
    {"'-.", "", "punctuation only"},
    {"\xE1", "S000", "sharp s alone"},
    {"smith", "S530", "small letters: the first put in capitals"},
    {"SMITH", "S530", "letter case does not matter"},
    {"Smyth", "S530", "Y between M and T gives no digit"},
    {"Bb", "B000", "the second letter has the first letter's digit"},
    {"Bab", "B100", "a vowel between the first letter's digit and an equal one"},
    {"Bhb", "B000", "H between them does not separate"},
    {"Bwb", "B000", "W between them does not separate"},
    {"Bhab", "B100", "H then a vowel: the vowel separates"},
    {"Sczk", "S000", "S, C, Z, K: one digit all through"},
    {"Ayb", "A100", "a vowel first letter has no digit"},
    {"Hbb", "H100", "H first: B written once"},
    {"Whitehead", "W330", "W first; T and D equal digits across a vowel"},
    {"O'Brien", "O165", "the apostrophe passed over"},
    {"O'B'rien", "O165", "two apostrophes passed over"},
    {"Mc Donald", "M235", "C then D after a blank"},
    {"Smith 2nd", "S535", "digits passed over, N written"},
    {"2 Smith", "S530", "a digit before the first letter"},
    {"S-S", "S000", "a hyphen does not separate"},
    {"S S", "S000", "a blank does not separate"},
    {"Tt1t", "T000", "a digit between equal letters does not separate"},
    {"Abcdefghijklmnopq", "A123", "cut to four characters"},
    {"\x80\x65sar", "C260", "C with cedilla first, as C"},
    {"\x87", "C000", "c with cedilla alone"},
    {"\x90mile", "E540", "E with acute first"},
    {"L\x94we", "L000", "o with diaeresis separates like O"},
    {"\x99ster", "O236", "O with diaeresis first"},
    {"Pe\xA4\x61", "P500", "n with tilde read as N"},
    {"\xA5\x65\xA5", "N500", "capital N with tilde, then n with tilde after a vowel"},
    {"Gr\x81\xE1", "G620", "sharp s as S"},
    {"Be\xE1s", "B200", "sharp s then S: one digit"},
    {"\x91sa", "A200", "ae read as A"},
    {"\x98", "Y000", "y with diaeresis first"},
    {"K\x98k", "K200", "y with diaeresis separates like Y"},
    {"\x9B\x9C\xE2", "", "cent, pound and Gamma are no letters"},
    {"J\xE2k", "J000", "Gamma between is passed over: it does not separate"},
};
INSTANTIATE_TEST_SUITE_P(EdgeCases, SoundexTest, testing::ValuesIn(kEdgeCases));

TEST(SoundexEveryByte, OnlyTheLettersGiveACode) {
  // Every byte alone: a letter gives its capital and 000, any other byte
  // nothing.
  const std::string accented =
      "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F\x90\x91\x92\x93\x94\x95"
      "\x96\x97\x98\x99\x9A\xA0\xA1\xA2\xA3\xA4\xA5\xE1";
  // Runs parallel to `accented`: the letter at an index here is the reading of the byte at the
  // same index there, so both must keep the same length and order. Byte 0x87 stands at index 7,
  // where this string has C, so "C000" is expected.
  const std::string plain = "CUEAAAACEEEIIIAAEAAOOOUUYOUAIOUNNS";
  for (int byte = 0; byte < 256; ++byte) {
    // Built with a length of 1, so that byte 0 too arrives as a text of one character and not as
    // an empty one.
    const std::string code = soundexCode(std::string(1, static_cast<char>(byte)));
    // Stays empty unless one of the three tests below fits. They cannot overlap, as `accented`
    // holds only bytes from 0x80 up.
    std::string expected;
    if (byte >= 'A' && byte <= 'Z') expected = std::string(1, static_cast<char>(byte)) + "000";
    if (byte >= 'a' && byte <= 'z')
      expected = std::string(1, static_cast<char>(byte - 'a' + 'A')) + "000";
    // Both sides are cast to char, so bytes above 127 match whether char is signed or not. Byte 0
    // is not found, because the string's closing NUL is not part of what find searches.
    const std::size_t at = accented.find(static_cast<char>(byte));
    if (at != std::string::npos) expected = plain.substr(at, 1) + "000";
    EXPECT_EQ(code, expected) << "byte " << byte;
  }
}

}  // namespace
