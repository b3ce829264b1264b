// The benchmark's reviews: lists of decisions on the sorted names and the key
// scripts that make them on the review screen, from the light review of
// deletions and merges into the next name to the heavy one of far scans in
// both directions, changes in place and repeated acts; and the scripts that
// time single keys as differences between runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The kinds of keys a review is made of, for the time of single keys.
enum class KeyKind {
  arrow,       // a highlight move
  page,        // Page Up, Page Down, End: a page drawn
  deletion,    // Ctrl+F10: the change box, a change record, the page drawn
  typed,       // a character typed into the change box
  enter,       // Enter opening the change box or ending its text near the name
  farBack,     // Enter ending a text whose scan walks back over the whole table
  farForward,  // Enter ending a text whose scan walks forward over the whole table
};
constexpr int kKeyKinds = 7;
const char* keyKindName(KeyKind kind);

// One act on the review screen: at sorted position `position`, Ctrl+F10
// (`deletion`) or Enter with `text` typed and the Enter that ends it, of
// kind `closing`.
struct PlannedDecision {
  std::int16_t position;
  bool deletion;
  std::string text;
  KeyKind closing;
};

// A key script with the kinds of the keys in it.
struct KeyScript {
  std::string text;
  int counts[kKeyKinds] = {};
  int keys = 0;
};

// `sorted` holds the names in review order, element 0 unused.

// Decisions spread over the list; every tenth acts again on the name just
// acted on, every other one merges into the next name of another text.
std::vector<PlannedDecision> lightDecisions(const std::vector<std::string>& sorted, int wanted);

// A heavy user's review of `wanted` decisions in two sweeps, forward from the
// first name and back from the last: deletions, merges into a neighbour,
// changes in place, repeated acts on one name, merges into names thousands
// of positions away, and texts that sort before the first or after the last
// name, whose scans walk to the end of the table.
std::vector<PlannedDecision> heavyDecisions(const std::vector<std::string>& sorted, int wanted);

// A text that sorts before (`before`) or after every name of `sorted` but
// the fewest, short to type.
std::string farText(const std::vector<std::string>& sorted, bool before);

// The key script that makes `plan` with `n` names, from F1 to Esc.
KeyScript keyScriptOf(const std::vector<PlannedDecision>& plan, int n);

// Key scripts for the time of single keys: `repeats` keys of `kind` after F1
// (with what they need around them), and the same run without them (the
// baseline). The added time of one key is the difference over `repeats`.
KeyScript singleKeyScript(KeyKind kind, int repeats, int n, const std::string& farBefore,
                          const std::string& farAfter);
KeyScript singleKeyBaseline(KeyKind kind, int repeats, int n);
