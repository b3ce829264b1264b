// How the review draws its pages. The programs always draw a page again from
// its copy where the copy covers it, and draw a page in full at once
// (page_drawing_usual.cpp). The tests link a version of their own in its
// place (tests/support/page_drawing.cpp) that can also draw every page in
// full, entry by entry, to hold the usual ways against: the two leave the
// same screen, cursor and colours at every key.
#pragma once

// Whether a page drawn again after an action is put back from a copy of the
// page with only its changed entries written again, or drawn in full.
bool pageCopiesKept();

// Whether the entries of a page drawn in full are put on the screen as the
// cells their writing makes, the page's last entry written as the others
// would be, or each written at the cursor in turn.
bool pagesDrawnAtOnce();
