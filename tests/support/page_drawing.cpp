// The tests' choice of how the review draws its pages, in place of the
// programs' fixed one; see review/page_drawing.h.
#include "tests/support/page_drawing.h"

#include "review/page_drawing.h"

namespace {
bool copiesKept = true;
bool atOnce = true;
}  // namespace

bool pageCopiesKept() {
  return copiesKept;
}

bool pagesDrawnAtOnce() {
  return atOnce;
}

void keepPageCopies(bool keep) {
  copiesKept = keep;
}

void drawPagesAtOnce(bool drawAtOnce) {
  atOnce = drawAtOnce;
}
