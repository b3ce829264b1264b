// A test model of a whole headless run with a short review, written straight
// from the rules and kept apart from the system's code: the names loaded
// under a capitalisation mode (capitalize_model.h), counted, sorted as each
// program sorts (sort_model.h), reviewed on one page (the page, its key bar
// and the highlight moves as review_model.h has them) with Enter and a typed
// text in the change box (change in place or merge, found by the scan),
// Ctrl+F10, F2 (every other name equal but for letter case), F9 (the latest
// decision taken back, whatever it was), the change list applied record by
// record, sorted again, linked by bisection and written with each program's
// padding.
// It gives the three data files a run leaves and the screen before each key
// of the review. The model covers pages of at most 60 names whose entries
// fit their 20 columns (names of at most 17 characters, counts of one digit),
// so that every entry stands in its own slot.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "datafiles/individual_record.h"
#include "datafiles/marriage_record.h"
#include "tests/names/capitalize_model.h"
#include "tests/names/sort_model.h"
#include "tests/review/review_model.h"

namespace runmodel {

// One key of the review: a highlight move, a decision, or Enter with the
// text typed into the change box (each character a key, then Enter).
enum class KeyKind { down, up, home, end, enter, ctrlF10, f2, f9 };
struct ReviewKey {
  KeyKind kind;
  std::string typed;  // enter: the characters typed before the second Enter
};

// The text screen as characters (code page 437) and attributes, 25 rows of
// 80; rows and columns from 1.
struct Screen {
  std::string chars[25];
  std::string attributes[25];
  Screen() {
    for (int r = 0; r < 25; ++r) {
      chars[r].assign(80, ' ');
      attributes[r].assign(80, static_cast<char>(kPlain));
    }
  }
  static constexpr std::uint8_t kPlain = 0x17;      // light grey on blue
  static constexpr std::uint8_t kHighlight = 0x4E;  // yellow on red
  static constexpr std::uint8_t kFrame = 0x0E;      // yellow on black
  void write(int row, int column, const std::string& text, std::uint8_t attribute) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      chars[row - 1][static_cast<std::size_t>(column - 1) + i] = text[i];
      attributes[row - 1][static_cast<std::size_t>(column - 1) + i] = static_cast<char>(attribute);
    }
  }
};

struct Database {
  std::vector<std::uint8_t> nameHeader;  // the 21 header bytes of NAME2.DAT
  std::vector<std::string> names;        // as stored, cut at the first NUL
  std::vector<std::uint8_t> individualHeader, marriageHeader;
  std::vector<IndividualRecord> people;
  std::vector<MarriageRecord> marriages;
};

struct Outcome {
  std::vector<std::uint8_t> names, people, marriages;  // the files after the run
  std::vector<Screen> screens;                         // before each key of the review, Esc last
};

namespace detail {

inline std::string upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return text;
}

// The name order: a-z in capitals, bytes unsigned, a beginning first.
inline int compare(const std::string& a, const std::string& b) {
  const std::string x = upper(a), y = upper(b);
  const std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto p = static_cast<unsigned char>(x[i]), q = static_cast<unsigned char>(y[i]);
    if (p != q) return p < q ? -1 : 1;
  }
  return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

// The order of the NameNumbers of texts[1..n] after the program's sort of
// `order` (positions 1..n holding NameNumbers; element 0 unused).
inline std::vector<int> sorted(const std::vector<int>& order, const std::vector<std::string>& texts,
                               bool workFile) {
  const std::size_t n = order.size() - 1;
  if (!workFile) {
    std::vector<std::string> keys(1);
    std::vector<int> items = order;
    for (std::size_t p = 1; p <= n; ++p)
      keys.push_back(sortmodel::upperKey(texts[static_cast<std::size_t>(order[p])]));
    sortmodel::shellSort(keys, items);
    return items;
  }
  std::vector<std::string> records;
  for (std::size_t p = 1; p <= n; ++p) {
    std::string record = texts[static_cast<std::size_t>(order[p])];
    record.resize(17, '\0');
    record += static_cast<char>(order[p] & 0xFF);
    record += static_cast<char>((order[p] >> 8) & 0xFF);
    record.append(4, '\0');
    records.push_back(record);
  }
  std::vector<int> result(1);
  for (const std::string& record : sortmodel::chunkedSort(records))
    result.push_back(static_cast<unsigned char>(record[17]) | static_cast<unsigned char>(record[18])
                                                                  << 8);
  return result;
}

template <typename Record>
std::vector<std::uint8_t> fileOf(const std::vector<std::uint8_t>& header,
                                 const std::vector<Record>& records, int length,
                                 void (*encode)(const Record&, std::uint8_t*)) {
  std::vector<std::uint8_t> file = header;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  for (const Record& record : records) {
    encode(record, bytes.data());
    file.insert(file.end(), bytes.begin(), bytes.end());
  }
  return file;
}

}  // namespace detail

// The run of the program with the work file (mender-disk) or without
// (mender-mem) under `mode`, with the keys F1, `keys`, Esc.
inline Outcome runReview(const Database& db, CapitalsMode mode, bool workFile,
                         const std::vector<ReviewKey>& keys) {
  using namespace detail;
  const int n = static_cast<int>(db.names.size());
  // Loading and counting, by NameNumber.
  std::vector<std::string> texts(1);
  for (std::string name : db.names) {
    capitalizemodel::capitalizeUnder(name, mode);
    texts.push_back(name);
  }
  std::vector<std::int32_t> counts(static_cast<std::size_t>(n) + 1, 0);
  std::vector<IndividualRecord> people = db.people;
  std::vector<MarriageRecord> marriages = db.marriages;
  auto countSlot = [&](std::int16_t v) {
    if (v >= 1 && v <= n) ++counts[static_cast<std::size_t>(v)];
  };
  for (IndividualRecord& person : people)
    if (person.status != 'D')
      for (std::int16_t* slot : individualSlots(person)) countSlot(*slot);
  for (MarriageRecord& marriage : marriages)
    if (marriage.status != 'D')
      for (std::int16_t* slot : marriageSlots(marriage)) countSlot(*slot);

  std::vector<int> order(1);
  for (int k = 1; k <= n; ++k) order.push_back(k);
  order = sorted(order, texts, workFile);

  // The review on one page: position p holds NameNumber order[p].
  Outcome outcome;
  auto textAt = [&](int p) -> std::string& { return texts[static_cast<std::size_t>(order[p])]; };
  auto countAt = [&](int p) -> std::int32_t& { return counts[static_cast<std::size_t>(order[p])]; };
  int highlight = 1;
  // The page and its highlight as the review model sees them: the names and
  // counts by position.
  auto pageModel = [&] {
    review_model::ModelReview page;
    page.names.push_back("");
    page.counts.push_back(0);
    for (int p = 1; p <= n; ++p) {
      page.names.push_back(textAt(p));
      page.counts.push_back(countAt(p));
    }
    page.highlight = highlight;
    return page;
  };
  // The page as the review model draws it, key bar included.
  auto listScreen = [&] {
    const review_model::ModelScreen drawn = review_model::modelScreen(pageModel());
    Screen screen;
    for (int r = 0; r < 25; ++r) {
      screen.chars[r].assign(reinterpret_cast<const char*>(drawn.character[r]), 80);
      screen.attributes[r].assign(reinterpret_cast<const char*>(drawn.attribute[r]), 80);
    }
    return screen;
  };
  auto boxScreen = [&](const std::string& typed) {
    Screen screen = listScreen();
    screen.write(10, 25, "\xDA" + std::string(29, '\xC4') + "\xBF", Screen::kFrame);
    for (int row = 11; row <= 14; ++row) {
      screen.write(row, 25, "\xB3", Screen::kFrame);
      screen.write(row, 26, std::string(29, ' '), Screen::kPlain);
      screen.write(row, 55, "\xB3", Screen::kFrame);
    }
    screen.write(15, 25, "\xC0" + std::string(29, '\xC4') + "\xD9", Screen::kFrame);
    screen.write(11, 27, "Old Name: " + textAt(highlight), Screen::kPlain);
    std::string shown = std::to_string(countAt(highlight));
    shown = shown.size() > 4 ? "%" + shown : std::string(4 - shown.size(), ' ') + shown;
    screen.write(12, 27, "Number: " + shown, Screen::kPlain);
    if (!workFile) screen.write(14, 27, "New Name: ", Screen::kPlain);
    screen.write(14, workFile ? 27 : 37, typed, Screen::kPlain);
    return screen;
  };

  // The change list by NameNumbers, and the decisions that can be taken
  // back: the records one appended, or a text changed in place.
  struct Change {
    int source, target;
  };
  struct Decision {
    int records;
    int number;  // a change in place: the name and its text before
    std::string before;
  };
  std::vector<Change> changes;
  std::vector<Decision> decisions;
  auto record = [&](int p, int target) {
    changes.push_back({order[p], target});
    countAt(p) = -countAt(p);
  };
  // The scan for a name equal to `text` from position p on, in the
  // direction the text sorts in; 0 when it stops first.
  auto scan = [&](const std::string& text, int p, bool forward) {
    for (int j = forward ? p + 1 : p - 1; forward ? j <= n : j >= 1; j += forward ? 1 : -1) {
      const int side = compare(text, textAt(j));
      if (side == 0) return j;
      if (forward ? side < 0 : side > 0) return 0;
    }
    return 0;
  };

  for (const ReviewKey& key : keys) {
    outcome.screens.push_back(listScreen());
    switch (key.kind) {
      case KeyKind::down:
      case KeyKind::up:
      case KeyKind::home:
      case KeyKind::end: {
        review_model::ModelReview page = pageModel();
        review_model::modelPress(page, key.kind == KeyKind::down   ? keys::down
                                       : key.kind == KeyKind::up   ? keys::up
                                       : key.kind == KeyKind::home ? keys::home
                                                                   : keys::end);
        highlight = page.highlight;
        break;
      }
      case KeyKind::ctrlF10:
        record(highlight, 0);
        decisions.push_back({1, 0, ""});
        break;
      case KeyKind::f2: {
        int appended = 0;
        if (countAt(highlight) >= 0) {
          for (int j = 1; j <= n; ++j) {
            if (j == highlight || countAt(j) < 0 || upper(textAt(j)) != upper(textAt(highlight)))
              continue;
            record(j, order[highlight]);
            ++appended;
          }
        }
        if (appended > 0) decisions.push_back({appended, 0, ""});
        break;
      }
      case KeyKind::f9:
        if (decisions.empty()) break;
        if (decisions.back().records > 0) {
          for (int k = 0; k < decisions.back().records; ++k) {
            const int number = changes.back().source;
            counts[static_cast<std::size_t>(number)] = -counts[static_cast<std::size_t>(number)];
            changes.pop_back();
          }
        } else {
          texts[static_cast<std::size_t>(decisions.back().number)] = decisions.back().before;
        }
        decisions.pop_back();
        break;
      case KeyKind::enter: {
        for (std::size_t typed = 0; typed <= key.typed.size(); ++typed)
          outcome.screens.push_back(boxScreen(key.typed.substr(0, typed)));
        std::string text = key.typed;
        while (!text.empty() && text.back() == ' ') text.pop_back();
        if (text.empty()) break;
        const int side = compare(text, textAt(highlight));
        const int match = side == 0 ? 0 : scan(text, highlight, side > 0);
        if (match != 0) {
          record(highlight, order[match]);
          decisions.push_back({1, 0, ""});
        } else if (text != textAt(highlight)) {
          decisions.push_back({0, order[highlight], textAt(highlight)});
          textAt(highlight) = text;
        }
        break;
      }
    }
  }
  outcome.screens.push_back(listScreen());  // at Esc

  // The change application, record by record.
  for (const Change& change : changes) {
    std::int32_t& count = counts[static_cast<std::size_t>(change.source)];
    count = -count;
    const auto expected = static_cast<std::int16_t>(count);
    std::int16_t found = 0;
    auto replaceIn = [&](auto slots) {
      for (std::int16_t* slot : slots)
        if (*slot == change.source) {
          *slot = static_cast<std::int16_t>(change.target);
          ++found;
        }
    };
    for (std::size_t i = 0; i < people.size() && found != expected; ++i)
      if (people[i].status != 'D') replaceIn(individualSlots(people[i]));
    for (std::size_t m = 0; m < marriages.size() && found != expected; ++m)
      if (marriages[m].status != 'D') replaceIn(marriageSlots(marriages[m]));
  }

  // The second sort, the links by bisection and the new name file.
  order = sorted(order, texts, workFile);
  std::vector<int> left(static_cast<std::size_t>(n) + 1, 0), right(left);
  auto unlinked = [&](int p) { return left[p] == 0 && right[p] == 0; };
  std::function<void(int, int, int)> linkRange = [&](int p, int low, int high) {
    const int a = (p + low) / 2, b = (p + high) / 2;
    const bool aFree = unlinked(a), bFree = unlinked(b);
    if (a != p && aFree) left[p] = order[a];
    if (b != p && bFree) right[p] = order[b];
    if (a != p && aFree) linkRange(a, low, p);
    if (b != p && bFree) linkRange(b, p, high);
  };
  if (n > 0) {
    const int root = static_cast<int>(std::find(order.begin() + 1, order.end(), 1) - order.begin());
    linkRange(root, 1, n);
    if (n >= 2 && root != n) right[n - 1] = order[n];
  }
  outcome.names = db.nameHeader;
  outcome.names.resize(21 + static_cast<std::size_t>(n) * 21);
  for (int p = 1; p <= n; ++p) {
    std::uint8_t* out = outcome.names.data() + static_cast<std::size_t>(order[p]) * 21;
    const std::string& text = texts[static_cast<std::size_t>(order[p])];
    out[0] = static_cast<std::uint8_t>(left[p] & 0xFF);
    out[1] = static_cast<std::uint8_t>((left[p] >> 8) & 0xFF);
    for (int i = 0; i < 17; ++i) {
      const auto at = static_cast<std::size_t>(i);
      out[2 + i] = at < text.size()    ? static_cast<std::uint8_t>(text[at])
                   : workFile          ? 0
                   : at == text.size() ? 0
                                       : ' ';
    }
    out[19] = static_cast<std::uint8_t>(right[p] & 0xFF);
    out[20] = static_cast<std::uint8_t>((right[p] >> 8) & 0xFF);
  }
  outcome.people = fileOf(db.individualHeader, people, kIndividualRecordLength, encodeIndividual);
  outcome.marriages = fileOf(db.marriageHeader, marriages, kMarriageRecordLength, encodeMarriage);
  return outcome;
}

}  // namespace runmodel
