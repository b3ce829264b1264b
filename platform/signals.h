// Signals that end or pause the run. A handler only notes the signal; the
// terminal module acts on it at safe points (stopOnSignal in terminal.h,
// between records and while it waits for a key), so that a record being
// written is always written whole.
#pragma once

#include <csignal>

// Notes SIGTERM, SIGHUP, SIGQUIT and SIGINT instead of dying at once, and
// ignores SIGXFSZ, so that a write past the file size limit fails as "Disk
// full" instead of killing the run. Calls after the first change nothing.
void installStopSignals();

// The stop signal noted (0 for none), set by the handler and by
// noteStopRequest only.
extern volatile std::sig_atomic_t noteOfStopSignal;

// True once one of those signals arrived (or the terminal was found gone).
// Inline: the safe points ask at every record.
inline bool stopSignalArrived() {
  return noteOfStopSignal != 0;
}

// While held (true, as often as it is let go with false), the safe points
// leave a stop signal for the routine that holds them to act on: one that
// must first finish, or undo, what it does.
void holdStops(bool hold);
bool stopsHeld();

// Holds stop signals for as long as it lives.
struct StopsHeld {
  StopsHeld() { holdStops(true); }
  ~StopsHeld() { holdStops(false); }
  StopsHeld(const StopsHeld&) = delete;
  StopsHeld& operator=(const StopsHeld&) = delete;
};

// Notes a stop as if a signal had arrived; used when the terminal is lost.
void noteStopRequest();

// Notes SIGTSTP and SIGCONT while the terminal is taken over, and gives them
// back their default actions.
void installPauseSignals();
void removePauseSignals();

// True (once) when a SIGTSTP asked the program to pause.
bool takePauseRequest();

// True (once) when the program was continued after a stop.
bool takeContinued();

// Holds SIGTTOU back (true) or lets it through again (false), so that giving
// the terminal back succeeds even when the shell has already taken the
// foreground (the program paused after the rest of its job).
void holdTerminalStops(bool hold);

// Stops the process as the default SIGTSTP action would, and returns when it
// is continued.
void pauseProcess();
