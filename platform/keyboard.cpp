// The keyboard buffer over a key script or the terminal; see keyboard.h.
#include "platform/keyboard.h"

#include <cstddef>
#include <utility>

#include "platform/run_end.h"
#include "platform/screen_log.h"
#include "platform/terminal.h"

namespace {
// Hands out keys one at a time from a script or the terminal; choosing either source resets the
// script position, and takeFinalKey takes its key through takeKey.
bool scripted = false;
std::vector<KeyCode> script;
std::size_t nextKey = 0;
}  // namespace

void useKeyScript(std::vector<KeyCode> keys) {
  scripted = true;
  script = std::move(keys);
  nextKey = 0;
}

void useTerminalKeys() {
  scripted = false;
  script.clear();
  nextKey = 0;
}

KeyCode takeKey(bool wait) {
  KeyCode key = 0;
  stopOnSignal();
  if (scripted) {
    if (nextKey >= script.size()) failRun("Key script ended");
    key = script[nextKey++];
  } else {
    key = terminalTakeKey(wait);
    // Returns before the log, so polling an idle terminal records nothing.
    if (key == 0) return 0;
  }
  if (screenLogOpen()) logKeySnapshot();
  return key;
}

// Checks for a used-up script first, since takeKey would call failRun there.
bool takeFinalKey() {
  if (scripted && nextKey >= script.size()) return false;
  if (!scripted && !terminalActive()) return false;
  takeKey(true);
  return true;
}
