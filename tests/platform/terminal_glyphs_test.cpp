// Tests of the stand-ins shown for code page 437 characters on terminals
// without their glyphs.
#include "platform/terminal_glyphs.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(TerminalGlyphsTest, EveryByteHasAPrintableStandInAndAKnownLineDrawingLetter) {
  // The letters ncurses' ACS table is indexed by.
  constexpr std::string_view kLetters = "lkmjtuvwnqxa0`~fgyz{}+,-.hi";
  // The counter is an int because a std::uint8_t never reaches 256 and the loop would not end.
  for (int code = 0; code < 256; ++code) {
    GlyphStandIn standIn = glyphStandInOf(static_cast<std::uint8_t>(code));
    EXPECT_GE(standIn.ascii, 32) << "byte " << code;
    EXPECT_LE(standIn.ascii, 126) << "byte " << code;
    if (standIn.lineDrawing != 0) {
      EXPECT_NE(kLetters.find(standIn.lineDrawing), std::string_view::npos) << "byte " << code;
    }
  }
}

// Stops before 127, which is not printable; the table of cases below expects '^' for it.
TEST(TerminalGlyphsTest, PrintableAsciiStandsForItself) {
  for (int code = 32; code < 127; ++code) {
    GlyphStandIn standIn = glyphStandInOf(static_cast<std::uint8_t>(code));
    EXPECT_EQ(standIn.ascii, static_cast<char>(code));
    EXPECT_EQ(standIn.lineDrawing, 0) << "byte " << code;
  }
}

TEST(TerminalGlyphsTest, FramesShadesBlocksAndSymbolsHaveTheirStandIns) {
  struct Case {
    int code;
    char lineDrawing;
    char ascii;
  };
  constexpr Case cases[] = {
      {218, 'l', '+'}, {191, 'k', '+'}, {192, 'm', '+'}, {217, 'j', '+'}, {196, 'q', '-'},
      {179, 'x', '|'}, {195, 't', '+'}, {180, 'u', '+'}, {193, 'v', '+'}, {194, 'w', '+'},
      {197, 'n', '+'}, {201, 'l', '+'}, {187, 'k', '+'}, {200, 'm', '+'}, {188, 'j', '+'},
      {205, 'q', '='}, {186, 'x', '|'}, {204, 't', '+'}, {185, 'u', '+'}, {202, 'v', '+'},
      {203, 'w', '+'}, {206, 'n', '+'}, {176, 'a', '.'}, {177, 'a', ':'}, {178, 'a', '#'},
      {219, '0', '#'}, {220, '0', '_'}, {223, '0', '"'}, {24, '-', '^'},  {25, '.', 'v'},
      {26, '+', '>'},  {27, ',', '<'},  {17, ',', '<'},  {156, '}', 'L'}, {248, 'f', 'o'},
      {241, 'g', '+'}, {130, 0, 'e'},   {142, 0, 'A'},   {165, 0, 'N'},   {225, 0, 'B'},
      {0, 0, ' '},     {255, 0, ' '},   {7, '~', '*'},   {13, 0, 'd'},    {127, 0, '^'},
  };
  // The byte is printed with a failure because the loop runs many cases through the same two
  // lines.
  for (const Case& sample : cases) {
    GlyphStandIn standIn = glyphStandInOf(static_cast<std::uint8_t>(sample.code));
    EXPECT_EQ(standIn.lineDrawing, sample.lineDrawing) << "byte " << sample.code;
    EXPECT_EQ(standIn.ascii, sample.ascii) << "byte " << sample.code;
  }
}

}  // namespace
