// The progress gauge: a percentage and a bar on screen rows 24 and 25 that
// the long phases update once per item.
#pragma once

// Sets the colours 7 on 0 and writes the scale on row 24 from column 1. No
// line end.
void gaugeBegin();

// Shows i of n done on row 25, in the current colours: floor(100*i/n) right
// aligned in 5 columns and a blank, then floor(50*i/n) characters 223 from
// column 7. Expects 0 <= i <= n; for n = 0 it shows 0 and an empty bar. Nothing
// is erased and no line end is written. Refreshes the terminal when due.
void gaugeStep(int i, int n);

// The same for an amount done that may end in a half, given as twice its
// value: shows twiceI/2 of n done.
void gaugeStepHalves(int twiceI, int n);
