// The title screen backdrop; see title_screen.h.
#include "textui/title_screen.h"

#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/palette.h"

namespace {

// Fills all 25 rows from the top down, then writes the banner and the centred notice over that
// backdrop, so the drawing order matters: rows 1 to 20 are shaded and the rows after kShadedRows
// are blanked.
constexpr int kShadedRows = 20;
constexpr char kShade = '\xB2';

constexpr std::string_view kNoticeLines[] = {
    "Capitalises, sorts and rebalances the name index",
    "Review every name: delete, rename or merge",
    "Work on a copy of your data files",
};
constexpr int kFirstNoticeRow = 12;

}  // namespace

void drawTitleScreen() {
  placeCursor(1, 1);
  setColours(colour::lightGrey, colour::black);
  const std::string shaded(kScreenColumns, kShade);
  for (int i = 0; i < kShadedRows; ++i) {
    writeText(shaded);
    writeLineEnd();
  }
  const std::string blanks(kScreenColumns, ' ');
  // Each blank row is placed by itself with no line end, because a line end on the last row would
  // scroll the screen.
  for (int row = kShadedRows + 1; row <= kScreenRows; ++row) {
    placeCursor(row, 1);
    writeText(blanks);
  }

  setForeground(14);
  placeCursor(6, 31);
  writeText(" * Name Mender * ");
  writeLineEnd();
  placeCursor(7, 31);
  writeText(" *     for     * ");
  writeLineEnd();
  placeCursor(8, 25);
  writeText(" Kindred Chronicle Books (tm) ");
  writeLineEnd();

  int row = kFirstNoticeRow;
  for (std::string_view line : kNoticeLines) {
    // Centres by length: 48 characters start at column 17, and 33 start at 24 with the odd blank
    // on the right.
    placeCursor(row++, (kScreenColumns - static_cast<int>(line.size())) / 2 + 1);
    writeText(line);
  }
  setColours(colour::lightGrey, colour::black);
}
