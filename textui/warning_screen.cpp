// The warning screen; see warning_screen.h.
#include "textui/warning_screen.h"

#include <iterator>
#include <string_view>

#include "platform/console.h"
#include "platform/palette.h"
#include "textui/keys.h"

namespace {

// Positions are 1-based screen cells. The two tables below feed writeLinesAt, which showWarning
// calls once per table so that each gets its own colours; the text views point at string literals,
// so they stay valid for the whole run.
struct PlacedText {
  int row;
  int column;
  std::string_view text;
};

constexpr std::string_view kHeadline = "W A R N I N G ! ! !";
constexpr PlacedText kHeadlines[] = {
    {5, 10, kHeadline}, {5, 50, kHeadline}, {6, 30, kHeadline},
    {7, 10, kHeadline}, {7, 50, kHeadline},
};
constexpr PlacedText kTextLines[] = {
    {11, 5, "This program will access and write to your Kindred Chronicle Books"},
    {12, 5, "files.  You should have a back up copy or be using a copy of the KCB"},
    {13, 5, "files with this program to insure that you can recover any information"},
    {14, 5, "that may inadvertently be lost."},
    {17, 15, "HAVE YOU MADE A BACK UP OR ARE YOU USING A COPY?"},
    {20, 14, "Push the F1 key to continue, any other key to abort."},
};

// Takes a half-open range, `last` being one past the end. The lowest row in the tables is 20, so
// the line end after a text never scrolls.
void writeLinesAt(const PlacedText* first, const PlacedText* last) {
  for (const PlacedText* line = first; line != last; ++line) {
    placeCursor(line->row, line->column);
    writeText(line->text);
    writeLineEnd();
  }
}

}  // namespace

KeyCode showWarning(int foreground, int background) {
  setColours(foreground, background);
  // The colours are set first because clearing fills the screen with the current background.
  clearScreen();
  setColours(foreground + colour::blinking, background);
  writeLinesAt(std::begin(kHeadlines), std::end(kHeadlines));
  setColours(foreground, background);
  writeLinesAt(std::begin(kTextLines), std::end(kTextLines));
  // The key is handed back unexamined; telling F1 from the others is left to the caller.
  return waitKey();
}
