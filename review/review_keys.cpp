// The list of the review's keys for --help; see review_keys.h.
#include "review/review_keys.h"

namespace {

// Where the meanings start: two blanks, the key, blanks to this column.
constexpr std::size_t kMeaningColumn = 12;

}  // namespace

std::string reviewKeysHelp() {
  std::string text = "\nKeys on the review screen:\n";
  for (const ReviewKey& key : kReviewKeys) {
    std::string lead = "  " + std::string(key.keys);
    // A key name too long for its column has its meaning on the lines below.
    if (lead.size() + 1 >= kMeaningColumn) {
      text += lead + "\n";
      lead.clear();
    }
    lead.resize(kMeaningColumn, ' ');
    std::string_view meaning = key.meaning;
    for (;;) {
      const std::size_t end = meaning.find('\n');
      text += lead + std::string(meaning.substr(0, end)) + "\n";
      if (end == std::string_view::npos) break;
      meaning.remove_prefix(end + 1);
      lead.assign(kMeaningColumn, ' ');
    }
  }
  return text;
}
