// Tests of the console as the terminal on Windows: the run's own screen
// buffer and everything of the user's given back, cells with their
// attributes and glyphs, blinking cells hidden in turns, keys from the
// console's input records, and console events noted as stops.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "platform/codepage437.h"
#include "platform/console.h"
#include "platform/key_codes.h"
#include "platform/run_end.h"
#include "platform/signals.h"
#include "platform/terminal.h"

namespace {

// A console for the test process: the one it has, or a new one.
bool haveConsole() {
  DWORD mode = 0;
  if (GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode)) return true;
  if (!AllocConsole()) return false;
  SetStdHandle(STD_INPUT_HANDLE,
               CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
  SetStdHandle(STD_OUTPUT_HANDLE,
               CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

// The screen buffer the console shows now.
HANDLE shownBuffer() {
  return CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

CHAR_INFO shownCell(int row, int column) {
  HANDLE shown = shownBuffer();
  CHAR_INFO cell{};
  SMALL_RECT region{static_cast<SHORT>(column), static_cast<SHORT>(row), static_cast<SHORT>(column),
                    static_cast<SHORT>(row)};
  ReadConsoleOutputW(shown, &cell, COORD{1, 1}, COORD{0, 0}, &region);
  CloseHandle(shown);
  return cell;
}

class ConsoleTerminal : public testing::Test {
 protected:
  void SetUp() override {
    if (!haveConsole()) GTEST_SKIP() << "no console for this process";
    user = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info;
    GetConsoleScreenBufferInfo(user, &info);
    if (info.srWindow.Right - info.srWindow.Left + 1 < kScreenColumns ||
        info.srWindow.Bottom - info.srWindow.Top + 1 < kScreenRows)
      GTEST_SKIP() << "the console's window is smaller than 80x25";
    resetConsole();
  }
  void TearDown() override { stopTerminal(); }
  HANDLE user = INVALID_HANDLE_VALUE;
};

TEST_F(ConsoleTerminal, TheRunHasABufferOfItsOwnAndGivesEverythingBack) {
  // The user's screen: a mark in the first cell, the cursor somewhere, the
  // input modes of a shell.
  DWORD done = 0;
  WriteConsoleOutputCharacterA(user, "MARK", 4, COORD{0, 0}, &done);
  SetConsoleCursorPosition(user, COORD{3, 4});
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  const DWORD shellModes = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT;
  SetConsoleMode(input, shellModes);

  startTerminal();
  ASSERT_TRUE(terminalActive());
  setColours(14, 4);
  writeTextAt(2, 5, "\x82t\xE9");
  setColours(16 + 15, 1);
  writeTextAt(3, 1, "B");
  placeCursor(10, 20);
  refreshTerminal();
  // Cells with the glyphs of code page 437 and the attribute byte as it
  // stands, the blink bit aside.
  EXPECT_EQ(shownCell(1, 4).Char.UnicodeChar, static_cast<WCHAR>(glyphOf(0x82)));
  EXPECT_EQ(shownCell(1, 6).Char.UnicodeChar, static_cast<WCHAR>(glyphOf(0xE9)));
  EXPECT_EQ(shownCell(1, 4).Attributes, 0x4E);
  EXPECT_EQ(shownCell(2, 0).Attributes, 0x1F);
  EXPECT_NE(shownCell(0, 0).Char.UnicodeChar, L'M');
  HANDLE shown = shownBuffer();
  CONSOLE_SCREEN_BUFFER_INFO info;
  GetConsoleScreenBufferInfo(shown, &info);
  CloseHandle(shown);
  EXPECT_EQ(info.dwCursorPosition.X, 19);
  EXPECT_EQ(info.dwCursorPosition.Y, 9);
  DWORD modes = 0;
  GetConsoleMode(input, &modes);
  EXPECT_EQ(modes & ENABLE_LINE_INPUT, 0u);
  EXPECT_NE(modes & ENABLE_WINDOW_INPUT, 0u);

  stopTerminal();
  EXPECT_FALSE(terminalActive());
  EXPECT_EQ(shownCell(0, 0).Char.UnicodeChar, L'M');
  shown = shownBuffer();
  GetConsoleScreenBufferInfo(shown, &info);
  CloseHandle(shown);
  EXPECT_EQ(info.dwCursorPosition.X, 3);
  EXPECT_EQ(info.dwCursorPosition.Y, 4);
  GetConsoleMode(input, &modes);
  EXPECT_EQ(modes & (shellModes | ENABLE_WINDOW_INPUT), shellModes);
  // Stopping twice does nothing more.
  stopTerminal();
  EXPECT_EQ(shownCell(0, 0).Char.UnicodeChar, L'M');
}

TEST_F(ConsoleTerminal, BlinkingCellsAreHiddenInTurns) {
  startTerminal();
  setColours(16 + 14, 4);
  writeTextAt(1, 1, "W");
  bool seenShown = false, seenHidden = false;
  for (int look = 0; look < 40 && !(seenShown && seenHidden); ++look) {
    terminalTakeKey(false);
    Sleep(50);
    terminalTickAtSafePoint();
    const WCHAR shownChar = shownCell(0, 0).Char.UnicodeChar;
    seenShown = seenShown || shownChar == L'W';
    seenHidden = seenHidden || shownChar == L' ';
    EXPECT_EQ(shownCell(0, 0).Attributes, 0x4E);
  }
  EXPECT_TRUE(seenShown);
  EXPECT_TRUE(seenHidden);
}

INPUT_RECORD keyRecord(WORD virtualKey, WCHAR character, DWORD controls = 0) {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = TRUE;
  record.Event.KeyEvent.wRepeatCount = 1;
  record.Event.KeyEvent.wVirtualKeyCode = virtualKey;
  record.Event.KeyEvent.uChar.UnicodeChar = character;
  record.Event.KeyEvent.dwControlKeyState = controls;
  return record;
}

TEST_F(ConsoleTerminal, KeysComeFromTheInputRecords) {
  struct Case {
    INPUT_RECORD record;
    KeyCode expected;
  };
  const Case cases[] = {
      {keyRecord(VK_F1, 0), keys::f1},
      {keyRecord(VK_F10, 0, LEFT_CTRL_PRESSED), keys::ctrlF10},
      {keyRecord(VK_F10, 0), keys::f10},
      {keyRecord(VK_F2, 0), keys::f2},
      {keyRecord(VK_F3, 0), keys::f3},
      {keyRecord(VK_F9, 0), keys::f9},
      {keyRecord(VK_UP, 0), keys::up},
      {keyRecord(VK_DOWN, 0), keys::down},
      {keyRecord(VK_LEFT, 0, RIGHT_CTRL_PRESSED), keys::ctrlLeft},
      {keyRecord(VK_RIGHT, 0, LEFT_CTRL_PRESSED), keys::ctrlRight},
      {keyRecord(VK_LEFT, 0), keys::left},
      {keyRecord(VK_INSERT, 0), keys::insert},
      {keyRecord(VK_DELETE, 0), keys::del},
      {keyRecord(VK_HOME, 0), keys::home},
      {keyRecord(VK_END, 0), keys::end},
      {keyRecord(VK_PRIOR, 0), keys::pageUp},
      {keyRecord(VK_NEXT, 0), keys::pageDown},
      {keyRecord(VK_ESCAPE, 27), keys::escape},
      {keyRecord(VK_RETURN, 13), keys::enter},
      {keyRecord(VK_BACK, 8), keys::backspace},
      {keyRecord('A', L'a'), 'a'},
      {keyRecord(0, L'\u00E9'), 0x82},                    // é, code page 437's 130
      {keyRecord(0, L'\u20AC'), keys::uncodedCharacter},  // no code for the euro
      {keyRecord('Q', L'@', LEFT_CTRL_PRESSED | RIGHT_ALT_PRESSED), '@'},  // AltGr
      {keyRecord(0x0F, 0x0F, LEFT_CTRL_PRESSED), keys::f1},                // the Ctrl+O stand-in
  };
  startTerminal();
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  for (const Case& c : cases) {
    // A key let go and a Shift alone come first: neither is a key press.
    INPUT_RECORD records[3] = {c.record, keyRecord(VK_SHIFT, 0), c.record};
    records[0].Event.KeyEvent.bKeyDown = FALSE;
    DWORD written = 0;
    ASSERT_TRUE(WriteConsoleInputW(input, records, 3, &written));
    EXPECT_EQ(terminalTakeKey(true), c.expected) << c.record.Event.KeyEvent.wVirtualKeyCode;
  }
  // A key held down repeats.
  INPUT_RECORD held = keyRecord(VK_DOWN, 0);
  held.Event.KeyEvent.wRepeatCount = 3;
  DWORD written = 0;
  WriteConsoleInputW(input, &held, 1, &written);
  for (int n = 0; n < 3; ++n) EXPECT_EQ(terminalTakeKey(true), keys::down);
  EXPECT_EQ(terminalTakeKey(false), 0);
}

TEST(ConsoleStops, ConsoleEventsAreNotedAsStopsAtTheSafePoints) {
  if (!haveConsole()) GTEST_SKIP() << "no console for this process";
  // Noted in a process of its own, as a stop cannot be taken back.
  EXPECT_EXIT(
      {
        installStopSignals();
        holdStops(true);
        GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
        for (int wait = 0; wait < 200 && !stopSignalArrived(); ++wait) Sleep(10);
        // Held, the stop waits; let go, the next safe point acts on it.
        stopOnSignal();
        holdStops(false);
        const int noted = noteOfStopSignal;
        try {
          stopOnSignal();
        } catch (const ProgramExit& ended) {
          std::exit(noted == 2 ? 40 + ended.status : 3);
        }
        std::exit(4);
      },
      testing::ExitedWithCode(41), "");
}

}  // namespace
