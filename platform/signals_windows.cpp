// Stops noted by flags on Windows, where they come from the console: Ctrl+C
// stands for SIGINT, Ctrl+Break for SIGTERM, closing the console window, a
// log-off or a shut-down for SIGHUP. See signals.h; pauses do not exist here.
#include <windows.h>

#include "platform/signals.h"

volatile std::sig_atomic_t noteOfStopSignal = 0;

namespace {

// The numbers the notes carry, as POSIX numbers them.
constexpr int kInterrupt = 2;
constexpr int kHangUp = 1;
constexpr int kTerminate = 15;
// The system ends the process some seconds after a close event's handler
// returns, or when it does not return: the handler waits this long for the
// run to reach a safe point and end by itself.
constexpr DWORD kCloseWaitMilliseconds = 10000;

bool stopInstalled = false;
int stopHolds = 0;

// Runs on a thread of its own: it notes what arrived, and for the events
// after which the process is ended, keeps the process alive while the run
// finishes what it writes and ends.
BOOL WINAPI noteConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      noteOfStopSignal = kInterrupt;
      return TRUE;
    case CTRL_BREAK_EVENT:
      noteOfStopSignal = kTerminate;
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      noteOfStopSignal = kHangUp;
      Sleep(kCloseWaitMilliseconds);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void installStopSignals() {
  if (stopInstalled) return;
  stopInstalled = true;
  SetConsoleCtrlHandler(noteConsoleEvent, TRUE);
}

void holdStops(bool hold) {
  stopHolds += hold ? 1 : -1;
}

bool stopsHeld() {
  return stopHolds > 0;
}

void noteStopRequest() {
  if (noteOfStopSignal == 0) noteOfStopSignal = kHangUp;
}

void installPauseSignals() {}

void removePauseSignals() {}

bool takePauseRequest() {
  return false;
}

bool takeContinued() {
  return false;
}

void holdTerminalStops(bool) {}

void pauseProcess() {}
