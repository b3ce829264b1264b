// Folding a text for the comparisons of names; see name_order.h.
#include "names/name_order.h"

#include <cstring>

bool foldText(std::string_view text, FoldedText& folded) {
  if (text.size() > kFoldedTextRoom) return false;
  folded.length = text.size();
  std::uint8_t bytes[24] = {};
  std::memcpy(bytes, text.data(), text.size());
  for (int w = 0; w < 3; ++w) folded.words[w] = foldedWordOf(bytes + 8 * w);
  return true;
}
