// An independent model of the decisions file for generated files: which
// lines are wrong, or else the decisions the file makes, in file order.
// Written from the description of the format, not from the program's code:
// the file is read a character at a time as a spreadsheet writes CSV, and
// every rule is checked on its own. Names are given as the review shows
// them, by NameNumber; a text in the file reaches code page 437 through the
// few characters the generators use beyond ASCII.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace decisions_model {

enum class ModelKind { deletion, merge, rename };

struct ModelDecision {
  int line;    // from 1
  int number;  // the NameNumber decided on
  ModelKind kind;
  int target = 0;    // merge: the NameNumber merged into
  std::string text;  // rename: the new text, code page 437
};

struct ModelOutcome {
  std::vector<int> errorLines;  // each wrong line once, rising; empty: the file holds
  std::vector<ModelDecision> decisions;
};

inline bool modelBlank(char c) {
  return c == ' ' || c == '\t';
}

inline std::string modelTrim(const std::string& text) {
  std::size_t from = 0, to = text.size();
  while (from < to && modelBlank(text[from])) ++from;
  while (to > from && modelBlank(text[to - 1])) --to;
  return text.substr(from, to - from);
}

inline std::string modelLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return text;
}

inline std::string modelUpper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return text;
}

// A UTF-8 text in code page 437: ASCII from space to tilde, and the few
// letters the generators use; false for anything else (a control character,
// a character code page 437 lacks).
inline bool modelCodePage(const std::string& utf8, std::string& out) {
  static const std::map<std::string, char> kBeyondAscii = {
      {"\xC3\xBC", '\x81'},  // u with diaeresis
      {"\xC3\xA9", '\x82'},  // e with acute
      {"\xC3\xB1", '\xA4'},  // n with tilde
  };
  out.clear();
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      out += utf8[i++];
      continue;
    }
    auto found = kBeyondAscii.find(utf8.substr(i, 2));
    if (found == kBeyondAscii.end()) return false;
    out += found->second;
    i += 2;
  }
  return true;
}

// The fields of a line as RFC 4180 reads them: a field that starts with a
// quote runs to the closing quote, "" standing for one quote, and must end
// there; false when text follows a closing quote or the quote is left open.
inline bool modelFields(const std::string& line, char separator, std::vector<std::string>& out) {
  out.assign(1, "");
  enum { start, plain, quoted, closed } state = start;
  for (char c : line) {
    switch (state) {
      case start:
        if (c == '"') {
          state = quoted;
          break;
        }
        state = plain;
        [[fallthrough]];
      case plain:
        if (c == separator) {
          out.emplace_back();
          state = start;
        } else {
          out.back() += c;
        }
        break;
      case quoted:
        if (c == '"')
          state = closed;
        else
          out.back() += c;
        break;
      case closed:
        if (c == '"') {
          out.back() += '"';
          state = quoted;
        } else if (c == separator) {
          out.emplace_back();
          state = start;
        } else {
          return false;
        }
        break;
    }
  }
  return state != quoted;
}

// A NameNumber from 1 to `count`: digits only, blanks around them aside; 0
// when the text is none.
inline int modelNumber(const std::string& text, int count) {
  const std::string digits = modelTrim(text);
  if (digits.empty()) return 0;
  long value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
    if (value > count) return 0;
  }
  return value >= 1 ? static_cast<int>(value) : 0;
}

inline bool modelAllDigits(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

inline std::string modelWithoutTrailingSpaces(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The outcome of the decisions file `file` for the names `names` (by
// NameNumber from 1; element 0 unused), texts as the review shows them.
inline ModelOutcome modelDecisionsFile(std::string file, const std::vector<std::string>& names) {
  ModelOutcome outcome;
  const int count = static_cast<int>(names.size()) - 1;
  if (file.compare(0, 3, "\xEF\xBB\xBF") == 0) file.erase(0, 3);
  std::vector<std::string> lines;
  std::string current;
  for (char c : file) {
    if (c == '\n') {
      lines.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) lines.push_back(current);
  for (std::string& line : lines)
    if (!line.empty() && line.back() == '\r') line.pop_back();
  if (lines.empty()) return {{1}, {}};

  const std::string& header = lines[0];
  char separator = ',';
  if (header.find('\t') != std::string::npos)
    separator = '\t';
  else if (header.find(';') != std::string::npos && header.find(',') == std::string::npos)
    separator = ';';
  std::vector<std::string> fields;
  if (!modelFields(header, separator, fields)) return {{1}, {}};
  std::map<std::string, int> column;  // number, name, decision -> field index
  for (std::size_t k = 0; k < fields.size(); ++k) {
    const std::string name = modelLower(modelTrim(fields[k]));
    if (name != "number" && name != "name" && name != "decision") continue;
    if (column.count(name)) return {{1}, {}};
    column[name] = static_cast<int>(k);
  }
  if (!column.count("number") || !column.count("decision")) return {{1}, {}};

  std::vector<int> wrong;
  std::map<int, std::size_t> decided;  // NameNumber -> index of its decision
  for (std::size_t k = 1; k < lines.size(); ++k) {
    const int line = static_cast<int>(k) + 1;
    if (!modelFields(lines[k], separator, fields)) {
      wrong.push_back(line);
      continue;
    }
    if (std::all_of(fields.begin(), fields.end(),
                    [](const std::string& f) { return modelTrim(f).empty(); }))
      continue;
    auto cell = [&](const char* name) -> std::string {
      auto found = column.find(name);
      if (found == column.end() || found->second >= static_cast<int>(fields.size())) return "";
      return fields[static_cast<std::size_t>(found->second)];
    };
    const int number = modelNumber(cell("number"), count);
    if (number == 0) {
      wrong.push_back(line);
      continue;
    }
    const std::string own = names[static_cast<std::size_t>(number)];
    if (const std::string given = cell("name"); !given.empty()) {
      std::string text;
      if (!modelCodePage(given, text) ||
          modelWithoutTrailingSpaces(text) != modelWithoutTrailingSpaces(own)) {
        wrong.push_back(line);
        continue;
      }
    }
    const std::string decision = modelTrim(cell("decision"));
    std::size_t blank = 0;
    while (blank < decision.size() && !modelBlank(decision[blank])) ++blank;
    const std::string keyword = modelLower(decision.substr(0, blank));
    const std::string argument = modelTrim(decision.substr(blank));
    ModelDecision made{line, number, ModelKind::deletion, 0, {}};
    if (keyword.empty() || (keyword == "keep" && argument.empty())) continue;
    if (keyword == "delete" && argument.empty()) {
      made.kind = ModelKind::deletion;
    } else if (keyword == "merge" && !argument.empty()) {
      made.kind = ModelKind::merge;
      if (modelAllDigits(argument)) {
        made.target = modelNumber(argument, count);
      } else {
        std::string text;
        std::vector<int> equal;
        if (modelCodePage(argument, text))
          for (int other = 1; other <= count; ++other)
            if (other != number &&
                modelUpper(names[static_cast<std::size_t>(other)]) == modelUpper(text))
              equal.push_back(other);
        made.target = equal.size() == 1 ? equal[0] : 0;
      }
      if (made.target == 0 || made.target == number) {
        wrong.push_back(line);
        continue;
      }
    } else if (keyword == "rename" && !argument.empty()) {
      made.kind = ModelKind::rename;
      if (!modelCodePage(argument, made.text) || made.text.size() > 17) {
        wrong.push_back(line);
        continue;
      }
      if (made.text == own) continue;
    } else {
      wrong.push_back(line);
      continue;
    }
    if (decided.count(number)) {
      wrong.push_back(line);
      continue;
    }
    decided[number] = outcome.decisions.size();
    outcome.decisions.push_back(made);
  }
  // No chains: a name merged into is neither deleted nor merged.
  for (const ModelDecision& made : outcome.decisions) {
    if (made.kind != ModelKind::merge) continue;
    auto found = decided.find(made.target);
    if (found != decided.end() && outcome.decisions[found->second].kind != ModelKind::rename)
      wrong.push_back(made.line);
  }
  std::sort(wrong.begin(), wrong.end());
  outcome.errorLines = wrong;
  if (!wrong.empty()) outcome.decisions.clear();
  return outcome;
}

}  // namespace decisions_model
