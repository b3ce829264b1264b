// The failure report that ends a run after a failed operation.
#pragma once

#include <string>

// Shows `text` on row 24 and "Hit any key to return to system" on row 25, in
// 7 on 0 over whatever the screen shows, and waits for a key (a used-up key
// script ends the wait at once).
void showFailureReport(const std::string& text);
