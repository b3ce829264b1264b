// The real terminal on Windows: the console. The run gets a screen buffer of
// its own, made active while it lasts, into which the virtual console's
// cells go with WriteConsoleOutputW (the attribute byte is the console's
// own, blinking aside), each glyph through the code page 437 table; keys
// come from the console's input records; a window smaller than 80x25 shows
// a notice instead. Stopping gives the user's screen buffer, cursor and
// input mode back, as they were. See terminal.h.
#include <windows.h>

#include <deque>
#include <string>

#include "platform/codepage437.h"
#include "platform/console.h"
#include "platform/monotonic_clock.h"
#include "platform/run_end.h"
#include "platform/signals.h"
#include "platform/terminal.h"
#include "platform/typed_keys.h"

bool terminalTakenOver = false;

namespace {

constexpr DWORD kWaitMilliseconds = 100;
constexpr long kRefreshNanoseconds = 1000000000L / 30;
constexpr int kIdleTicksPerClockLook = 64;
// A look for a key after this many empty looks with nothing drawn between
// waits a little for one, so that a loop that only waits for a key does not
// spin.
constexpr int kIdlePolls = 100;
constexpr DWORD kIdlePollMilliseconds = 10;
// Blinking cells are shown and hidden in turns of this long, as a VGA
// adapter blinks them.
constexpr long kBlinkNanoseconds = 450000000L;
// The colours outside the 80x25 screen and of the size notice.
constexpr WORD kPlainAttribute = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;

struct Terminal {
  bool& active = terminalTakenOver;
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE userOutput = INVALID_HANDLE_VALUE;  // the buffer shown before the run
  HANDLE output = INVALID_HANDLE_VALUE;      // the run's own buffer
  DWORD userInputMode = 0;
  std::deque<KeyCode> keys;  // decoded, not yet taken
  int columns = 0;           // the window's size
  int rows = 0;
  bool tooSmall = false;
  bool sentValid = false;  // `sent` holds what the buffer shows
  CHAR_INFO sent[kScreenRows][kScreenColumns] = {};
  std::uint64_t drawnRevision = 0;
  bool drawnOnce = false;
  bool blinkHidden = false;  // blinking cells are shown hidden
  bool anyBlinking = false;  // some cell drawn last blinks
  timespec started = {};
  timespec lastRefresh = {};
  int idleTicks = 0;
  int emptyPolls = 0;
  std::uint64_t polledRevision = 0;
};

Terminal terminal;

bool blinkPhaseHidden() {
  return nanosecondsSince(terminal.started, monotonicNow()) / kBlinkNanoseconds % 2 == 1;
}

// The cell as the console shows it: its glyph, and its attribute without
// the blink bit, which the console takes for a bright background. A
// blinking cell in its hidden half shows its background only.
CHAR_INFO shownCell(const ScreenCell& cell) {
  CHAR_INFO shown{};
  const bool blinks = (cell.attribute & 0x80) != 0;
  char32_t glyph = glyphOf(cell.character);
  if (glyph == 0 || glyph > 0xFFFF || (blinks && terminal.blinkHidden)) glyph = U' ';
  shown.Char.UnicodeChar = static_cast<WCHAR>(glyph);
  shown.Attributes = static_cast<WORD>(cell.attribute & 0x7F);
  return shown;
}

void readWindowSize() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(terminal.output, &info)) return;
  terminal.columns = info.srWindow.Right - info.srWindow.Left + 1;
  terminal.rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  // The buffer as large as the window: nothing to scroll, and the window
  // shows the buffer from its first cell.
  COORD size{static_cast<SHORT>(terminal.columns), static_cast<SHORT>(terminal.rows)};
  if (info.dwSize.X != size.X || info.dwSize.Y != size.Y)
    SetConsoleScreenBufferSize(terminal.output, size);
  terminal.tooSmall = terminal.columns < kScreenColumns || terminal.rows < kScreenRows;
}

void fillBuffer() {
  DWORD done = 0;
  const DWORD cells = static_cast<DWORD>(terminal.columns) * static_cast<DWORD>(terminal.rows);
  FillConsoleOutputCharacterW(terminal.output, L' ', cells, COORD{0, 0}, &done);
  FillConsoleOutputAttribute(terminal.output, kPlainAttribute, cells, COORD{0, 0}, &done);
}

void setCursor(bool shown, bool block) {
  CONSOLE_CURSOR_INFO cursor{};
  cursor.dwSize = block ? 100 : 15;
  cursor.bVisible = shown ? TRUE : FALSE;
  SetConsoleCursorInfo(terminal.output, &cursor);
}

// Asks for a larger window, in plain colours.
void drawSizeNotice() {
  fillBuffer();
  const std::string lines[] = {
      "Please make this window larger:", "at least 80 columns", "by 25 rows",
      "(now " + std::to_string(terminal.columns) + " x " + std::to_string(terminal.rows) + ")"};
  SHORT row = 0;
  for (const std::string& line : lines) {
    if (row >= terminal.rows) break;
    DWORD done = 0;
    DWORD length = static_cast<DWORD>(std::min<std::size_t>(
        line.size(), static_cast<std::size_t>(std::max(terminal.columns, 0))));
    WriteConsoleOutputCharacterA(terminal.output, line.data(), length, COORD{0, row++}, &done);
  }
  setCursor(false, false);
}

void drawDisplay() {
  const ConsoleState& console = consoleState();
  terminal.drawnRevision = console.revision;
  terminal.drawnOnce = true;
  terminal.lastRefresh = monotonicNow();
  if (terminal.tooSmall) return;
  terminal.blinkHidden = blinkPhaseHidden();
  terminal.anyBlinking = false;
  // Each row's changed cells from the first to the last go out in one call.
  for (int row = 0; row < kScreenRows; ++row) {
    CHAR_INFO line[kScreenColumns];
    int first = kScreenColumns, last = -1;
    for (int column = 0; column < kScreenColumns; ++column) {
      const ScreenCell& cell = console.cells[row][column];
      if (cell.attribute & 0x80) terminal.anyBlinking = true;
      line[column] = shownCell(cell);
      const CHAR_INFO& sent = terminal.sent[row][column];
      if (terminal.sentValid && sent.Char.UnicodeChar == line[column].Char.UnicodeChar &&
          sent.Attributes == line[column].Attributes)
        continue;
      if (first > column) first = column;
      last = column;
    }
    if (last < 0) continue;
    SMALL_RECT region{static_cast<SHORT>(first), static_cast<SHORT>(row), static_cast<SHORT>(last),
                      static_cast<SHORT>(row)};
    WriteConsoleOutputW(terminal.output, line, COORD{kScreenColumns, 1},
                        COORD{static_cast<SHORT>(first), 0}, &region);
    for (int column = first; column <= last; ++column) terminal.sent[row][column] = line[column];
  }
  terminal.sentValid = true;
  // Scan lines from 5 down are an underline; a cursor that starts higher is
  // a block. A pending cursor (after a character in column 80) stays there.
  setCursor(console.cursorShown, console.cursorStart < 5);
  SetConsoleCursorPosition(terminal.output, COORD{static_cast<SHORT>(console.column - 1),
                                                  static_cast<SHORT>(console.row - 1)});
}

void redrawDisplay() {
  readWindowSize();
  terminal.sentValid = false;
  fillBuffer();
  if (terminal.tooSmall) drawSizeNotice();
  drawDisplay();
}

bool consoleChangedSinceDrawn() {
  return !terminal.drawnOnce || consoleState().revision != terminal.drawnRevision;
}

// The blinking cells are due to change their look.
bool blinkDue() {
  return terminal.anyBlinking && !terminal.tooSmall && blinkPhaseHidden() != terminal.blinkHidden;
}

// The KeyCode of a key pressed, or 0 for a key the program has no code for
// (a Shift or Ctrl on its own, a key with Alt).
KeyCode keyCodeOfKeyEvent(const KEY_EVENT_RECORD& key) {
  const DWORD state = key.dwControlKeyState;
  const bool ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  const bool alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  switch (key.wVirtualKeyCode) {
    case VK_F1:
      return keys::f1;
    case VK_F2:
      return keys::f2;
    case VK_F3:
      return keys::f3;
    case VK_F4:
      return keys::f4;
    case VK_F5:
      return keys::f5;
    case VK_F6:
      return keys::f6;
    case VK_F7:
      return keys::f7;
    case VK_F8:
      return keys::f8;
    case VK_F9:
      return keys::f9;
    case VK_F10:
      return ctrl ? keys::ctrlF10 : keys::f10;
    case VK_F11:
      return keys::f11;
    case VK_F12:
      return keys::f12;
    case VK_UP:
      return keys::up;
    case VK_DOWN:
      return keys::down;
    case VK_LEFT:
      return ctrl ? keys::ctrlLeft : keys::left;
    case VK_RIGHT:
      return ctrl ? keys::ctrlRight : keys::right;
    case VK_HOME:
      return keys::home;
    case VK_END:
      return keys::end;
    case VK_PRIOR:
      return keys::pageUp;
    case VK_NEXT:
      return keys::pageDown;
    case VK_INSERT:
      return keys::insert;
    case VK_DELETE:
      return keys::del;
    case VK_ESCAPE:
      return keys::escape;
    case VK_RETURN:
      return keys::enter;
    case VK_BACK:
      return keys::backspace;
    case VK_TAB:
      return keys::tab;
    default:
      break;
  }
  // AltGr is Ctrl and Alt together, and types characters.
  if (alt && !ctrl) return 0;
  const char32_t typed = key.uChar.UnicodeChar;
  if (typed >= 0xD800 && typed <= 0xDFFF) return keys::uncodedCharacter;
  return keyCodeOfTypedCharacter(typed);
}

// Reads the input records that are waiting, waiting up to `milliseconds`
// for the first; keys go into the queue, a resize redraws. A console that
// cannot be read any more is taken as gone: a stop.
void readKeys(DWORD milliseconds) {
  if (WaitForSingleObject(terminal.input, milliseconds) != WAIT_OBJECT_0) return;
  for (;;) {
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(terminal.input, &waiting)) {
      noteStopRequest();
      return;
    }
    if (waiting == 0) return;
    INPUT_RECORD records[64];
    DWORD count = 0;
    if (!ReadConsoleInputW(terminal.input, records, 64, &count)) {
      noteStopRequest();
      return;
    }
    bool resized = false;
    for (DWORD i = 0; i < count; ++i) {
      const INPUT_RECORD& record = records[i];
      if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) resized = true;
      if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
      KeyCode code = keyCodeOfKeyEvent(record.Event.KeyEvent);
      if (code == 0) continue;
      for (WORD n = 0; n < std::max<WORD>(record.Event.KeyEvent.wRepeatCount, 1); ++n)
        terminal.keys.push_back(code);
    }
    if (resized) redrawDisplay();
  }
}

KeyCode popKey() {
  if (terminal.keys.empty()) return 0;
  KeyCode key = terminal.keys.front();
  terminal.keys.pop_front();
  // A window too small to show the screen takes keys but acts on none.
  return terminal.tooSmall ? 0 : key;
}

bool refreshDue(bool changed) {
  if (!changed && ++terminal.idleTicks < kIdleTicksPerClockLook) return false;
  terminal.idleTicks = 0;
  return nanosecondsSince(terminal.lastRefresh, monotonicNow()) >= kRefreshNanoseconds;
}

}  // namespace

bool terminalAvailable() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) &&
         GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode);
}

std::string terminalShortcoming() {
  // The console shows every cell and colour of the screen.
  return "";
}

void startTerminal() {
  if (terminal.active) return;
  installStopSignals();
  terminal.input = GetStdHandle(STD_INPUT_HANDLE);
  // The buffer shown now, by a handle of its own: the standard output's
  // handle need not be one that can be made active again.
  terminal.userOutput =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  terminal.output =
      CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (terminal.userOutput == INVALID_HANDLE_VALUE || terminal.output == INVALID_HANDLE_VALUE ||
      !GetConsoleMode(terminal.input, &terminal.userInputMode) ||
      !SetConsoleActiveScreenBuffer(terminal.output)) {
    for (HANDLE* handle : {&terminal.userOutput, &terminal.output}) {
      if (*handle != INVALID_HANDLE_VALUE) CloseHandle(*handle);
      *handle = INVALID_HANDLE_VALUE;
    }
    failRun("Cannot use the console", "give --keys FILE to run without a console");
  }
  // Keys one by one as records, resizes as events; Ctrl+C stays a stop,
  // and selecting with the mouse (which would halt the output) is off.
  SetConsoleMode(terminal.input,
                 ENABLE_WINDOW_INPUT | ENABLE_PROCESSED_INPUT | ENABLE_EXTENDED_FLAGS);
  FlushConsoleInputBuffer(terminal.input);
  terminal.keys.clear();
  terminal.started = monotonicNow();
  terminal.drawnOnce = false;
  terminal.idleTicks = 0;
  terminal.emptyPolls = 0;
  terminal.active = true;
  redrawDisplay();
}

void stopTerminal() {
  if (!terminal.active) return;
  terminal.active = false;
  // The user's own buffer comes back as it was, with its cursor; the run's
  // buffer goes.
  SetConsoleActiveScreenBuffer(terminal.userOutput);
  CloseHandle(terminal.userOutput);
  terminal.userOutput = INVALID_HANDLE_VALUE;
  CloseHandle(terminal.output);
  terminal.output = INVALID_HANDLE_VALUE;
  SetConsoleMode(terminal.input, terminal.userInputMode);
  terminal.keys.clear();
}

bool terminalActive() {
  return terminal.active;
}

void stopOnSignal() {
  if (!stopSignalArrived() || stopsHeld()) return;
  stopTerminal();
  exitProgram(1);
}

void refreshTerminal() {
  if (!terminal.active) return;
  readKeys(0);
  drawDisplay();
}

void terminalTickAtSafePoint() {
  stopOnSignal();
  if (!terminal.active) return;
  terminal.emptyPolls = 0;
  bool changed = consoleChangedSinceDrawn();
  if (!refreshDue(changed)) return;
  // Looking at the input also notices a resize, which redraws.
  readKeys(0);
  if (changed || blinkDue()) drawDisplay();
  terminal.lastRefresh = monotonicNow();
}

KeyCode terminalTakeKey(bool wait) {
  stopOnSignal();
  if (!terminal.active) return 0;
  const ConsoleState& console = consoleState();
  if (wait || console.revision != terminal.polledRevision) terminal.emptyPolls = 0;
  terminal.polledRevision = console.revision;
  refreshTerminal();
  if (!wait && terminal.keys.empty() && ++terminal.emptyPolls >= kIdlePolls) {
    readKeys(kIdlePollMilliseconds);
    stopOnSignal();
  }
  for (;;) {
    KeyCode key = popKey();
    if (key != 0 || !wait) {
      if (key != 0) terminal.emptyPolls = 0;
      return key;
    }
    readKeys(kWaitMilliseconds);
    stopOnSignal();
    if (consoleChangedSinceDrawn() || blinkDue()) drawDisplay();
  }
}

void terminalBell() {
  if (!terminal.active) return;
  // The bell character rings without moving the cursor.
  DWORD done = 0;
  WriteConsoleW(terminal.output, L"\a", 1, &done, nullptr);
}
