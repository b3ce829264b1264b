// Start-up; see start_up.h.
#include "driver/start_up.h"

#include <vector>

#include "driver/command_line.h"
#include "platform/codepage437.h"
#include "platform/console.h"
#include "platform/palette.h"
#include "review/screen_layout.h"
#include "textui/keys.h"
#include "textui/title_screen.h"
#include "textui/typed_line.h"
#include "textui/warning_screen.h"
#include "textui/window.h"

// Decides whether the run goes ahead and on which directory. The run calls acceptWarning first,
// and any key but F1 ends it there with a cleared screen. It then draws the title screen and calls
// settleDirectory, which takes the directory from the command tail or, failing that, from a menu
// with a typed prompt behind it.
bool acceptWarning() {
  KeyCode key = showWarning(colour::yellow, colour::red);
  if (key == keys::f1) return true;
  setColours(colour::lightGrey, colour::black);
  clearScreen();
  return false;
}

SettledDirectory settleDirectory(const ProgramConstants& program, const std::string& tail) {
  std::string tailDirectory = directoryOfTail(tail);
  // A directory in the command tail skips the menu, and only on this path can the two spellings
  // differ.
  if (!tailDirectory.empty()) return {tailDirectory, typedDirectoryOfTail(tail)};
  TextWindow menu{.mode = windowMode::selectionMenu,
                  .edgeType = edgeType::doubleLine,
                  .top = 15,
                  .left = static_cast<std::int16_t>(screenLayoutOf(program).menuLeft),
                  .frame = {colour::yellow, colour::lightGrey},
                  .text = {colour::black, colour::lightGrey},
                  .highlight = {colour::white, colour::black},
                  .caption = {colour::yellow, colour::lightGrey},
                  .footer = {colour::yellow, colour::lightGrey},
                  .result = 0};
  const std::vector<std::string> lines = {
      "1.  A:                       ",
      "2.  B:                       ",
      "3.  C:\\KCB\\DATA              ",
      "4.  Other                    ",
  };
  const std::string footer =
      std::string(" <Character> ") + "\x18 \x19 \x11\xC4\xD9" + " or use mouse ";
  showWindow(menu, lines, " Where is NAME2.DAT located? ", footer);
  std::string directory;
  // Results 1 to 3 are the fixed directories in the order of the lines above; any other result,
  // not only 4, leads to the typed prompt.
  switch (menu.result) {
    case 1:
      directory = "A:\\";
      break;
    case 2:
      directory = "B:\\";
      break;
    case 3:
      directory = "C:\\KCB\\DATA\\";
      break;
    default:
      placeCursor(21, 25);
      // Typed in code page 437; the folders are named in the locale's encoding.
      directory = localeTextOf(readTypedLine("Location of NAME2.DAT: "));
      placeCursor(21, 25);
      setColours(colour::lightGrey, colour::black);
      writeText(std::string(80, ' '));
      break;
  }
  drawTitleScreen();
  // A typed D:\DATA becomes D:\DATA\, since callers rely on the final backslash; the menu's own
  // directories already end in one.
  directory = withFinalBackslash(directory);
  return {directory, directory};
}
