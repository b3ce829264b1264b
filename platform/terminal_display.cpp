// The display half of the terminal; see terminal_display.h.
#include "platform/terminal_display.h"

#include <climits>
#include <cstdio>
#include <cwchar>
#include <string>

#include "platform/codepage437.h"
#include "platform/console.h"
#include "platform/monotonic_clock.h"
#include "platform/terminal_glyphs.h"

#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace {

enum class ColourMode {
  none,     // attributes only
  eight,    // 8 colours; bright foregrounds in bold
  sixteen,  // 16 foreground colours
};

// How one code page 437 byte is shown.
struct CellGlyph {
  wchar_t wide;      // the Unicode glyph, or 0 when the terminal cannot show it
  char lineDrawing;  // else the alternate-set letter, or 0
  char ascii;        // else this
};

constexpr long kRefreshNanoseconds = 1000000000L / 30;
constexpr int kIdleTicksPerClockLook = 64;

struct Display {
  ColourMode colours = ColourMode::none;
  CellGlyph glyphs[256] = {};
  bool tooSmall = false;
  bool sentValid = false;  // `sent` holds what the terminal shows
  ScreenCell sent[kScreenRows][kScreenColumns] = {};
  std::uint64_t drawnRevision = 0;
  bool drawnOnce = false;
  int cursorVisibility = -1;  // as last given to curs_set
  // The terminal's cursor styles (DECSCUSR), when it has them: 2 block,
  // 4 underline; -1 before the first.
  const char* cursorStyleSet = nullptr;
  const char* cursorStyleReset = nullptr;
  int cursorStyle = -1;
  timespec lastRefresh = {};
  int idleTicks = 0;
  // A line shown over row 25 until the next key, or empty.
  std::wstring notice;
};

Display display;

// DOS colour numbers 0-7 (black, blue, green, cyan, red, magenta, brown,
// light grey) as curses colours, whose order has red and blue swapped.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
// The glyph of every byte, as far as the locale and the terminal allow: the
// Unicode glyph when the locale can encode it in one column, else the
// line-drawing set, else ASCII. No byte is ever sent as itself unless it is
// printable ASCII, so a name cannot hold a control sequence.
void chooseGlyphs() {
  for (int code = 0; code < 256; ++code) {
    auto byte = static_cast<std::uint8_t>(code);
    CellGlyph& glyph = display.glyphs[code];
    GlyphStandIn standIn = glyphStandInOf(byte);
    glyph.wide = 0;
    glyph.lineDrawing = standIn.lineDrawing;
    glyph.ascii = standIn.ascii;
    auto wide = static_cast<wchar_t>(glyphOf(byte));
    char encoded[MB_LEN_MAX];
    std::mbstate_t state{};
    if (std::wcrtomb(encoded, wide, &state) != static_cast<std::size_t>(-1) && wcwidth(wide) == 1)
      glyph.wide = wide;
  }
}

void setUpColours() {
  display.colours = ColourMode::none;
  if (!has_colors() || start_color() == ERR) return;
  // Pair 0 (outside the 80x25 screen, the size notice, the screen left
  // behind) is the terminal's own foreground and background.
  use_default_colors();
  if (COLORS >= 16 && COLOR_PAIRS >= 1 + 8 * 16) {
    display.colours = ColourMode::sixteen;
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 16; ++fg)
        init_pair(static_cast<short>(1 + bg * 16 + fg),
                  static_cast<short>(kCursesColour[fg & 7] + (fg & 8)), kCursesColour[bg]);
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    // Pair 0 is the terminal's own default, so black on black has no pair
    // of its own (see cellLook).
    display.colours = ColourMode::eight;
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 8; ++fg)
        if (bg * 8 + fg != 0)
          init_pair(static_cast<short>(bg * 8 + fg), kCursesColour[fg], kCursesColour[bg]);
  }
}

// The curses attributes and colour pair of a cell; may turn the character
// into a blank where the colours make it invisible anyway.
void cellLook(const ScreenCell& cell, attr_t& attributes, short& pair, std::uint8_t& character) {
  int fg = cell.attribute & 15;
  int bg = (cell.attribute >> 4) & 7;
  attributes = (cell.attribute & 128) ? A_BLINK : A_NORMAL;
  pair = 0;
  switch (display.colours) {
    case ColourMode::sixteen:
      pair = static_cast<short>(1 + bg * 16 + fg);
      break;
    case ColourMode::eight:
      pair = static_cast<short>(bg * 8 + (fg & 7));
      if (fg & 8) attributes |= A_BOLD;
      if (pair == 0) {
        // Black on black: a blank in light grey on black; dark grey on black
        // as dim light grey.
        pair = 7;
        if (fg == 0)
          character = 32;
        else
          attributes = (attributes & ~A_BOLD) | A_DIM;
      }
      break;
    case ColourMode::none:
      if (bg != 0) attributes |= A_REVERSE;
      if (fg & 8) attributes |= A_BOLD;
      break;
  }
}

void drawCell(int row, int column, const ScreenCell& cell) {
  attr_t attributes = A_NORMAL;
  short pair = 0;
  std::uint8_t character = cell.character;
  cellLook(cell, attributes, pair, character);
  const CellGlyph& glyph = display.glyphs[character];
  if (glyph.wide != 0) {
    wchar_t text[2] = {glyph.wide, 0};
    cchar_t shown;
    setcchar(&shown, text, attributes, pair, nullptr);
    mvwadd_wch(stdscr, row, column, &shown);
  } else {
    chtype shown =
        glyph.lineDrawing != 0 ? NCURSES_ACS(glyph.lineDrawing) : static_cast<chtype>(glyph.ascii);
    // The bottom right cell of a terminal of exactly 80x25 reports an error
    // after it is drawn; the cell is drawn all the same.
    mvwaddch(stdscr, row, column, shown | attributes | COLOR_PAIR(pair));
  }
}

void setCursorVisibility(int visibility) {
  if (visibility == display.cursorVisibility) return;
  display.cursorVisibility = visibility;
  // A terminal without a block cursor gets its normal one.
  if (curs_set(visibility) == ERR && visibility == 2) curs_set(1);
}

// Shows the cursor as a block or an underline: through the terminal's cursor
// styles where it has them, else as its "very visible" cursor for a block.
void showCursorShaped(bool block) {
  if (display.cursorStyleSet == nullptr) {
    setCursorVisibility(block ? 2 : 1);
    return;
  }
  setCursorVisibility(1);
  int style = block ? 2 : 4;
  if (style == display.cursorStyle) return;
  display.cursorStyle = style;
  putp(tiparm(display.cursorStyleSet, style));
  // putp writes through stdout's buffer, not ncurses' own.
  std::fflush(stdout);
}

// Asks for a larger window, in the terminal's own colours.
void drawSizeNotice() {
  werase(stdscr);
  std::string size = "(now " + std::to_string(COLS) + " x " + std::to_string(LINES) + ")";
  const std::string lines[] = {"Please make this window larger:", "at least 80 columns",
                               "by 25 rows", size};
  int row = 0;
  for (const std::string& line : lines)
    if (row < LINES) mvwaddnstr(stdscr, row++, 0, line.c_str(), COLS);
  setCursorVisibility(0);
}

// Draws the notice over row 25, in yellow on blue, blanks to column 80.
void drawNotice() {
  attr_t attributes = A_NORMAL;
  short pair = 0;
  std::uint8_t character = ' ';
  cellLook(ScreenCell{' ', attributeOf(14, 1)}, attributes, pair, character);
  wattr_set(stdscr, attributes, pair, nullptr);
  int columns = 0;
  std::wstring shown;
  for (wchar_t c : display.notice) {
    const int width = wcwidth(c);
    if (width < 0 || columns + width > kScreenColumns) break;
    shown += c;
    columns += width;
  }
  shown.append(static_cast<std::size_t>(kScreenColumns - columns), L' ');
  mvwaddnwstr(stdscr, kScreenRows - 1, 0, shown.c_str(), static_cast<int>(shown.size()));
  wattr_set(stdscr, A_NORMAL, 0, nullptr);
  // The cells under it are sent again once it is gone.
  for (ScreenCell& sent : display.sent[kScreenRows - 1]) sent = ScreenCell{0, 0xFF};
}

}  // namespace

void showDisplayNotice(const std::wstring& text) {
  if (text == display.notice) return;
  display.notice = text;
  if (!display.tooSmall && display.sentValid && text.empty())
    for (ScreenCell& sent : display.sent[kScreenRows - 1]) sent = ScreenCell{0, 0xFF};
  display.drawnOnce = false;  // drawn at the next refresh
}

void drawDisplay() {
  const ConsoleState& console = consoleState();
  display.drawnRevision = console.revision;
  display.drawnOnce = true;
  display.lastRefresh = monotonicNow();
  if (display.tooSmall) {
    wnoutrefresh(stdscr);
    doupdate();
    return;
  }
  for (int row = 0; row < kScreenRows; ++row)
    for (int column = 0; column < kScreenColumns; ++column) {
      const ScreenCell& cell = console.cells[row][column];
      ScreenCell& sent = display.sent[row][column];
      if (display.sentValid && cell.character == sent.character && cell.attribute == sent.attribute)
        continue;
      drawCell(row, column, cell);
      sent = cell;
    }
  display.sentValid = true;
  if (!display.notice.empty()) drawNotice();
  // Scan lines from 5 down are an underline; a cursor that starts higher
  // is a block.
  if (console.cursorShown)
    showCursorShaped(console.cursorStart < 5);
  else
    setCursorVisibility(0);
  // A pending cursor (after a character in column 80) stays in column 80.
  wmove(stdscr, console.row - 1, console.column - 1);
  wnoutrefresh(stdscr);
  doupdate();
}

void redrawDisplay() {
  display.tooSmall = LINES < kScreenRows || COLS < kScreenColumns;
  display.sentValid = false;
  display.cursorVisibility = -1;
  werase(stdscr);
  if (display.tooSmall) drawSizeNotice();
  clearok(curscr, TRUE);
  drawDisplay();
}

const char* terminalCapability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1) || value[0] == 0)
    return nullptr;
  return value;
}

void setUpDisplay() {
  setUpColours();
  chooseGlyphs();
  display.cursorStyleSet = terminalCapability("Ss");
  display.cursorStyleReset = terminalCapability("Se");
  display.cursorStyle = -1;
  display.drawnOnce = false;
  display.idleTicks = 0;
}

bool consoleChangedSinceDrawn() {
  return !display.drawnOnce || consoleState().revision != display.drawnRevision;
}

bool displayRefreshDue(bool changed) {
  if (!changed && ++display.idleTicks < kIdleTicksPerClockLook) return false;
  display.idleTicks = 0;
  return nanosecondsSince(display.lastRefresh, monotonicNow()) >= kRefreshNanoseconds;
}

void noteDisplayRefreshed() {
  display.lastRefresh = monotonicNow();
}

bool displayTooSmall() {
  return display.tooSmall;
}

void resetCursorStyle() {
  if (display.cursorStyle >= 0 && display.cursorStyleReset != nullptr) {
    putp(display.cursorStyleReset);
    std::fflush(stdout);
  }
  display.cursorStyle = -1;
}

void blankDisplay() {
  wattrset(stdscr, A_NORMAL);
  wbkgdset(stdscr, ' ');
  werase(stdscr);
  wnoutrefresh(stdscr);
  doupdate();
  resetCursorStyle();
  curs_set(1);
}

void ringDisplayBell() {
  if (beep() == ERR) flash();
}
