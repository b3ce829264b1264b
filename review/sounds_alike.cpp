// The search for the next name that sounds alike; see sounds_alike.h.
#include "review/sounds_alike.h"

#include <string>

#include "names/name_order.h"
#include "names/soundex.h"

namespace {

// The first position from `from` to `to` that qualifies, or 0.
std::int16_t firstAlike(NameTable& table, const std::string& text, const std::string& code,
                        int from, int to) {
  EntryView views[kEntryStretch];
  for (int first = from; first <= to; first += kEntryStretch) {
    // The last stretch is cut to what is left, so no position past `to` is viewed. An empty range
    // skips the loop and gives 0.
    const int count = to - first + 1 < kEntryStretch ? to - first + 1 : kEntryStretch;
    viewEntries(table, static_cast<std::int16_t>(first), static_cast<std::int16_t>(count), views);
    for (int k = 0; k < count; ++k) {
      const EntryView& entry = views[k];
      // These tests come before soundexCode, so a code is worked out only for names that can still
      // qualify.
      if (entry.count < 0 || compareNames(entry.name, text) == 0) continue;
      if (soundexCode(entry.name) == code) return static_cast<std::int16_t>(first + k);
    }
  }
  return 0;
}

}  // namespace

std::int16_t nextSoundingAlike(NameTable& table, std::int16_t position) {
  const std::string text = fetchEntry(table, position).name;
  const std::string code = soundexCode(text);
  if (code.empty()) return 0;
  // With position 5 of 9 this covers 6 to 9, then 1 to 4, never 5 itself. At either end of the
  // table one range is empty.
  const std::int16_t after = firstAlike(table, text, code, position + 1, table.size);
  return after != 0 ? after : firstAlike(table, text, code, 1, position - 1);
}
