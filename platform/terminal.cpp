// The real terminal through ncursesw: the mirror of the virtual console (only
// changed cells are sent, at most about 30 times a second), the notice for a
// window that is too small, key decoding into KeyCodes, and the way back to
// the shell; see terminal.h.
#include "platform/terminal.h"

#include <time.h>
#include <unistd.h>

#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <deque>
#include <string>
#include <vector>

#include "platform/codepage437.h"
#include "platform/console.h"
#include "platform/key_sequences.h"
#include "platform/run_end.h"
#include "platform/signals.h"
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

// A key code that ncurses reports for a key it learned by capability name.
struct NamedKey {
  int cursesKey;
  KeyCode code;
};

constexpr long kRefreshNanoseconds = 1000000000L / 30;
constexpr int kWaitMilliseconds = 100;
constexpr int kIdleTicksPerClockLook = 64;
// Codes given to the sequences of knownKeySequences() through define_key,
// far above ncurses' own and its extended capabilities.
constexpr int kOwnKeyBase = 0x4000;
// A look for a key that follows this many empty looks with nothing drawn
// in between (a loop that only waits for a key) waits a little for one, so
// that such a loop does not spin.
constexpr int kIdlePolls = 100;
constexpr int kIdlePollMilliseconds = 10;
// A terminal that returns nothing at once this often in a row is gone.
constexpr int kLostTerminalReads = 50;

struct Terminal {
  bool active = false;
  SCREEN* screen = nullptr;
  ColourMode colours = ColourMode::none;
  CellGlyph glyphs[256] = {};
  std::vector<NamedKey> namedKeys;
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
  std::deque<KeyCode> keys;  // decoded, not yet taken
  int quickFailures = 0;     // waits in a row that ended at once without input
  int emptyPolls = 0;        // looks without a key, with nothing drawn between
  std::uint64_t polledRevision = 0;
};

Terminal terminal;

// DOS colour numbers 0-7 (black, blue, green, cyan, red, magenta, brown,
// light grey) as curses colours, whose order has red and blue swapped.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

long nanosecondsSince(const timespec& then, const timespec& now) {
  return (now.tv_sec - then.tv_sec) * 1000000000L + (now.tv_nsec - then.tv_nsec);
}

timespec monotonicNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now;
}

// The glyph of every byte, as far as the locale and the terminal allow: the
// Unicode glyph when the locale can encode it in one column, else the
// line-drawing set, else ASCII. No byte is ever sent as itself unless it is
// printable ASCII, so a name cannot hold a control sequence.
void chooseGlyphs() {
  for (int code = 0; code < 256; ++code) {
    auto byte = static_cast<std::uint8_t>(code);
    CellGlyph& glyph = terminal.glyphs[code];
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
  terminal.colours = ColourMode::none;
  if (!has_colors() || start_color() == ERR) return;
  // Pair 0 (outside the 80x25 screen, the size notice, the screen left
  // behind) is the terminal's own foreground and background.
  use_default_colors();
  if (COLORS >= 16 && COLOR_PAIRS >= 1 + 8 * 16) {
    terminal.colours = ColourMode::sixteen;
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 16; ++fg)
        init_pair(static_cast<short>(1 + bg * 16 + fg),
                  static_cast<short>(kCursesColour[fg & 7] + (fg & 8)), kCursesColour[bg]);
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    // Pair 0 is the terminal's own default, so black on black has no pair
    // of its own (see cellLook).
    terminal.colours = ColourMode::eight;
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
  switch (terminal.colours) {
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
  const CellGlyph& glyph = terminal.glyphs[character];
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
  if (visibility == terminal.cursorVisibility) return;
  terminal.cursorVisibility = visibility;
  // A terminal without a block cursor gets its normal one.
  if (curs_set(visibility) == ERR && visibility == 2) curs_set(1);
}

// Shows the cursor as a block or an underline: through the terminal's cursor
// styles where it has them, else as its "very visible" cursor for a block.
void showCursorShaped(bool block) {
  if (terminal.cursorStyleSet == nullptr) {
    setCursorVisibility(block ? 2 : 1);
    return;
  }
  setCursorVisibility(1);
  int style = block ? 2 : 4;
  if (style == terminal.cursorStyle) return;
  terminal.cursorStyle = style;
  putp(tiparm(terminal.cursorStyleSet, style));
  // putp writes through stdout's buffer, not ncurses' own.
  std::fflush(stdout);
}

// Gives the terminal its own cursor style back.
void resetCursorStyle() {
  if (terminal.cursorStyle >= 0 && terminal.cursorStyleReset != nullptr) {
    putp(terminal.cursorStyleReset);
    std::fflush(stdout);
  }
  terminal.cursorStyle = -1;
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

// Sends what changed since the last refresh, or all of it after a resize.
void drawScreen() {
  const ConsoleState& console = consoleState();
  terminal.drawnRevision = console.revision;
  terminal.drawnOnce = true;
  terminal.lastRefresh = monotonicNow();
  if (terminal.tooSmall) {
    wnoutrefresh(stdscr);
    doupdate();
    return;
  }
  for (int row = 0; row < kScreenRows; ++row)
    for (int column = 0; column < kScreenColumns; ++column) {
      const ScreenCell& cell = console.cells[row][column];
      ScreenCell& sent = terminal.sent[row][column];
      if (terminal.sentValid && cell.character == sent.character &&
          cell.attribute == sent.attribute)
        continue;
      drawCell(row, column, cell);
      sent = cell;
    }
  terminal.sentValid = true;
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

// After a resize or a pause: everything is drawn again.
void redrawAll() {
  terminal.tooSmall = LINES < kScreenRows || COLS < kScreenColumns;
  terminal.sentValid = false;
  terminal.cursorVisibility = -1;
  werase(stdscr);
  if (terminal.tooSmall) drawSizeNotice();
  clearok(curscr, TRUE);
  drawScreen();
}

// Gives the shell the terminal for a SIGTSTP and takes it back afterwards;
// redraws after a continue that followed a stop from elsewhere.
void handlePauses() {
  if (takePauseRequest()) {
    resetCursorStyle();
    holdTerminalStops(true);
    endwin();
    holdTerminalStops(false);
    pauseProcess();
    takeContinued();
    redrawAll();
  }
  if (takeContinued()) redrawAll();
}

KeyCode keyCodeOfFunctionKey(int cursesKey) {
  int own = cursesKey - kOwnKeyBase;
  std::span<const KeySequence> sequences = knownKeySequences();
  if (own >= 0 && own < static_cast<int>(sequences.size())) return sequences[own].code;
  for (const NamedKey& named : terminal.namedKeys)
    if (named.cursesKey == cursesKey) return named.code;
  return keyCodeOfCursesKey(cursesKey);
}

// The string of a terminfo capability, or null when the terminal has none.
const char* capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1) || value[0] == 0)
    return nullptr;
  return value;
}

// Learns the key code ncurses gives the capability `name`, if the terminal
// has it.
void learnNamedKey(const char* name, KeyCode code) {
  const char* value = capability(name);
  if (value == nullptr) return;
  int cursesKey = key_defined(value);
  if (cursesKey > 0) terminal.namedKeys.push_back(NamedKey{cursesKey, code});
}

// The modified keys by capability name, then every known sequence under a
// code of its own, so that a sequence means the same on every terminal.
void setUpKeys() {
  terminal.namedKeys.clear();
  learnNamedKey("kLFT5", keyCodeOfSequence("\033[1;5D"));
  learnNamedKey("kRIT5", keyCodeOfSequence("\033[1;5C"));
  // F34 is Ctrl+F10 where F25-F36 are the Ctrl+F1-F12 of the xterm
  // convention: F10 is CSI n ~ and F34 is CSI n ; 5 ~.
  const char* f10 = capability("kf10");
  const char* f34 = capability("kf34");
  if (f10 != nullptr && f34 != nullptr) {
    std::string expected(f10);
    if (expected.size() > 3 && expected.back() == '~') {
      expected.insert(expected.size() - 1, ";5");
      if (expected == f34) learnNamedKey("kf34", keyCodeOfSequence("\033[21;5~"));
    }
  }
  std::span<const KeySequence> sequences = knownKeySequences();
  for (std::size_t i = 0; i < sequences.size(); ++i) {
    std::string bytes(sequences[i].bytes);
    define_key(bytes.c_str(), kOwnKeyBase + static_cast<int>(i));
  }
}

// Reads what the terminal sent into the key queue, waiting up to
// `milliseconds` for the first of it (0: not at all). Handles resizes.
// Returns false when nothing came.
bool readKeys(int milliseconds) {
  bool any = false;
  for (;;) {
    wtimeout(stdscr, any ? 0 : milliseconds);
    timespec before = monotonicNow();
    wint_t character = 0;
    int result = wget_wch(stdscr, &character);
    if (result == ERR) {
      if (any || milliseconds == 0) return any;
      // Woken early without input: a signal, or a terminal that is gone.
      if (nanosecondsSince(before, monotonicNow()) < milliseconds * 500000L) {
        if (++terminal.quickFailures >= kLostTerminalReads) noteStopRequest();
      } else {
        terminal.quickFailures = 0;
      }
      return false;
    }
    any = true;
    terminal.quickFailures = 0;
    KeyCode key = 0;
    if (result == KEY_CODE_YES) {
      if (character == KEY_RESIZE) {
        redrawAll();
        continue;
      }
      key = keyCodeOfFunctionKey(static_cast<int>(character));
    } else {
      key = keyCodeOfTypedCharacter(static_cast<char32_t>(character));
    }
    if (key != 0) terminal.keys.push_back(key);
  }
}

KeyCode popKey() {
  if (terminal.tooSmall || terminal.keys.empty()) return 0;
  KeyCode key = terminal.keys.front();
  terminal.keys.pop_front();
  return key;
}

}  // namespace

bool terminalAvailable() {
  return isatty(0) && isatty(1);
}

void startTerminal() {
  if (terminal.active) return;
  // ncurses needs the character type of the user's locale; the other
  // categories stay "C" so that nothing else behaves differently in a
  // terminal than headless.
  std::setlocale(LC_CTYPE, "");
  // Before ncurses starts, so that it leaves these signals to us.
  installStopSignals();
  installPauseSignals();
  terminal.screen = newterm(nullptr, stdout, stdin);
  if (terminal.screen == nullptr) {
    // Nothing is open yet: the run ends before it began.
    const char* name = std::getenv("TERM");
    removePauseSignals();
    failRun(std::string("Cannot use the terminal type \"") + (name != nullptr ? name : "") + "\"");
  }
  set_term(terminal.screen);
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  set_escdelay(25);
  setUpColours();
  chooseGlyphs();
  setUpKeys();
  terminal.cursorStyleSet = capability("Ss");
  terminal.cursorStyleReset = capability("Se");
  terminal.cursorStyle = -1;
  terminal.active = true;
  terminal.keys.clear();
  terminal.drawnOnce = false;
  terminal.idleTicks = 0;
  terminal.quickFailures = 0;
  terminal.emptyPolls = 0;
  redrawAll();
}

void stopTerminal() {
  if (!terminal.active) return;
  terminal.active = false;
  // A blank screen in the terminal's own colours, the cursor in its normal
  // shape; endwin puts back the modes and leaves the cursor on a clean line.
  wattrset(stdscr, A_NORMAL);
  wbkgdset(stdscr, ' ');
  werase(stdscr);
  wnoutrefresh(stdscr);
  doupdate();
  resetCursorStyle();
  curs_set(1);
  holdTerminalStops(true);
  endwin();
  holdTerminalStops(false);
  delscreen(terminal.screen);
  terminal.screen = nullptr;
  terminal.keys.clear();
  removePauseSignals();
}

bool terminalActive() {
  return terminal.active;
}

void refreshTerminal() {
  if (!terminal.active) return;
  handlePauses();
  readKeys(0);
  drawScreen();
}

void terminalTick() {
  stopOnSignal();
  if (!terminal.active) return;
  terminal.emptyPolls = 0;
  handlePauses();
  bool changed = !terminal.drawnOnce || consoleState().revision != terminal.drawnRevision;
  if (!changed && ++terminal.idleTicks < kIdleTicksPerClockLook) return;
  terminal.idleTicks = 0;
  if (nanosecondsSince(terminal.lastRefresh, monotonicNow()) < kRefreshNanoseconds) return;
  // Looking at the input also notices a resize, which redraws.
  readKeys(0);
  if (changed) drawScreen();
  terminal.lastRefresh = monotonicNow();
}

KeyCode terminalTakeKey(bool wait) {
  stopOnSignal();
  if (!terminal.active) return 0;
  // An empty look right after another, with nothing drawn between, counts
  // towards a loop that only waits for a key.
  if (wait || consoleState().revision != terminal.polledRevision) terminal.emptyPolls = 0;
  refreshTerminal();
  if (!wait && terminal.emptyPolls >= kIdlePolls && (terminal.tooSmall || terminal.keys.empty())) {
    readKeys(kIdlePollMilliseconds);
    stopOnSignal();
  }
  for (;;) {
    KeyCode key = popKey();
    if (key != 0 || !wait) {
      terminal.polledRevision = consoleState().revision;
      terminal.emptyPolls = key != 0 ? 0 : terminal.emptyPolls + 1;
      return key;
    }
    readKeys(kWaitMilliseconds);
    stopOnSignal();
    handlePauses();
    if (consoleState().revision != terminal.drawnRevision) drawScreen();
  }
}

void terminalBell() {
  if (!terminal.active) return;
  if (beep() == ERR) flash();
}
