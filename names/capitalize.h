// Name capitalisation: the one rule that puts every name read from the name
// file into its standard case before it enters the name table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Which names the capitalisation puts into the standard case. Every mode
// drops trailing blanks.
//   uniform: only a name that does not hold both a capital (A-Z) and a small
//            letter (a-z): SMITH and smith become Smith, while Smith, Macon,
//            DeKalb and von Zielinski keep their letters as they are;
//   all:     every name (Macon becomes MacOn, DeKalb Dekalb);
//   none:    no name: the letters stay as they are stored.
enum class CapitalsMode : std::uint8_t { uniform, all, none };

// The mode a command-line value names ("uniform", "all", "none"); false for
// any other value.
bool capitalsModeOfText(std::string_view text, CapitalsMode& mode);

// The mode's name as the command line spells it.
const char* capitalsModeText(CapitalsMode mode);

// Rewrites `name` (0 to 17 bytes of code page 437, already cut before its
// first NUL) in place: drops trailing blanks, then sets proper case with the
// fixed exceptions (III, USA, IV, "or" and "of" between words, a leading
// "de ", the letter after blanks, punctuation, apostrophes and the prefixes
// Mc and Mac). Only the letters a-z and A-Z change; no other byte is touched
// and no step but the first changes the length. Never fails; no files, no
// screen. Under `mode` a name the mode leaves alone only loses its trailing
// blanks.
void capitalizeName(std::string& name, CapitalsMode mode);

// The same for the name of `length` bytes (at most 17) at the start of a
// 17-byte name field, every byte of which is read: the capitalised name goes
// into the 24 bytes at `out`, NUL bytes after it. Returns its length; the
// name was recapitalised when its first that many bytes differ from the
// field's.
std::size_t capitalizeNameField(const std::uint8_t* field, std::size_t length, std::uint8_t* out,
                                CapitalsMode mode);
