// The pages of the review screen; see review_page.h.
#include "review/review_page.h"

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "review/key_bar.h"
#include "review/page_drawing.h"
#include "textui/keys.h"

namespace {

// Copies the n bytes (at most 32) from `from` to `to` in at most two
// pieces of a fixed size, which write no byte past the n.
inline void copyShort(char* to, const char* from, std::size_t n) {
  if (n >= 16) {
    std::memcpy(to, from, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
  }
}

// The count as it follows a name: sign (a blank or "-"), digits, a blank;
// written from `out` on, which has room for kCountRoom bytes. Returns its
// length.
constexpr std::size_t kCountRoom = 13;
std::size_t putCount(std::int32_t count, char* out) {
  const std::int64_t value = count;
  out[0] = value < 0 ? '-' : ' ';
  // Most counts have one or two digits.
  const std::int64_t magnitude = value < 0 ? -value : value;
  if (magnitude < 100) {
    const bool two = magnitude >= 10;
    out[1] = static_cast<char>(two ? '0' + magnitude / 10 : '0' + magnitude);
    out[2] = static_cast<char>(two ? '0' + magnitude % 10 : ' ');
    out[3] = ' ';
    return two ? 4 : 3;
  }
  char* end = std::to_chars(out + 1, out + kCountRoom - 1, magnitude).ptr;
  *end++ = ' ';
  return static_cast<std::size_t>(end - out);
}

// Writes `entry` at (row, column) in the given colours: the name and the
// count each as one piece, so that a count that does not fit on the row goes
// to column 1 of the next. Returns the columns the two take together, and
// notes the entry in `shown`, if given. With `asCells`, an entry that fits
// on its row is put there as the cells the writing makes, the cursor and the
// colours left as they are: what a page drawn at once does for every entry
// but its last, whose writing leaves the cursor and colours the page's
// drawing leaves.
int writeEntry(const EntryView& entry, int row, int column, int foreground, int background,
               ShownEntry* shown = nullptr, bool asCells = false) {
  // The name with its count behind it; a name longer than a row is not
  // copied, only its count.
  const std::size_t length = entry.name.size();
  char line[kScreenColumns + kCountRoom];
  const bool inLine = length <= kScreenColumns;
  if (length <= 32)
    copyShort(line, entry.name.data(), length);
  else if (inLine)
    std::memcpy(line, entry.name.data(), length);
  char* const count = inLine ? line + length : line;
  const std::size_t countLength = putCount(entry.count, count);
  const std::size_t width = length + countLength;
  if (shown) {
    shown->noted = length <= kColumnWidth;
    shown->width = static_cast<std::uint8_t>(width < 255 ? width : 255);
    if (shown->noted) {
      shown->length = static_cast<std::uint8_t>(length);
      copyShort(shown->name, entry.name.data(), length);
      shown->count = entry.count;
    }
  }
  const bool fits = width <= static_cast<std::size_t>(kScreenColumns - column + 1);
  if (asCells && fits) {
    putText(row, column, std::string_view(line, width), attributeOf(foreground, background));
    return static_cast<int>(width);
  }
  setColours(foreground, background);
  if (fits) {
    // Both fit on the row: written as one piece, they fill the same cells.
    writeTextAt(row, column, std::string_view(line, width));
  } else {
    placeCursor(row, column);
    writeText(entry.name);
    writeText(std::string_view(count, countLength));
  }
  return static_cast<int>(width);
}

// The help lines below the list: where each starts and its text.
struct HelpLine {
  int row;
  int column;
  std::string_view text;
};
constexpr HelpLine kHelpLines[] = {
    {22, 5, "Use <PageUp>, <PageDown> to view names, \x18 \x19 \x1A \x1B to high light names,"},
    {23, 10, "<Esc> to quit, <Ctrl-F10> to delete the highlighted name,"},
    {24, 8, "and <Home> and <End> to go to the beginning and end of names."}};
constexpr int kHelpLineCount = sizeof kHelpLines / sizeof kHelpLines[0];
// Each line ends before column 80, so that writing it leaves the cursor
// right after it.
static_assert([] {
  for (const HelpLine& line : kHelpLines)
    if (line.column + static_cast<int>(line.text.size()) > kScreenColumns) return false;
  return true;
}());

// The help lines as the cells writing them in the plain colours makes.
struct HelpCells {
  ScreenCell cells[kHelpLineCount][kScreenColumns];
};

HelpCells makeHelpCells() {
  HelpCells help;
  const std::uint8_t attribute = attributeOf(kPlainForeground, kPlainBackground);
  for (int k = 0; k < kHelpLineCount; ++k)
    for (std::size_t c = 0; c < kHelpLines[k].text.size(); ++c)
      help.cells[k][c] = ScreenCell{static_cast<std::uint8_t>(kHelpLines[k].text[c]), attribute};
  return help;
}

// Writes the help lines in the plain colours, the cursor left after the last.
void writeHelpLines() {
  static const HelpCells help = makeHelpCells();
  setColours(kPlainForeground, kPlainBackground);
  for (int k = 0; k < kHelpLineCount; ++k)
    putCells(kHelpLines[k].row, kHelpLines[k].column, help.cells[k],
             static_cast<int>(kHelpLines[k].text.size()));
  const HelpLine& last = kHelpLines[kHelpLineCount - 1];
  placeCursor(last.row, last.column + static_cast<int>(last.text.size()));
}

// Notes in the copy that the entry at `position` (or any, kAnyChanged; or
// none, kNoneChanged) may change before the page is drawn again.
void noteChanged(PageCopy& copy, std::int16_t position) {
  if (position == kNoneChanged) return;
  if (copy.changed == 0 || position == kAnyChanged)
    copy.changed = position;
  else if (copy.changed != position)
    copy.changed = kAnyChanged;
}

// The last position of the page that starts at `first`.
int pageLast(int first, int n) {
  return first + kPageEntries - 1 < n ? first + kPageEntries - 1 : n;
}

// Where the `k`-th entry of a page (from 0) stands.
int rowOf(int k) {
  return k % kRowsPerColumn + 1;
}
int columnOf(int k) {
  return k / kRowsPerColumn * kColumnWidth + 1;
}

// Notes in the copy being recorded what the entry drawn `k`-th (from 0) on
// the page showed.
void noteDrawn(PageCopy& copy, int k) {
  const ShownEntry& shown = copy.shown[k];
  if (!shown.noted) {
    copy.kept = false;
  } else if (shown.width > kColumnWidth) {
    if (columnOf(k) < kLastColumn) {
      if (k + kRowsPerColumn < kPageEntries) copy.overlapped[k + kRowsPerColumn] = true;
    } else if (rowOf(k) < kRowsPerColumn) {
      copy.overlapped[rowOf(k)] = true;  // the first entry of the next row
    }
  }
}

// After entry `i` of the `n` was written entry by entry: the place of the
// next, and whether the page is complete.
void advanceDrawPlace(ReviewState& s, int i, int n) {
  if (++s.nextRow > kRowsPerColumn) {
    s.nextRow = 1;
    s.nextColumn = static_cast<std::int16_t>(s.nextColumn + kColumnWidth);
    if (s.nextColumn > kLastColumn) {
      s.nextColumn = 1;
      s.pageComplete = true;
    }
  }
  if (i == n) {
    s.nextRow = 1;
    s.nextColumn = 1;
    s.pageComplete = true;
  }
}

// Writes the `count` entries of the page fetched into s.pageViews at their
// places in page order, noting them in the copy when it is recording: as
// writing each in turn does, every entry but the last put as the cells its
// writing makes (an entry that fits on its row is its name and count, each
// byte a cell in the plain colours), the last written at the cursor.
// drawPageAtOnce on a screen of blank cells in the plain colours, when
// every entry but the last has a name of at most 20 characters and fits on
// its row: the rows are made as text first, each entry written over the
// text in page order as it would be written over the screen, and each row
// put at once; a cell no entry writes stays blank, as on the screen. False,
// with nothing drawn, for a page with other entries.
bool drawPageRows(ReviewState& s, int count) {
  const bool recording = s.copy.recording;
  // Room after each row for the blank the writing of a count of one digit
  // puts past it.
  char text[kRowsPerColumn][kScreenColumns + kCountRoom];
  std::memset(text, ' ', sizeof text);
  int row = 0, column = 0;  // from 0
  for (int k = 0; k < count - 1; ++k) {
    const EntryView& entry = s.pageViews[k];
    const std::size_t length = entry.name.size();
    if (length > kColumnWidth) return false;
    // The count after the name where it goes on the row, the byte it puts
    // past its end put back.
    char* const place = &text[row][column];
    const char after = place[length + 3];
    const std::size_t countLength = putCount(entry.count, place + length);
    place[length + 3] = countLength == 3 ? after : place[length + 3];
    const std::size_t width = length + countLength;
    if (column == kLastColumn - 1 && width > kColumnWidth) return false;  // not on its row
    copyShort(place, entry.name.data(), length);
    if (recording) {
      ShownEntry& shown = s.copy.shown[k];
      shown.noted = true;
      shown.width = static_cast<std::uint8_t>(width);
      shown.length = static_cast<std::uint8_t>(length);
      copyShort(shown.name, entry.name.data(), length);
      shown.count = entry.count;
      if (width > kColumnWidth) noteDrawn(s.copy, k);
    }
    if (++row == kRowsPerColumn) {
      row = 0;
      column += kColumnWidth;
    }
  }
  const int rows = count - 1 < kRowsPerColumn ? count - 1 : kRowsPerColumn;
  const std::uint8_t attribute = attributeOf(kPlainForeground, kPlainBackground);
  for (int r = 0; r < rows; ++r)
    putText(r + 1, 1, std::string_view(text[r], kScreenColumns), attribute);
  ShownEntry* const shown = recording ? &s.copy.shown[count - 1] : nullptr;
  writeEntry(s.pageViews[count - 1], rowOf(count - 1), columnOf(count - 1), kPlainForeground,
             kPlainBackground, shown);
  if (shown) noteDrawn(s.copy, count - 1);
  return true;
}

// `blank`: the screen is blank cells in the plain colours.
void drawPageAtOnce(ReviewState& s, int count, bool blank) {
  if (blank && drawPageRows(s, count)) return;
  const std::uint8_t attribute = attributeOf(kPlainForeground, kPlainBackground);
  const bool recording = s.copy.recording;
  int row = 1, column = 1;
  for (int k = 0; k < count - 1; ++k) {
    const EntryView& entry = s.pageViews[k];
    ShownEntry* const shown = recording ? &s.copy.shown[k] : nullptr;
    const std::size_t length = entry.name.size();
    if (length > kColumnWidth) {
      // A long name: the cells as writing the entry makes them.
      writeEntry(entry, row, column, kPlainForeground, kPlainBackground, shown, true);
    } else {
      char line[kColumnWidth + kCountRoom];
      std::memcpy(line, entry.name.data(), length);
      const std::size_t width = length + putCount(entry.count, line + length);
      if (shown) {
        shown->noted = true;
        shown->width = static_cast<std::uint8_t>(width);
        shown->length = static_cast<std::uint8_t>(length);
        // From the name itself: the line's bytes were just stored one by
        // one, and reading them back at once waits for those stores.
        std::memcpy(shown->name, entry.name.data(), length);
        shown->count = entry.count;
      }
      if (width <= static_cast<std::size_t>(kScreenColumns - column + 1))
        putText(row, column, std::string_view(line, width), attribute);
      else
        writeEntry(entry, row, column, kPlainForeground, kPlainBackground, nullptr, true);
    }
    if (shown) noteDrawn(s.copy, k);
    if (++row > kRowsPerColumn) {
      row = 1;
      column += kColumnWidth;
    }
  }
  ShownEntry* const shown = recording ? &s.copy.shown[count - 1] : nullptr;
  writeEntry(s.pageViews[count - 1], row, column, kPlainForeground, kPlainBackground, shown);
  if (shown) noteDrawn(s.copy, count - 1);
}

// Puts the page from `first` on the screen from the copy, when the copy holds
// that page and every entry that changed since can be written again alone;
// otherwise changes nothing and returns false.
bool drawnFromCopy(NameTable& table, PageCopy& copy, int first, int n) {
  if (!pageCopiesKept() || !copy.made || copy.first != first || copy.last != pageLast(first, n))
    return false;
  const int entries = copy.last - first + 1;
  // Only the entries that may have changed are looked at.
  int from = 0, to = -1;
  if (copy.changed == kAnyChanged) {
    to = entries - 1;
  } else if (copy.changed >= first && copy.changed <= copy.last) {
    from = to = copy.changed - first;
  }
  bool changed[kPageEntries] = {};
  bool any = false;
  for (int k = from; k <= to; ++k) {
    const EntryView entry = viewEntry(table, static_cast<std::int16_t>(first + k));
    const ShownEntry& shown = copy.shown[k];
    if (entry.count == shown.count && entry.name.size() == shown.length &&
        std::memcmp(entry.name.data(), shown.name, shown.length) == 0)
      continue;
    if (shown.width > kColumnWidth || copy.overlapped[k]) return false;
    char buffer[kCountRoom];
    if (entry.name.size() + putCount(entry.count, buffer) > kColumnWidth) return false;
    changed[k] = any = true;
  }
  // The screen stood as the copy when the copy was kept: only the rows
  // written since differ from it.
  restoreWrittenRows(copy.cells);
  copy.changed = 0;
  for (int k = from; k <= to && any; ++k) {
    if (!changed[k]) continue;
    // The entry's columns blank, then the entry as the page writes it.
    setColours(kPlainForeground, kPlainBackground);
    placeCursor(rowOf(k), columnOf(k));
    writeText(std::string_view("                    ", kColumnWidth));
    writeEntry(viewEntry(table, static_cast<std::int16_t>(first + k)), rowOf(k), columnOf(k),
               kPlainForeground, kPlainBackground, &copy.shown[k]);
    // The copy takes the entry's columns, the only cells written.
    std::memcpy(&copy.cells[rowOf(k) - 1][columnOf(k) - 1],
                &consoleState().cells[rowOf(k) - 1][columnOf(k) - 1],
                kColumnWidth * sizeof(ScreenCell));
  }
  markCellsKept();
  return true;
}

}  // namespace

void writePlainEntry(NameTable& table, const ListPlace& place) {
  writeEntry(viewEntry(table, place.position), place.row, place.column, kPlainForeground,
             kPlainBackground);
}

void writeHighlightedEntry(NameTable& table, const ListPlace& place) {
  writeEntry(viewEntry(table, place.position), place.row, place.column, kHighForeground,
             kHighBackground);
  setColours(kPlainForeground, kPlainBackground);
}

ListPlace place(int row, int column, int position) {
  return ListPlace{static_cast<std::int16_t>(row), static_cast<std::int16_t>(column),
                   static_cast<std::int16_t>(position)};
}

ListPlace movedHighlight(const ListPlace& h, KeyCode key, int n) {
  const int r = h.row, c = h.column, p = h.position;
  switch (key) {
    case keys::up:
      if (r - 1 >= 1) return place(r - 1, c, p - 1);
      if (c == 1) return h;
      return place(kRowsPerColumn, c - kColumnWidth, p - 1);
    case keys::down: {
      ListPlace next = place(r + 1, c, p + 1);
      if (r + 1 > kRowsPerColumn) {
        if (c == kLastColumn) return h;
        next = place(1, c + kColumnWidth, p + 1);
      }
      return p + 1 > n ? h : next;
    }
    case keys::right: {
      int row = r, column = c + kColumnWidth, position = p + kColumnWidth;
      if (c == kLastColumn) {
        if (r >= kRowsPerColumn) return h;
        row = r + 1;
        column = 1;
        position = p - (kPageEntries - kRowsPerColumn - 1);  // p - 59
      }
      if (position > n) {
        while (column > 1) {
          column -= kColumnWidth;
          position -= kColumnWidth;
        }
        ++row;
        ++position;
        if (row > kRowsPerColumn || position > n) return h;
      }
      return place(row, column, position);
    }
    case keys::left: {
      int row = r, column = c - kColumnWidth, position = p - kColumnWidth;
      if (column < 1) {
        if (r <= 1) return h;
        row = r - 1;
        column = kLastColumn;
        position = p + (kPageEntries - kRowsPerColumn - 1);  // p + 59
      }
      return position > n ? h : place(row, column, position);
    }
    default:
      return h;
  }
}

void redrawKeepingHighlight(ReviewState& s, std::int16_t changed) {
  noteChanged(s.copy, changed);
  s.saved = s.highlight;
  s.drawPosition = static_cast<std::int16_t>(s.firstOfPage - 1);
  s.restore = true;
  setColours(kPlainForeground, kPlainBackground);
}

void drawFrom(ReviewState& s, int position) {
  s.drawPosition = static_cast<std::int16_t>(position - 1);
  s.nextRow = 1;
  s.nextColumn = 1;
  s.highlight = place(1, 1, position);
}

bool drawAtPosition(NameTable& table, ReviewState& s) {
  const int n = table.size;
  const std::int16_t i = s.drawPosition;
  const bool pageStart = s.nextRow == 1 && s.nextColumn == 1;
  const bool fromCopy = pageStart && drawnFromCopy(table, s.copy, i, n);
  // The screen is blank in the plain colours once the review cleared it.
  const bool blank = s.clearDue && !fromCopy;
  if (blank) clearScreen();
  s.clearDue = false;
  if (pageStart) {
    s.highlight = place(1, 1, i);
    s.firstOfPage = i;
  }
  if (s.restore) {
    s.highlight = s.saved;
    s.restore = false;
  }
  if (fromCopy) {
    // The whole page stands as its entries would have drawn it; the state
    // is the one its last entry would have left.
    s.drawPosition = static_cast<std::int16_t>(pageLast(i, n));
    s.pageComplete = true;
  } else {
    if (pageStart) {
      s.copy.made = false;
      s.copy.changed = 0;
      s.copy.recording = s.cleared;
      s.copy.kept = true;
      s.copy.first = i;
      std::memset(s.copy.overlapped, 0, sizeof s.copy.overlapped);
      s.viewsFirst = i;
      s.viewsLast = static_cast<std::int16_t>(pageLast(i, n));
      viewEntries(table, i, static_cast<std::int16_t>(s.viewsLast - i + 1), s.pageViews);
    }
    if (pagesDrawnAtOnce() && pageStart) {
      // The whole page, left as drawing its entries one after the other
      // from here leaves it.
      drawPageAtOnce(s, s.viewsLast - i + 1, blank);
      s.drawPosition = s.viewsLast;
      s.nextRow = 1;
      s.nextColumn = 1;
      s.pageComplete = true;
    } else {
      ShownEntry* shown = s.copy.recording ? &s.copy.shown[i - s.copy.first] : nullptr;
      writeEntry(s.pageViews[i - s.viewsFirst], s.nextRow, s.nextColumn, kPlainForeground,
                 kPlainBackground, shown);
      if (shown) noteDrawn(s.copy, i - s.copy.first);
      advanceDrawPlace(s, i, n);
    }
    if (s.pageComplete && s.copy.recording && s.copy.kept) {
      s.copy.made = true;
      s.copy.last = s.drawPosition;
      std::memcpy(s.copy.cells, consoleState().cells, sizeof s.copy.cells);
      markCellsKept();
    }
  }
  if (!s.pageComplete) return false;
  s.copy.recording = false;
  writeHighlightedEntry(table, s.highlight);
  writeHelpLines();
  writeKeyBar();
  return true;
}

void leavePage(ReviewState& s) {
  setColours(kPlainForeground, kPlainBackground);
  s.clearDue = true;
  s.cleared = true;
  s.pageComplete = false;
}

void endReview(ReviewState& s) {
  if (s.clearDue) clearScreen();
}
