// The name list browser: the keys of a complete page and what each asks of
// the page drawn next; the pages themselves are review_page.cpp's.
#include "review/review_screen.h"

#include <cstdint>
#include <string>

#include "platform/console.h"
#include "review/change_entry.h"
#include "review/decisions.h"
#include "review/find_name.h"
#include "review/merge_spellings.h"
#include "review/review_page.h"
#include "review/sounds_alike.h"
#include "textui/keys.h"
#include "textui/line_editor.h"

namespace {

// A key that decides on the highlighted name (Enter, Ctrl+F10, F2, F9): the
// decision, then the same page again. False for any other key.
bool takeDecisionKey(DecisionModel& model, ReviewState& s, KeyCode key) {
  const std::int16_t position = s.highlight.position;
  switch (key) {
    case keys::enter:
    case keys::ctrlF10:
      editName(model, position, key);
      redrawKeepingHighlight(s, position);
      return true;
    case keys::f2:
      if (mergeSpellings(model, position) == 0) lineEditorBeep();
      redrawKeepingHighlight(s, kAnyChanged);
      return true;
    case keys::f9:
      if (!takeBackLatest(model)) lineEditorBeep();
      redrawKeepingHighlight(s, kAnyChanged);
      return true;
    default:
      return false;
  }
}

// A key that finds a name (F3, F4): the page from the name found, or the
// same page again. False for any other key.
bool takeFindKey(NameTable& table, ReviewState& s, KeyCode key) {
  if (key == keys::f3) {
    const std::string text = readFindText();
    if (text.empty())
      redrawKeepingHighlight(s, kNoneChanged);
    else
      drawFrom(s, findPosition(table, text));
    return true;
  }
  if (key == keys::f4) {
    const std::int16_t alike = nextSoundingAlike(table, s.highlight.position);
    if (alike == 0) {
      lineEditorBeep();
      redrawKeepingHighlight(s, kNoneChanged);
    } else {
      drawFrom(s, alike);
    }
    return true;
  }
  return false;
}

// A key that turns the page (Home, End, Page Up, Page Down): the page it
// asks for. False for any other key, and for Page Down on the last page.
bool takePageKey(ReviewState& s, KeyCode key, int n) {
  switch (key) {
    case keys::home:
      s.drawPosition = 0;
      s.nextRow = 1;
      s.nextColumn = 1;
      s.highlight = place(1, 1, 1);
      return true;
    case keys::end:
      drawFrom(s, n - kPageEntries < 1 ? 1 : n - kPageEntries + 1);
      return true;
    case keys::pageUp: {
      int d = s.drawPosition - 2 * kPageEntries;
      if (d <= 1) d = 0;
      s.drawPosition = static_cast<std::int16_t>(d);
      s.highlight = place(1, 1, d + 1);
      s.firstOfPage = static_cast<std::int16_t>(d + 1);
      return true;
    }
    case keys::pageDown:
      if (s.drawPosition == n) return false;
      s.nextRow = 1;
      s.nextColumn = 1;
      return true;
    default:
      return false;
  }
}

// Waits for keys on a complete page until one asks for a page to be drawn
// (true) or is Esc (false). The arrows move the highlight on the page as it
// stands; any other key is passed over.
bool keyLoop(DecisionModel& model, ReviewState& s) {
  NameTable& table = model.table;
  for (;;) {
    const KeyCode key = waitKey();
    if (key == keys::escape) return false;
    if (key == keys::up || key == keys::down || key == keys::left || key == keys::right) {
      s.previous = s.highlight;
      s.highlight = movedHighlight(s.highlight, key, table.size);
      writePlainEntry(table, s.previous);
      writeHighlightedEntry(table, s.highlight);
      continue;
    }
    if (takeDecisionKey(model, s, key) || takeFindKey(table, s, key) ||
        takePageKey(s, key, table.size))
      return true;
  }
}

}  // namespace

void reviewNames(NameTable& table, ChangeList& changes, bool mergeDuplicatesFirst) {
  DecisionModel model{table, changes, {}};
  reviewNames(model, mergeDuplicatesFirst);
}

void reviewNames(DecisionModel& model, bool mergeDuplicatesFirst) {
  NameTable& table = model.table;
  ReviewState s;
  if (mergeDuplicatesFirst) mergeDuplicates(model);
  for (s.drawPosition = 1; s.drawPosition <= table.size; ++s.drawPosition) {
    if (!drawAtPosition(table, s)) continue;
    if (!keyLoop(model, s)) return;
    leavePage(s);
  }
  endReview(s);
}
