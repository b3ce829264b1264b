// The tests' choice of how the review draws its pages (see
// review/page_drawing.h): the usual ways, or in full and entry by entry.
#pragma once

// From the copy (the default) or always in full.
void keepPageCopies(bool keep);

// At once (the default) or entry by entry.
void drawPagesAtOnce(bool atOnce);
