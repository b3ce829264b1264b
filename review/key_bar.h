// The key bar on row 25 of the review screen: the keys that have words on it
// (review_keys.h), each key name in yellow and its words in light grey, all on
// blue, over the whole row.
#pragma once

// Puts the key bar into row 25 as cells, columns 1 to 80; the cursor and the
// colours stay as they are, so that nothing scrolls.
void writeKeyBar();
