// The F3 prompt and the search of the name list; see find_name.h.
#include "review/find_name.h"

#include "names/name_order.h"
#include "platform/console.h"
#include "platform/palette.h"
#include "textui/line_editor.h"

namespace {

constexpr int kPromptRow = 25;
constexpr int kForeground = colour::lightGrey;
constexpr int kBackground = colour::blue;
constexpr int kMaxFindLength = 17;  // a whole name field

}  // namespace

std::string readFindText() {
  hideCursor();
  setColours(kForeground, kBackground);
  // The prompt stands alone on its row, over the key bar.
  putText(kPromptRow, 1, std::string(kScreenColumns, ' '), attributeOf(kForeground, kBackground));
  placeCursor(kPromptRow, 1);
  writeText("Find: ");
  placeCursor(kPromptRow, 7);
  std::string text;
  editLine(text, kMaxFindLength);
  setColours(kForeground, kBackground);
  placeCursor(kPromptRow, 1);
  writeText(std::string(kScreenColumns, ' '));
  return text;
}

std::int16_t findPosition(NameTable& table, std::string_view text) {
  const int n = table.size;
  // The last position is not compared, as it is the answer whether its name matches or sorts
  // before the text; a table of one name gives 1 at once.
  for (int j = 1; j < n; ++j)
    if (compareNames(viewEntry(table, static_cast<std::int16_t>(j)).name, text) >= 0)
      return static_cast<std::int16_t>(j);
  return static_cast<std::int16_t>(n);
}
