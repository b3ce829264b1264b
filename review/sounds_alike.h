// Finding the next name that sounds like the highlighted one (F4 on the
// review screen): same Soundex code, another spelling, not yet acted on.
#pragma once

#include <cstdint>

#include "names/name_table.h"

// The first position q after `position` (1 to size), going on to the end of
// the table and then from position 1, whose text has the Soundex code of the
// text of `position`, is not equal to it but for letter case (compareNames),
// and whose count is not negative; 0 when the code is empty or no position
// qualifies. Compares the texts as they stand, changes in place included.
// Reads names only (mender-disk: its work records, a stretch at a time).
std::int16_t nextSoundingAlike(NameTable& table, std::int16_t position);
