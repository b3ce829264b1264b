// The input half of the terminal; see terminal_input.h.
#include "platform/terminal_input.h"

#include <deque>
#include <span>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/key_sequences.h"
#include "platform/monotonic_clock.h"
#include "platform/signals.h"
#include "platform/terminal_display.h"
#include "platform/typed_keys.h"

#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace {

// A key code that ncurses reports for a key it learned by capability name.
struct CapabilityKey {
  int cursesKey;
  KeyCode code;
};

// Codes given to the sequences of knownKeySequences() through define_key,
// far above ncurses' own and its extended capabilities.
constexpr int kOwnKeyBase = 0x4000;
// A look for a key that follows this many empty looks with nothing drawn
// in between (a loop that only waits for a key) waits a little for one, so
// that such a loop does not spin.
constexpr int kIdlePolls = 100;
// A terminal that returns nothing at once this often in a row is gone.
constexpr int kLostTerminalReads = 50;

struct Input {
  std::vector<CapabilityKey> capabilityKeys;
  std::deque<KeyCode> keys;  // decoded, not yet taken
  // For each key of `keys` that is keys::uncodedCharacter, the character
  // typed, in order.
  std::deque<char32_t> uncoded;
  int quickFailures = 0;  // waits in a row that ended at once without input
  int emptyPolls = 0;     // looks without a key, with nothing drawn between
  std::uint64_t polledRevision = 0;
};

Input input;

KeyCode keyCodeOfFunctionKey(int cursesKey) {
  int own = cursesKey - kOwnKeyBase;
  std::span<const KeySequence> sequences = knownKeySequences();
  if (own >= 0 && own < static_cast<int>(sequences.size())) return sequences[own].code;
  for (const CapabilityKey& named : input.capabilityKeys)
    if (named.cursesKey == cursesKey) return named.code;
  return keyCodeOfCursesKey(cursesKey);
}

// Learns the key code ncurses gives the capability `name`, if the terminal
// has it.
void learnNamedKey(const char* name, KeyCode code) {
  const char* value = terminalCapability(name);
  if (value == nullptr) return;
  int cursesKey = key_defined(value);
  if (cursesKey > 0) input.capabilityKeys.push_back(CapabilityKey{cursesKey, code});
}

}  // namespace

// The modified keys by capability name, then every known sequence under a
// code of its own, so that a sequence means the same on every terminal.
void setUpInput() {
  input.capabilityKeys.clear();
  learnNamedKey("kLFT5", keyCodeOfSequence("\033[1;5D"));
  learnNamedKey("kRIT5", keyCodeOfSequence("\033[1;5C"));
  // F34 is Ctrl+F10 where F25-F36 are the Ctrl+F1-F12 of the xterm
  // convention: F10 is CSI n ~ and F34 is CSI n ; 5 ~.
  const char* f10 = terminalCapability("kf10");
  const char* f34 = terminalCapability("kf34");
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
  input.keys.clear();
  input.uncoded.clear();
  input.quickFailures = 0;
  input.emptyPolls = 0;
}

void dropInput() {
  input.keys.clear();
  input.uncoded.clear();
}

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
        if (++input.quickFailures >= kLostTerminalReads) noteStopRequest();
      } else {
        input.quickFailures = 0;
      }
      return false;
    }
    any = true;
    input.quickFailures = 0;
    KeyCode key = 0;
    if (result == KEY_CODE_YES) {
      if (character == KEY_RESIZE) {
        redrawDisplay();
        continue;
      }
      key = keyCodeOfFunctionKey(static_cast<int>(character));
    } else {
      key = keyCodeOfTypedCharacter(static_cast<char32_t>(character));
    }
    // A key pressed while the window is too small is not seen acting: it is
    // dropped.
    if (key == 0 || displayTooSmall()) continue;
    input.keys.push_back(key);
    if (key == keys::uncodedCharacter) input.uncoded.push_back(static_cast<char32_t>(character));
  }
}

KeyCode popKey() {
  if (displayTooSmall() || input.keys.empty()) return 0;
  KeyCode key = input.keys.front();
  input.keys.pop_front();
  // A character these files cannot hold names itself on row 25 until the
  // next key.
  std::wstring notice;
  if (key == keys::uncodedCharacter && !input.uncoded.empty()) {
    notice = static_cast<wchar_t>(input.uncoded.front());
    notice += L" cannot be stored in these files";
    input.uncoded.pop_front();
  }
  showDisplayNotice(notice);
  return key;
}

void beginKeyLook(bool wait) {
  // An empty look right after another, with nothing drawn between, counts
  // towards a loop that only waits for a key.
  if (wait || consoleState().revision != input.polledRevision) input.emptyPolls = 0;
}

bool idleKeyLooking() {
  return input.emptyPolls >= kIdlePolls && (displayTooSmall() || input.keys.empty());
}

void endKeyLook(KeyCode key) {
  input.polledRevision = consoleState().revision;
  input.emptyPolls = key != 0 ? 0 : input.emptyPolls + 1;
}

void resetKeyLooks() {
  input.emptyPolls = 0;
}
