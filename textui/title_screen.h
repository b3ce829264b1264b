// The title screen: the shaded backdrop with the program's banner, drawn
// before each phase of a run.
#pragma once

// Draws the whole screen: rows 1-20 shaded (character 178) in 7 on 0, rows
// 21-25 blank, the banner on rows 6-8 and three centred notice lines on rows
// 12-14 in 14 on 0. Nothing scrolls. On return the colours are 7 on 0 and the
// cursor is after the last notice line; its visibility is unchanged.
void drawTitleScreen();
