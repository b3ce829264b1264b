// The speaker: tones and the console bell. Both are counted for the screen log
// and ring the terminal bell when a terminal is in use.
#pragma once

// A tone of `hertz` for `ticks` clock ticks (one tick is about 55 ms).
void soundTone(int hertz, int ticks);

// The console bell (the character 7 written to the console).
void soundBell();

// How many bells and tones there were since the start or the last reset.
int bellCount();
int toneCount();
void resetSpeaker();
