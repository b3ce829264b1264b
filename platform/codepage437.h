// Code page 437: the glyph of every byte as a Unicode code point, and the way
// back for typed characters. One table serves the screen log, the terminal and
// the key script.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The Unicode code point shown for byte `code` (0 is shown as a blank).
char32_t glyphOf(std::uint8_t code);

// The byte whose glyph is `codePoint`, or -1 when code page 437 has none.
// Printable ASCII maps to itself.
int codeOfGlyph(char32_t codePoint);

// Appends the UTF-8 form of `codePoint` to `out`.
void appendUtf8(std::string& out, char32_t codePoint);

// The UTF-8 form of a text of code page 437 bytes, each shown by its glyph.
std::string utf8OfText(std::string_view bytes);

// Decodes the UTF-8 character at `text[pos]`, advancing `pos`; returns -1 (and
// advances one byte) for a malformed sequence.
std::int32_t decodeUtf8(std::string_view text, std::size_t& pos);

// A text of code page 437 bytes in the encoding of the user's locale (the
// character type the environment names, LC_ALL, LC_CTYPE or LANG), for
// looking up a path typed on the screen. A character the locale cannot
// encode stays as its byte.
std::string localeTextOf(std::string_view bytes);
