// An independent model of the review screen for generated sessions: the page
// and highlight the keys lead to (arrows, Home, End, Page Up, Page Down), the
// deletions (Ctrl+F10) and their taking back (F9), F4's search for the next
// name that sounds alike with its own Soundex code, the beeps, and the whole
// 80x25 screen each key is taken on, key bar included. Written from the
// description of the screen, not from the program's code: positions are
// slots of a page (0 to 79, down the columns), and the Soundex code is made
// letter by letter from a table of the letters. Entries must fit in their 20
// columns (names of at most 12 characters, counts below 1000).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/key_codes.h"

namespace review_model {

// One screen: the code page 437 byte and the colour attribute of each cell.
struct ModelScreen {
  std::uint8_t character[25][80];
  std::uint8_t attribute[25][80];
};

// What a decision was: a deletion of a position.
struct ModelDecision {
  int position;
};

struct ModelReview {
  std::vector<std::string> names;  // by position from 1; element 0 unused
  std::vector<std::int32_t> counts;
  int first = 1;                         // the page's first position
  int highlight = 1;                     // the highlighted position
  int tones = 0;                         // beeps so far
  int found = 0;                         // F4 presses that found a name (for the test's own check)
  std::vector<ModelDecision> decisions;  // not yet taken back, latest last
  // Every decision made and every taking back, in order: a position for a
  // deletion, 0 for a taking back.
  std::vector<int> actions;

  int size() const { return static_cast<int>(names.size()) - 1; }
  int lastShown() const { return first + 79 < size() ? first + 79 : size(); }
};

// The plain capital letter a code page 437 byte reads as, or 0.
inline char modelPlainLetter(std::uint8_t byte) {
  if (byte >= 'a' && byte <= 'z') return static_cast<char>(byte - 'a' + 'A');
  if (byte >= 'A' && byte <= 'Z') return static_cast<char>(byte);
  static const char kFrom128[] = "CUEAAAACEEEIIIAAEAAOOOUUYOU";  // 128-154
  static const char kFrom160[] = "AIOUNN";                       // 160-165
  if (byte >= 128 && byte <= 154) return kFrom128[byte - 128];
  if (byte >= 160 && byte <= 165) return kFrom160[byte - 160];
  return byte == 225 ? 'S' : 0;
}

inline std::string modelSoundex(const std::string& text) {
  std::string letters;
  for (char c : text)
    if (char plain = modelPlainLetter(static_cast<std::uint8_t>(c))) letters += plain;
  if (letters.empty()) return "";
  auto digitOf = [](char letter) -> char {
    const std::string groups[] = {"BFPV", "CGJKQSXZ", "DT", "L", "MN", "R"};
    for (int g = 0; g < 6; ++g)
      if (groups[g].find(letter) != std::string::npos) return static_cast<char>('1' + g);
    return 0;
  };
  std::string code(1, letters[0]);
  char before = digitOf(letters[0]);
  for (std::size_t i = 1; i < letters.size() && code.size() < 4; ++i) {
    const char letter = letters[i];
    if (letter == 'H' || letter == 'W') continue;
    const char digit = digitOf(letter);
    if (digit != 0 && digit != before) code += digit;
    before = digit;  // a vowel or Y leaves 0: the next digit is written
  }
  while (code.size() < 4) code += '0';
  return code;
}

inline bool modelEqualButForCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

// Acts on one key taken on the review screen (not Esc).
inline void modelPress(ModelReview& m, KeyCode key) {
  const int n = m.size();
  const int slot = m.highlight - m.first;
  const int row = slot % 20, column = slot / 20;  // from 0
  auto moveTo = [&](int newSlot) {
    if (newSlot >= 0 && newSlot < 80 && m.first + newSlot <= n) m.highlight = m.first + newSlot;
  };
  auto showFrom = [&](int position) {
    m.first = position;
    m.highlight = position;
  };
  if (key == keys::up) {
    if (slot > 0) moveTo(slot - 1);
  } else if (key == keys::down) {
    moveTo(slot + 1);
  } else if (key == keys::right) {
    int target = -1;
    if (column < 3)
      target = slot + 20;
    else if (row < 19)
      target = row + 1;  // the first column of the next row
    if (target >= 0 && m.first + target > n) target = target % 20 + 1 < 20 ? target % 20 + 1 : -1;
    if (target >= 0) moveTo(target);
  } else if (key == keys::left) {
    if (column > 0)
      moveTo(slot - 20);
    else if (row > 0)
      moveTo(60 + row - 1);
  } else if (key == keys::home) {
    showFrom(1);
  } else if (key == keys::end) {
    showFrom(n - 80 < 1 ? 1 : n - 80 + 1);
  } else if (key == keys::pageUp) {
    const int d = m.lastShown() - 160;
    showFrom(d <= 1 ? 1 : d + 1);
  } else if (key == keys::pageDown) {
    if (m.lastShown() != n) showFrom(m.lastShown() + 1);
  } else if (key == keys::ctrlF10) {
    m.decisions.push_back({m.highlight});
    m.actions.push_back(m.highlight);
    m.counts[static_cast<std::size_t>(m.highlight)] *= -1;
  } else if (key == keys::f9) {
    if (m.decisions.empty()) {
      ++m.tones;
    } else {
      m.counts[static_cast<std::size_t>(m.decisions.back().position)] *= -1;
      m.decisions.pop_back();
      m.actions.push_back(0);
    }
  } else if (key == keys::f4) {
    const std::string& text = m.names[static_cast<std::size_t>(m.highlight)];
    const std::string code = modelSoundex(text);
    int found = 0;
    for (int step = 1; step < n && found == 0 && !code.empty(); ++step) {
      const int q = (m.highlight - 1 + step) % n + 1;
      const std::string& other = m.names[static_cast<std::size_t>(q)];
      if (m.counts[static_cast<std::size_t>(q)] >= 0 && !modelEqualButForCase(other, text) &&
          modelSoundex(other) == code)
        found = q;
    }
    if (found == 0) {
      ++m.tones;
    } else {
      ++m.found;
      showFrom(found);
    }
  }
}

// The screen the next key is taken on.
inline ModelScreen modelScreen(const ModelReview& m) {
  ModelScreen s;
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      s.character[r][c] = ' ';
      s.attribute[r][c] = 0x17;
    }
  auto put = [&](int row, int column, const std::string& text, std::uint8_t attribute) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      s.character[row - 1][column - 1 + static_cast<int>(i)] = static_cast<std::uint8_t>(text[i]);
      s.attribute[row - 1][column - 1 + static_cast<int>(i)] = attribute;
    }
  };
  for (int p = m.first; p <= m.lastShown(); ++p) {
    const std::int32_t count = m.counts[static_cast<std::size_t>(p)];
    const std::string entry = m.names[static_cast<std::size_t>(p)] + (count < 0 ? "-" : " ") +
                              std::to_string(count < 0 ? -count : count) + " ";
    const int slot = p - m.first;
    put(slot % 20 + 1, slot / 20 * 20 + 1, entry, p == m.highlight ? 0x4E : 0x17);
  }
  put(22, 5, "Use <PageUp>, <PageDown> to view names, \x18 \x19 \x1A \x1B to high light names,",
      0x17);
  put(23, 10, "<Esc> to quit, <Ctrl-F10> to delete the highlighted name,", 0x17);
  put(24, 8, "and <Home> and <End> to go to the beginning and end of names.", 0x17);
  int column = 1;
  put(25, column++, " ", 0x17);
  const char* const bar[][2] = {{"F2", "Merge same"}, {"F3", "Find"},        {"F4", "Sounds alike"},
                                {"F9", "Undo"},       {"Esc", "Save & end"}, {"Ctrl+C", "Quit"}};
  for (const auto& key : bar) {
    const std::string name = key[0], words = std::string(" ") + key[1] + "  ";
    put(25, column, name, 0x1E);
    column += static_cast<int>(name.size());
    put(25, column, words, 0x17);
    column += static_cast<int>(words.size());
  }
  return s;
}

}  // namespace review_model
