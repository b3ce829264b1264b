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
#include <term.h>

bool terminalTakenOver = false;

namespace {

constexpr int kWaitMilliseconds = 100;
constexpr int kIdlePollMilliseconds = 10;

bool& active = terminalTakenOver;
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

std::string terminalShortcoming() {
  // A description of its own, so that nothing is set up for the terminal yet.
  int error = 0;
  TERMINAL* before = cur_term;
  if (setupterm(nullptr, 1, &error) != OK) {
    set_curterm(before);
    if (error == 1) return "it is a hard-copy terminal";
    if (error == 0) return "it is unknown here or too plain to show a screen";
    return "no terminal descriptions are installed";
  }
  TERMINAL* probe = cur_term;
  auto has = [](const char* name) {
    const char* value = tigetstr(name);
    return value != nullptr && value != reinterpret_cast<const char*>(-1) && value[0] != 0;
  };
  std::string lack;
  if (!has("cup"))
    lack = "it cannot place the cursor";
  else if (!has("clear"))
    lack = "it cannot clear the screen";
  else if (!(tigetnum("colors") >= 8 && (has("setab") || has("setb"))) && !has("rev"))
    lack = "it has neither colours nor reverse video";
  set_curterm(before);
  del_curterm(probe);
  return lack;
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
    failRun(std::string("Cannot use the terminal type \"") + (name != nullptr ? name : "") + "\"",
            "give --keys FILE to run without a terminal");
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
  if (!stopSignalArrived() || stopsHeld()) return;
  stopTerminal();
  exitProgram(1);
}

void refreshTerminal() {
  if (!active) return;
  handlePauses();
  readKeys(0);
  drawDisplay();
}

void terminalTickAtSafePoint() {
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
