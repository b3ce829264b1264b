// Counting speaker, ringing the terminal bell when a terminal is in use.
#include "platform/speaker.h"

#include "platform/terminal.h"

namespace {
int bells = 0;
int tones = 0;
}  // namespace

void soundTone(int, int) {
  ++tones;
  if (terminalActive()) terminalBell();
}

void soundBell() {
  ++bells;
  if (terminalActive()) terminalBell();
}

int bellCount() {
  return bells;
}
int toneCount() {
  return tones;
}

void resetSpeaker() {
  bells = 0;
  tones = 0;
}
