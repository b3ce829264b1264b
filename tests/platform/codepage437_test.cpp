// Tests of the code page 437 table and the UTF-8 helpers that the screen log,
// the terminal and the key script share.
#include "platform/codepage437.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CodePage437Test, KnownGlyphs) {
  struct Case {
    int code;
    char32_t glyph;
  };
  // Codes 0 and 32 both show a blank, while 255 has the no-break space, a glyph of its own.
  const Case cases[] = {
      {0, U' '},        {1, U'\u263A'},   {7, U'\u2022'},   {31, U'\u25BC'},  {32, U' '},
      {65, U'A'},       {126, U'~'},      {127, U'\u2302'}, {128, U'\u00C7'}, {129, U'\u00FC'},
      {130, U'\u00E9'}, {164, U'\u00F1'}, {176, U'\u2591'}, {178, U'\u2593'}, {179, U'\u2502'},
      {196, U'\u2500'}, {201, U'\u2554'}, {205, U'\u2550'}, {219, U'\u2588'}, {225, U'\u00DF'},
      {254, U'\u25A0'}, {255, U'\u00A0'},
  };
  for (const Case& c : cases)
    EXPECT_EQ(glyphOf(static_cast<std::uint8_t>(c.code)), c.glyph) << "code " << c.code;
}

// Code 0 is left out because its blank glyph comes back as 32. The counter is an int, since an
// eight-bit one would never reach 256.
TEST(CodePage437Test, EveryCodeFromOneUpComesBackFromItsGlyph) {
  for (int code = 1; code < 256; ++code)
    EXPECT_EQ(codeOfGlyph(glyphOf(static_cast<std::uint8_t>(code))), code) << "code " << code;
}

// Tab, line feed and zero are among these: the low codes stand for their glyphs, not for control
// characters.
TEST(CodePage437Test, CharactersOutsideTheCodePageHaveNoCode) {
  for (char32_t cp : {U'\u20AC', U'\u00E3', U'\u0100', U'\U0001F600', U'\t', U'\n', char32_t{0}})
    EXPECT_EQ(codeOfGlyph(cp), -1) << std::hex << static_cast<unsigned>(cp);
}

TEST(CodePage437Test, Utf8BothWays) {
  struct Case {
    char32_t cp;
    const char* utf8;
  };
  const Case cases[] = {
      {U'A', "A"},
      {U'\u00E9', "\xC3\xA9"},
      {U'\u07FF', "\xDF\xBF"},
      {U'\u2593', "\xE2\x96\x93"},
      {U'\uFFFD', "\xEF\xBF\xBD"},
      {U'\U0001F600', "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    // The leading "x" shows that the text is appended to what is there. The trailing "z" shows
    // that decoding stops after the character: for U+2593 pos ends at 3 of 4 bytes.
    std::string out = "x";
    appendUtf8(out, c.cp);
    EXPECT_EQ(out, std::string("x") + c.utf8);
    std::string text = std::string(c.utf8) + "z";
    std::size_t pos = 0;
    EXPECT_EQ(decodeUtf8(text, pos), static_cast<std::int32_t>(c.cp)) << c.utf8;
    EXPECT_EQ(pos, text.size() - 1) << c.utf8;
  }
}

TEST(CodePage437Test, AMalformedSequenceIsOneBadByte) {
  // Stray continuation bytes, a byte that starts no sequence, and sequences cut short or broken by
  // an "A". The literals are split because "A" would otherwise be read as part of the hex escape.
  const char* cases[] = {"\x80",
                         "\xBF",
                         "\xFF",
                         "\xC3",
                         "\xC3"
                         "A",
                         "\xE2\x96",
                         "\xE2\x96"
                         "A",
                         "\xF0\x9F\x98"};
  for (const char* text : cases) {
    std::string bytes(text);
    std::size_t pos = 0;
    EXPECT_EQ(decodeUtf8(bytes, pos), -1) << "case of " << bytes.size() << " bytes";
    // Moving on by one byte lets a caller go on after the bad one, so the "A" following \xC3 is
    // not lost.
    EXPECT_EQ(pos, 1u);
  }
}

}  // namespace
