// The programs' way of drawing pages: from the copy, and at once. A build
// that defines these routines itself leaves this file out of the library;
// see page_drawing.h.
#include "review/page_drawing.h"

bool pageCopiesKept() {
  return true;
}

bool pagesDrawnAtOnce() {
  return true;
}
