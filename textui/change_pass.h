// The screen each pass of the change application begins with.
#pragma once

// The screen a pass over INDIV2.DAT (`marriages` false) or MARR2.DAT begins
// with: the previous gauge's row blanked, "Checking ..." on row 23, the gauge
// scale on row 24, all in 7 on 0.
void showChangePass(bool marriages);
