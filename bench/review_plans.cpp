// The benchmark's reviews and the key scripts that make them; see
// review_plans.h.
#include "bench/review_plans.h"

#include <algorithm>

#include "names/name_order.h"

namespace {

constexpr int kRows = 20;
constexpr int kPage = 80;
constexpr int kMaxText = 16;

// A text the change box takes as typed: at most 16 characters, not empty,
// no trailing blank (the line editor drops those).
bool typable(const std::string& text) {
  return !text.empty() && text.size() <= kMaxText && text.back() != ' ';
}

// The first position after (`step` 1) or before (`step` -1) `position` whose
// name differs from it, case ignored; 0 when there is none.
int neighbourOf(const std::vector<std::string>& sorted, int position, int step) {
  const int n = static_cast<int>(sorted.size()) - 1;
  for (int j = position + step; j >= 1 && j <= n; j += step)
    if (compareNames(sorted[j], sorted[position]) != 0) return j;
  return 0;
}

std::string lowerCased(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return text;
}

// What the review screen shows: the page from `first` to `last` and the
// highlighted position, as the keys of the script leave it.
struct Screen {
  int n;
  int first = 1;
  int last;
  int highlight = 1;
};

void press(KeyScript& script, const char* key, KeyKind kind) {
  script.text += key;
  script.text += ' ';
  ++script.counts[static_cast<int>(kind)];
  ++script.keys;
}

void typeText(KeyScript& script, const std::string& text) {
  for (unsigned char c : text) press(script, std::to_string(c).c_str(), KeyKind::typed);
}

void pageDown(KeyScript& script, Screen& s) {
  press(script, "PageDown", KeyKind::page);
  s.first = s.last + 1;
  s.last = std::min(s.first + kPage - 1, s.n);
  s.highlight = s.first;
}

void pageUp(KeyScript& script, Screen& s) {
  press(script, "PageUp", KeyKind::page);
  int d = s.last - 2 * kPage;
  if (d <= 1) d = 0;
  s.first = d + 1;
  s.last = std::min(d + kPage, s.n);
  s.highlight = s.first;
}

void end(KeyScript& script, Screen& s) {
  press(script, "End", KeyKind::page);
  int d = s.n - kPage;
  if (d < 1) d = 0;
  s.first = d + 1;
  s.last = s.n;
  s.highlight = s.first;
}

// Moves the highlight to the row of `offset` within its column.
void moveToRow(KeyScript& script, Screen& s, int offset) {
  int row = (s.highlight - s.first) % kRows, wanted = offset % kRows;
  for (; row < wanted; ++row, ++s.highlight) press(script, "Down", KeyKind::arrow);
  for (; row > wanted; --row, --s.highlight) press(script, "Up", KeyKind::arrow);
}

// Pages to `position` and moves the highlight onto it, through columns that
// are full on the way.
void moveTo(KeyScript& script, Screen& s, int position) {
  while (position > s.last) pageDown(script, s);
  while (position < s.first) pageUp(script, s);
  const int offset = position - s.first;
  int column = (s.highlight - s.first) / kRows;
  const int wanted = offset / kRows;
  if (wanted > column) moveToRow(script, s, offset);
  for (; column < wanted; ++column, s.highlight += kRows) press(script, "Right", KeyKind::arrow);
  for (; column > wanted; --column, s.highlight -= kRows) press(script, "Left", KeyKind::arrow);
  moveToRow(script, s, offset);
}

void act(KeyScript& script, const PlannedDecision& decision) {
  if (decision.deletion) {
    press(script, "Ctrl+F10", KeyKind::deletion);
    return;
  }
  press(script, "Enter", KeyKind::enter);
  typeText(script, decision.text);
  press(script, "Enter", decision.closing);
}

}  // namespace

const char* keyKindName(KeyKind kind) {
  switch (kind) {
    case KeyKind::arrow:
      return "arrow (highlight move)";
    case KeyKind::page:
      return "Page Up / Page Down / End (page drawn)";
    case KeyKind::deletion:
      return "Ctrl+F10 (change box, change record, page drawn)";
    case KeyKind::typed:
      return "character typed in the change box";
    case KeyKind::enter:
      return "Enter opening the change box or ending a text";
    case KeyKind::farBack:
      return "Enter whose scan walks back over the whole table";
    case KeyKind::farForward:
      return "Enter whose scan walks forward over the whole table";
  }
  return "";
}

std::vector<PlannedDecision> lightDecisions(const std::vector<std::string>& sorted, int wanted) {
  const int n = static_cast<int>(sorted.size()) - 1;
  std::vector<PlannedDecision> plan;
  if (n < 2) return plan;
  const int fresh = wanted - wanted / 10;
  const int step = std::max(1, (n - 2) / std::max(1, fresh));
  int position = 1;
  for (int d = 0; d < wanted; ++d) {
    if (d % 10 == 9 && !plan.empty()) {
      plan.push_back({plan.back().position, true, "", KeyKind::enter});
      continue;
    }
    if (!plan.empty()) position += step;
    if (position >= n) break;
    const int next = neighbourOf(sorted, position, 1);
    const std::string text = next == 0 ? "" : sorted[static_cast<std::size_t>(next)];
    const bool merge = d % 2 == 1 && typable(text);
    plan.push_back(
        {static_cast<std::int16_t>(position), !merge, merge ? text : "", KeyKind::enter});
  }
  return plan;
}

std::string farText(const std::vector<std::string>& sorted, bool before) {
  std::vector<std::string> candidates;
  for (int c = 33; c <= 255; ++c) {
    candidates.push_back(std::string(1, static_cast<char>(c)));
    candidates.push_back(std::string{' ', static_cast<char>(c)});
  }
  candidates.push_back("\xFF\xFF");
  auto less = [](const std::string& a, const std::string& b) { return compareNames(a, b) < 0; };
  std::string best;
  std::ptrdiff_t fewest = -1;
  for (const std::string& text : candidates) {
    // The names that stop the scan: those sorting before the text (walking
    // back) or after it (walking forward), and an equal one.
    auto low = std::lower_bound(sorted.begin() + 1, sorted.end(), text, less);
    auto high = std::upper_bound(sorted.begin() + 1, sorted.end(), text, less);
    if (low != high) continue;
    std::ptrdiff_t stopping = before ? low - (sorted.begin() + 1) : sorted.end() - high;
    if (fewest < 0 || stopping < fewest) {
      fewest = stopping;
      best = text;
    }
  }
  return best;
}

// The names a sweep comes to, four on each page: row 1 of each column, from
// the first page forward or from the last page back.
std::vector<int> sweepPositions(int n, bool forward) {
  std::vector<int> positions;
  if (forward) {
    for (int first = 1; first <= n; first += kPage)
      for (int column = 0; column < 4 && first + column * kRows <= n; ++column)
        positions.push_back(first + column * kRows);
  } else {
    for (int first = std::max(1, n - kPage + 1);; first = std::max(1, first - kPage)) {
      for (int column = 3; column >= 0; --column)
        if (first + column * kRows <= n) positions.push_back(first + column * kRows);
      if (first == 1) break;
    }
  }
  return positions;
}

std::vector<PlannedDecision> heavyDecisions(const std::vector<std::string>& sorted, int wanted) {
  const int n = static_cast<int>(sorted.size()) - 1;
  std::vector<PlannedDecision> plan;
  if (n < 2) return plan;
  const std::string before = farText(sorted, true), after = farText(sorted, false);
  constexpr int kFarAway = 2500;
  for (int sweep = 0; sweep < 2; ++sweep) {
    const bool forward = sweep == 0;
    const int direction = forward ? 1 : -1;
    const std::vector<int> positions = sweepPositions(n, forward);
    // Eight of every ten decisions go to a name not acted on before, spread
    // over the sweep.
    const int perSweep = wanted / 2;
    const double stride =
        std::max(1.0, static_cast<double>(positions.size()) / std::max(1, perSweep * 8 / 10));
    int fresh = 0, position = 0;
    for (int d = 0; d < perSweep; ++d) {
      const int kind = d % 10;
      if (kind != 3 && kind != 9) {
        const std::size_t next = static_cast<std::size_t>(fresh++ * stride);
        if (next >= positions.size()) break;
        position = positions[next];
      }
      const std::string& name = sorted[static_cast<std::size_t>(position)];
      PlannedDecision decision{static_cast<std::int16_t>(position), true, "", KeyKind::enter};
      if (kind == 1 || kind == 6) {
        // Into the neighbour of another text the sweep is coming to.
        const int neighbour = neighbourOf(sorted, position, direction);
        if (neighbour != 0 && typable(sorted[static_cast<std::size_t>(neighbour)])) {
          decision.deletion = false;
          decision.text = sorted[static_cast<std::size_t>(neighbour)];
        }
      } else if (kind == 4) {
        // A new text in place: the name's first letters and one more.
        std::string text = name.substr(0, std::min<std::size_t>(name.size(), 3));
        while (!text.empty() && text.back() == ' ') text.pop_back();
        decision.deletion = false;
        decision.text = text + "q";
      } else if (kind == 7 && d % 20 == 7) {
        // A text past every name the sweep has still to come to.
        decision.deletion = false;
        decision.text = forward ? after : before;
        decision.closing = forward ? KeyKind::farForward : KeyKind::farBack;
      } else if (kind == 7) {
        // The text of a name thousands of positions on.
        const int target = position + direction * kFarAway;
        if (target >= 1 && target <= n && typable(sorted[static_cast<std::size_t>(target)])) {
          decision.deletion = false;
          decision.text = sorted[static_cast<std::size_t>(target)];
        }
      } else if (kind == 9 && d % 20 == 19 && typable(name)) {
        // Again on the name acted on just before: its own text in small
        // letters, a change in place.
        decision.deletion = false;
        decision.text = lowerCased(name);
      }
      plan.push_back(decision);
    }
  }
  return plan;
}

KeyScript keyScriptOf(const std::vector<PlannedDecision>& plan, int n) {
  KeyScript script;
  script.text = "F1\n";
  Screen s{n, 1, std::min(kPage, n), 1};
  bool backFromEnd = false;
  for (std::size_t k = 0; k < plan.size(); ++k) {
    const PlannedDecision& decision = plan[k];
    // A sweep back starts from the last page.
    if (k > 0 && decision.position < plan[k - 1].position - kPage && !backFromEnd) {
      end(script, s);
      backFromEnd = true;
    }
    moveTo(script, s, decision.position);
    act(script, decision);
    script.text += '\n';
  }
  script.text += "Esc\n";
  return script;
}

KeyScript singleKeyScript(KeyKind kind, int repeats, int n, const std::string& farBefore,
                          const std::string& farAfter) {
  KeyScript script;
  script.text = "F1\n";
  Screen s{n, 1, std::min(kPage, n), 1};
  switch (kind) {
    case KeyKind::arrow:
      for (int k = 0; k < repeats; ++k)
        press(script, (k / (kRows - 1)) % 2 == 0 ? "Down" : "Up", KeyKind::arrow);
      break;
    case KeyKind::page:
      for (int k = 0; k < repeats && s.last < n; ++k) pageDown(script, s);
      break;
    case KeyKind::deletion:
      for (int k = 0; k < repeats; ++k) press(script, "Ctrl+F10", KeyKind::deletion);
      break;
    case KeyKind::typed:
      // A character and Backspace, fifteen times in each change box left
      // empty; the baseline opens and closes the same boxes.
      for (int k = 0; k < repeats; k += 30) {
        press(script, "Enter", KeyKind::enter);
        for (int c = 0; c < 15; ++c) {
          press(script, "120", KeyKind::typed);
          press(script, "Backspace", KeyKind::typed);
        }
        press(script, "Enter", KeyKind::enter);
      }
      break;
    case KeyKind::enter:
      for (int k = 0; k < repeats; ++k) press(script, "Enter", KeyKind::enter);
      break;
    case KeyKind::farBack:
    case KeyKind::farForward: {
      // From the last name up, or from the first down, each scan leaving its
      // text where the next one does not pass.
      const bool back = kind == KeyKind::farBack;
      if (back) end(script, s);
      for (int k = 0; k < repeats && k < n; ++k) {
        moveTo(script, s, back ? n - k : 1 + k);
        press(script, "Enter", KeyKind::enter);
        typeText(script, back ? farBefore : farAfter);
        press(script, "Enter", kind);
        script.text += '\n';
      }
      break;
    }
  }
  script.text += "\nEsc\n";
  return script;
}

KeyScript singleKeyBaseline(KeyKind kind, int repeats, int n) {
  KeyScript script;
  script.text = "F1\n";
  Screen s{n, 1, std::min(kPage, n), 1};
  if (kind == KeyKind::typed) {
    for (int k = 0; k < repeats; k += 30) {
      press(script, "Enter", KeyKind::enter);
      press(script, "Enter", KeyKind::enter);
    }
  } else if (kind == KeyKind::farBack || kind == KeyKind::farForward) {
    const bool back = kind == KeyKind::farBack;
    if (back) end(script, s);
    for (int k = 0; k < repeats && k < n; ++k) {
      moveTo(script, s, back ? n - k : 1 + k);
      press(script, "Enter", KeyKind::enter);
      press(script, "Enter", KeyKind::enter);
    }
  }
  script.text += "\nEsc\n";
  return script;
}
