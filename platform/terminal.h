// The real terminal: mirrors the virtual console through ncursesw, decodes
// keys into KeyCodes, acts on noted signals at safe points and restores the
// terminal on every way out.
#pragma once

#include <string>

#include "platform/key_codes.h"
#include "platform/signals.h"

// True when stdin and stdout are both terminals.
bool terminalAvailable();

// Why the terminal type named by TERM cannot show the screen: empty when it
// can. It must be known here and more than a generic type (such as "dumb"),
// place the cursor anywhere ("cup"), clear the
// screen ("clear"), and tell the highlighted line of a menu or of the review
// from the others, by colours ("colors" of 8 or more with "setab" or
// "setb") or by reverse video ("rev"). Reads the terminal description
// only; writes nothing to the terminal.
std::string terminalShortcoming();

// Takes over the terminal (full screen, keys unbuffered, signal handlers).
void startTerminal();

// Gives the terminal back as it was; safe to call when not started or twice.
void stopTerminal();

// True between startTerminal and stopTerminal.
bool terminalActive();

// At a safe point (between records, while waiting for a key): when a stop
// signal arrived, gives the terminal back and ends the program with exit
// status 1 (exitProgram). Otherwise does nothing. Headless too.
void stopOnSignal();

// Sends the changed cells of the console to the terminal now.
void refreshTerminal();

// Whether the terminal is taken over (terminalActive), kept where the inline
// terminalTick reads it; only this module sets it.
extern bool terminalTakenOver;

// terminalTick for a run with a terminal or a stop signal noted.
void terminalTickAtSafePoint();

// Cheap to call often: acts on a stop signal (stopOnSignal), and refreshes
// the terminal when the console changed and the last refresh is about 1/30 s
// ago. Does nothing else without a terminal. Inline: the long phases call it
// once per item, and a run without a terminal needs only the two tests.
inline void terminalTick() {
  if (terminalTakenOver || stopSignalArrived()) terminalTickAtSafePoint();
}

// Takes one key from the terminal (after a refresh); with `wait` false returns
// 0 when none is waiting.
KeyCode terminalTakeKey(bool wait);

// Rings the terminal bell.
void terminalBell();
