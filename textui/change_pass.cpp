// The change application's pass screen; see change_pass.h.
#include "textui/change_pass.h"

#include <string>

#include "platform/console.h"
#include "platform/palette.h"
#include "textui/gauge.h"

void showChangePass(bool marriages) {
  setColours(colour::lightGrey, colour::black);
  placeCursor(25, 1);
  // The marriage text's four trailing blanks cover the end of the longer one.
  writeText(std::string(marriages ? 75 : 79, ' '));
  placeCursor(23, 1);
  writeText(marriages ? "Checking MARR2.DAT    " : "Checking INDIVD2.DAT");
  gaugeBegin();
}
