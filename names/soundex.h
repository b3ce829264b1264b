// The Soundex code of a name (the American rules genealogists use to find
// spellings that sound alike): a capital letter and three digits, or empty
// for a text without a letter. The review's F4 and --list use it.
#pragma once

#include <string>
#include <string_view>

// The code of `text` (code page 437 bytes): its letters taken in order, every
// other byte passed over; the letters of code page 437 with a diacritic read
// as their plain letter (é as E, ß as S). The first letter in capitals, then
// a digit for each further letter (B F P V 1; C G J K Q S X Z 2; D T 3; L 4;
// M N 5; R 6), a digit equal to the one before it (the first letter's own
// included) left out unless a vowel or Y stood between them (H and W do not
// separate), cut or filled with 0 to four characters. Empty when the text
// has no letter. No files, no screen.
std::string soundexCode(std::string_view text);
