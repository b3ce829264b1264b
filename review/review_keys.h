// The keys of the review screen, each with what it does: one table, from
// which the key bar on row 25 takes its words and --help its list.
#pragma once

#include <string>
#include <string_view>

struct ReviewKey {
  std::string_view keys;     // the key or keys, as the user names them
  std::string_view barWord;  // its words on the key bar; empty when it has none there
  std::string_view meaning;  // what it does, lines of at most 66 characters
};

inline constexpr ReviewKey kReviewKeys[] = {
    {"Up, Down, Left, Right, PageUp, PageDown, Home, End", "",
     "move the highlight, page through the names"},
    {"Enter", "",
     "type a new text for the highlighted name, or the text of a\n"
     "neighbouring name to merge it into that name (up to 17\n"
     "characters, the whole of a name)"},
    {"Ctrl+F10", "", "delete the highlighted name (its references are cleared)"},
    {"F2", "Merge same",
     "merge every name equal to the highlighted one but for letter\n"
     "case into it; the highlighted name keeps its own letters"},
    {"F3", "Find", "find: type a text, the page starts at the first name not\nsorting before it"},
    {"F4", "Sounds alike",
     "the next name that sounds like the highlighted one (the same\n"
     "Soundex code, another spelling, not yet deleted or merged)"},
    {"F9", "Undo", "take back the latest decision of this review; again for the\none before"},
    {"Esc", "Save & end", "end the review; the changes are then made to the data files"},
    {"Ctrl+C", "Quit",
     "leave without changing anything: nothing is written to\n"
     "INDIV2.DAT, MARR2.DAT or NAME2.DAT before the review has ended"},
};

// The list of the keys for --help: a heading, then each key with its
// meaning.
std::string reviewKeysHelp();
