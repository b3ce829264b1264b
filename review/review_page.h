// The pages of the review screen: the entries of a page drawn at once or
// one by one, drawn again from a copy of the page when only a few changed,
// the highlight, the help lines and the key bar, and the state that says
// which page stands and where the highlight is. The keys that act on it are
// review_screen.cpp's.
#pragma once

#include <cstdint>

#include "names/name_table.h"
#include "platform/console.h"
#include "platform/key_codes.h"
#include "platform/palette.h"

// The screen and ordinary entries; the highlighted entry.
constexpr int kPlainForeground = colour::lightGrey;
constexpr int kPlainBackground = colour::blue;
constexpr int kHighForeground = colour::yellow;
constexpr int kHighBackground = colour::red;

constexpr int kRowsPerColumn = 20;
constexpr int kColumnWidth = 20;
constexpr int kLastColumn = 61;
constexpr int kPageEntries = 80;

// A place on the list: screen row and column of an entry and its position.
struct ListPlace {
  std::int16_t row;
  std::int16_t column;
  std::int16_t position;
};

// What an action may have changed on the page: no entry, any entry, or
// (any other value) the entry at that position.
constexpr std::int16_t kNoneChanged = 0;
constexpr std::int16_t kAnyChanged = -1;

// What one entry of a page showed: its name (when it has at most 20
// characters) and its count, and how many columns the two took together.
struct ShownEntry {
  bool noted;  // the name had at most 20 characters and is held here
  std::uint8_t length;
  std::uint8_t width;
  char name[kColumnWidth];
  std::int32_t count;
};

// The last page the review drew in full on a screen it had cleared itself,
// kept to draw the same page again: its cells before the highlight and the
// help lines, and what each entry showed. When no name is longer than 20
// characters (so that no entry takes more than 40 columns, its count being
// at most 12 wide), such a page is blank cells with each entry written at
// its place in page order, where an entry
// wider than its 20 columns reaches into those of the entry to its right
// (drawn after it, over it) or, from the last column, into those of the
// first entry of the next row (drawn before it). So an entry that changed is
// its columns blanked and written again, as long as it took at most 20
// columns before and after and no other entry reaches into them.
struct PageCopy {
  bool made = false;       // `cells` and `shown` hold the page from `first` to `last`
  bool recording = false;  // the page being drawn is noted in `shown`
  bool kept = false;       // and so far no name or entry of it was too wide for that
  std::int16_t first = 0;
  std::int16_t last = 0;
  // The entries changed since the copy was taken: none (0), the one at this
  // position, or any (kAnyChanged).
  std::int16_t changed = 0;
  ScreenCell cells[kScreenRows][kScreenColumns];
  ShownEntry shown[kPageEntries];
  bool overlapped[kPageEntries];  // another entry reaches into the columns of this one
};

// The review state: 16-bit places and positions, and the decisions made.
struct ReviewState {
  // The entry being drawn; once a page is complete, the last one drawn.
  std::int16_t drawPosition = 1;
  std::int16_t nextRow = 1;     // 1-20
  std::int16_t nextColumn = 1;  // 1, 21, 41, 61
  bool pageComplete = false;
  std::int16_t firstOfPage = 1;
  ListPlace highlight{1, 1, 1};
  ListPlace previous{1, 1, 1};  // the highlight an arrow key leaves
  ListPlace saved{1, 1, 1};     // the highlight kept over an action
  bool restore = false;
  bool cleared = false;   // the review has cleared the screen itself
  bool clearDue = false;  // and is to clear it again unless the copy covers it
  PageCopy copy;
  // The entries of the page being drawn in full, from position viewsFirst,
  // fetched together as its drawing starts.
  EntryView pageViews[kPageEntries];
  std::int16_t viewsFirst = 1;
  std::int16_t viewsLast = 1;
};

ListPlace place(int row, int column, int position);

// Draws the entry at s.drawPosition, or from a page's start the whole page
// (from its copy where the copy covers it); once the page is complete, also
// the highlight, the help lines and the key bar, and returns true: the page
// then waits for keys.
bool drawAtPosition(NameTable& table, ReviewState& s);

// After the keys of a complete page asked for a redraw: the screen is cleared
// before the next page is drawn, unless its copy covers it.
void leavePage(ReviewState& s);

// The review ends: the screen cleared when the review left it to clear.
void endReview(ReviewState& s);

// The entry at `place` written in the plain colours, or highlighted (the
// colours left plain).
void writePlainEntry(NameTable& table, const ListPlace& place);
void writeHighlightedEntry(NameTable& table, const ListPlace& place);

// The highlight after an arrow key, from highlight `h`, with `n` names. The
// result is `h` itself wherever the move would leave the page or pass the
// last name.
ListPlace movedHighlight(const ListPlace& h, KeyCode key, int n);

// After an action: the same page again with the highlight on the same place.
// `changed` says what the action may have changed on the page (kNoneChanged,
// kAnyChanged, or the position of the one entry), which the copy of the page
// takes into account.
void redrawKeepingHighlight(ReviewState& s, std::int16_t changed);

// The page drawn from `position` on, the highlight on it at row 1, column 1.
void drawFrom(ReviewState& s, int position);
