// Finding a name on the review screen (F3): the prompt on row 25 and the
// first position whose text does not sort before the typed text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "names/name_table.h"

// Hides the cursor, blanks row 25 (over the key bar) and writes "Find: " at
// row 25, column 1 in light grey on blue and reads a text of at most 17
// characters (a whole name) with editLine at row 25, column 7; then blanks
// row 25 again (light grey on blue) and returns the text, trailing blanks
// dropped.
std::string readFindText();

// The first position, in table order, whose text does not sort before
// `text` (name order: case ignored, a beginning before its extensions), or
// the table's size when every text sorts before it. Compares the texts as
// they stand, changes in place included, so that a text left out of order
// stops the search where it stands. The table must not be empty.
std::int16_t findPosition(NameTable& table, std::string_view text);
