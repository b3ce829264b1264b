// The key bar; see key_bar.h.
#include "review/key_bar.h"

#include <string_view>

#include "platform/console.h"
#include "review/review_keys.h"

namespace {

constexpr int kBarRow = 25;
constexpr int kKeyForeground = 14;  // yellow
constexpr int kWordForeground = 7;  // light grey
constexpr int kBarBackground = 1;   // blue

// The bar's text: a blank, then each key with words as its name, a blank and
// its words, two blanks between two keys, blanks to the end of the row.
constexpr int barTextLength() {
  int length = 1;
  for (const ReviewKey& key : kReviewKeys)
    if (!key.barWord.empty())
      length += static_cast<int>(key.keys.size() + 1 + key.barWord.size() + 2);
  return length;
}
static_assert(barTextLength() == kScreenColumns, "the key bar fills row 25 exactly");

struct BarCells {
  ScreenCell cells[kScreenColumns];
};

BarCells makeBarCells() {
  BarCells bar;
  const std::uint8_t keyAttribute = attributeOf(kKeyForeground, kBarBackground);
  const std::uint8_t wordAttribute = attributeOf(kWordForeground, kBarBackground);
  int column = 0;
  auto put = [&](std::string_view text, std::uint8_t attribute) {
    for (char c : text) bar.cells[column++] = ScreenCell{static_cast<std::uint8_t>(c), attribute};
  };
  put(" ", wordAttribute);
  for (const ReviewKey& key : kReviewKeys) {
    if (key.barWord.empty()) continue;
    put(key.keys, keyAttribute);
    put(" ", wordAttribute);
    put(key.barWord, wordAttribute);
    put("  ", wordAttribute);
  }
  return bar;
}

}  // namespace

void writeKeyBar() {
  static const BarCells bar = makeBarCells();
  putCells(kBarRow, 1, bar.cells, kScreenColumns);
}
