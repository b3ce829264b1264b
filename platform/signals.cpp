// Stop and pause signals noted by flags; see signals.h.
#include "platform/signals.h"

#include <signal.h>

// Turns signals into flags that ordinary code polls, so the handler does nothing but store a
// number. The stop flag stays set once noted, while the pause and continue flags are cleared by
// the calls that read them. Stop handlers are installed once; pause handlers come and go, and
// pauseInstalled tells pauseProcess whether to put its handler back.
volatile std::sig_atomic_t noteOfStopSignal = 0;

namespace {

volatile sig_atomic_t& stopSignal = noteOfStopSignal;
volatile sig_atomic_t pauseRequest = 0;
volatile sig_atomic_t continued = 0;
bool stopInstalled = false;
int stopHolds = 0;
bool pauseInstalled = false;

constexpr int kStopSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT};

// The one handler: it only notes what arrived.
extern "C" void noteSignal(int signalNumber) {
  if (signalNumber == SIGTSTP)
    pauseRequest = 1;
  else if (signalNumber == SIGCONT)
    continued = 1;
  else
    stopSignal = signalNumber;
}

// Restarting calls keep a file read or write from failing half way; the key
// reader wakes often enough to see the flags.
void catchSignal(int signalNumber) {
  struct sigaction action {};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signalNumber, &action, nullptr);
}

void defaultSignal(int signalNumber) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signalNumber, &action, nullptr);
}

}  // namespace

void installStopSignals() {
  if (stopInstalled) return;
  stopInstalled = true;
  for (int signalNumber : kStopSignals) catchSignal(signalNumber);
  signal(SIGXFSZ, SIG_IGN);
}

void holdStops(bool hold) {
  // A count, so holds nest: after two holds and one release it is 1 and stops are still held.
  stopHolds += hold ? 1 : -1;
}

bool stopsHeld() {
  return stopHolds > 0;
}

void noteStopRequest() {
  // A signal already noted keeps its own number.
  if (stopSignal == 0) stopSignal = SIGHUP;
}

void installPauseSignals() {
  if (pauseInstalled) return;
  pauseInstalled = true;
  // Cleared before the handlers go in, so a request left from an earlier installation is not acted
  // on.
  pauseRequest = 0;
  continued = 0;
  catchSignal(SIGTSTP);
  catchSignal(SIGCONT);
}

void removePauseSignals() {
  if (!pauseInstalled) return;
  pauseInstalled = false;
  defaultSignal(SIGTSTP);
  defaultSignal(SIGCONT);
}

bool takePauseRequest() {
  if (pauseRequest == 0) return false;
  pauseRequest = 0;
  return true;
}

bool takeContinued() {
  if (continued == 0) return false;
  continued = 0;
  return true;
}

void holdTerminalStops(bool hold) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTTOU);
  sigprocmask(hold ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

void pauseProcess() {
  // With noteSignal still in place, raise would only set pauseRequest again and the process would
  // run on.
  defaultSignal(SIGTSTP);
  sigset_t stopSet;
  sigemptyset(&stopSet);
  sigaddset(&stopSet, SIGTSTP);
  // A blocked SIGTSTP would stay pending and raise would return without stopping.
  sigprocmask(SIG_UNBLOCK, &stopSet, nullptr);
  raise(SIGTSTP);
  // Reached once the process is continued.
  if (pauseInstalled) catchSignal(SIGTSTP);
}
