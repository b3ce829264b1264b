// The real terminal through ncursesw: taking it over, the safe points at
// which noted signals are acted on (a pause gives the shell the terminal, a
// stop gives it back and ends the program), and the way back to the shell.
// What is shown is the display half (terminal_display.h), the keys are the
// input half (terminal_input.h); see terminal.h.
#include "platform/terminal.h"

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "platform/run_end.h"
#include "platform/signals.h"
#include "platform/terminal_display.h"
#include "platform/terminal_input.h"

#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace {

constexpr int kWaitMilliseconds = 100;
constexpr int kIdlePollMilliseconds = 10;

bool active = false;
SCREEN* terminalScreen = nullptr;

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
    redrawDisplay();
  }
  if (takeContinued()) redrawDisplay();
}

}  // namespace

bool terminalAvailable() {
  return isatty(0) && isatty(1);
}

void startTerminal() {
  if (active) return;
  // ncurses needs the character type of the user's locale; the other
  // categories stay "C" so that nothing else behaves differently in a
  // terminal than headless.
  std::setlocale(LC_CTYPE, "");
  // Before ncurses starts, so that it leaves these signals to us.
  installStopSignals();
  installPauseSignals();
  terminalScreen = newterm(nullptr, stdout, stdin);
  if (terminalScreen == nullptr) {
    // Nothing is open yet: the run ends before it began.
    const char* name = std::getenv("TERM");
    removePauseSignals();
    failRun(std::string("Cannot use the terminal type \"") + (name != nullptr ? name : "") + "\"");
  }
  set_term(terminalScreen);
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  set_escdelay(25);
  setUpDisplay();
  setUpInput();
  active = true;
  redrawDisplay();
}

void stopTerminal() {
  if (!active) return;
  active = false;
  // A blank screen in the terminal's own colours, the cursor in its normal
  // shape; endwin puts back the modes and leaves the cursor on a clean line.
  blankDisplay();
  holdTerminalStops(true);
  endwin();
  holdTerminalStops(false);
  delscreen(terminalScreen);
  terminalScreen = nullptr;
  dropInput();
  removePauseSignals();
}

bool terminalActive() {
  return active;
}

void stopOnSignal() {
  if (!stopSignalArrived()) return;
  stopTerminal();
  exitProgram(1);
}

void refreshTerminal() {
  if (!active) return;
  handlePauses();
  readKeys(0);
  drawDisplay();
}

void terminalTick() {
  stopOnSignal();
  if (!active) return;
  resetKeyLooks();
  handlePauses();
  bool changed = consoleChangedSinceDrawn();
  if (!displayRefreshDue(changed)) return;
  // Looking at the input also notices a resize, which redraws.
  readKeys(0);
  if (changed) drawDisplay();
  noteDisplayRefreshed();
}

KeyCode terminalTakeKey(bool wait) {
  stopOnSignal();
  if (!active) return 0;
  beginKeyLook(wait);
  refreshTerminal();
  if (!wait && idleKeyLooking()) {
    readKeys(kIdlePollMilliseconds);
    stopOnSignal();
  }
  for (;;) {
    KeyCode key = popKey();
    if (key != 0 || !wait) {
      endKeyLook(key);
      return key;
    }
    readKeys(kWaitMilliseconds);
    stopOnSignal();
    handlePauses();
    if (consoleChangedSinceDrawn()) drawDisplay();
  }
}

void terminalBell() {
  if (!active) return;
  ringDisplayBell();
}
