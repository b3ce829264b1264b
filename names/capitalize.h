// Name capitalisation: the one rule that puts every name read from the name
// file into its standard case before it enters the name table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Rewrites `name` (0 to 17 bytes of code page 437, already cut before its
// first NUL) in place: drops trailing blanks, then sets proper case with the
// fixed exceptions (III, USA, IV, "or" and "of" between words, a leading
// "de ", the letter after blanks, punctuation, apostrophes and the prefixes
// Mc and Mac). Only the letters a-z and A-Z change; no other byte is touched
// and no step but the first changes the length. Never fails; no files, no
// screen.
void capitalizeName(std::string& name);

// The same for the name of `length` bytes (at most 17) at the start of a
// 17-byte name field, every byte of which is read: the capitalised name goes
// into the 24 bytes at `out`, NUL bytes after it. Returns its length.
std::size_t capitalizeNameField(const std::uint8_t* field, std::size_t length, std::uint8_t* out);
