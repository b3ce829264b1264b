// Reading, checking and taking the decisions of a decisions file; see
// decisions_file.h.
#include "review/decisions_file.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "datafiles/name_record.h"
#include "names/name_order.h"
#include "platform/ascii.h"
#include "platform/codepage437.h"

namespace {

// The result is a view into the caller's text, so that text must outlive it. A text of nothing but
// blanks and tabs gives an empty view.
std::string_view trimmed(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  const std::size_t end = text.find_last_not_of(" \t");
  return text.substr(start, end - start + 1);
}

// Strips blanks only, at the end only: a leading blank or a tab still makes two names differ.
std::string_view withoutTrailingBlanks(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

// Changes A to Z only and leaves other bytes alone, whatever the locale. Serves the keywords and
// column names, never the texts of names.
std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The fields of one line, split at `separator`, quoted fields unquoted; false
// with `error` set for text after a closing quote or a quote left open.
bool splitFields(std::string_view line, char separator, std::vector<std::string>& fields,
                 std::string& error) {
  // The caller reuses one vector for all lines, so the fields of the line before must go first.
  fields.clear();
  std::size_t i = 0;
  for (;;) {
    std::string field;
    // A quote opens a quoted field only as its very first character; further on in an unquoted
    // field it is an ordinary character.
    if (i < line.size() && line[i] == '"') {
      ++i;
      for (;;) {
        if (i >= line.size()) {
          error = "a quote is left open at the end of the line";
          return false;
        }
        if (line[i] == '"') {
          // A doubled quote inside a quoted field stands for one quote and does not close the
          // field.
          if (i + 1 < line.size() && line[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += line[i++];
      }
      if (i < line.size() && line[i] != separator) {
        error = "text after a closing quote in field " + std::to_string(fields.size() + 1);
        return false;
      }
    } else {
      // Without a further separator find gives npos, which min turns into the line's length, so
      // the last field runs to the end.
      const std::size_t end = std::min(line.find(separator, i), line.size());
      field.assign(line.substr(i, end - i));
      i = end;
    }
    fields.push_back(std::move(field));
    // Tested before the separator is stepped over, so a line ending in a separator still yields
    // its last, empty field: "7," gives "7" and "". An empty line gives one empty field.
    if (i >= line.size()) return true;
    ++i;  // the separator
  }
}

// A whole number from 1 to `limit` in `text`, blanks around it ignored; 0
// when it is none.
std::int32_t numberIn(std::string_view text, std::int32_t limit) {
  text = trimmed(text);
  // Leading zeros change nothing, however many a spreadsheet writes.
  while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
  // At most six digits are left for from_chars, which keeps the value well inside 32 bits.
  // "000000012" is 12 by now, while a lone "0" stays and fails the test for at least 1.
  if (text.empty() || text.size() > 6) return 0;
  std::int32_t value = 0;
  // from_chars stops at the first character that is no digit, so "12a" is caught by comparing end
  // with the end of the text. It accepts a minus sign, which the lower bound then refuses.
  auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (status != std::errc{} || end != text.data() + text.size() || value < 1 || value > limit)
    return 0;
  return value;
}

// Decides whether a merge argument is a number or a text: "12" is taken as a NameNumber even if
// some name reads "12", while "12a" is looked up as a text.
bool allDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// `text` (UTF-8) in code page 437; false when a character has no place in it
// or is a control character.
bool codePageText(std::string_view text, std::string& out) {
  out.clear();
  // The loop has no step of its own; it relies on decodeUtf8 moving pos past the character it
  // read.
  for (std::size_t pos = 0; pos < text.size();) {
    const std::int32_t point = decodeUtf8(text, pos);
    if (point < 0) return false;
    const int code = codeOfGlyph(static_cast<char32_t>(point));
    if (code < 32 || code == 127) return false;
    out += static_cast<char>(code);
  }
  return true;
}

// A text as the messages quote it.
std::string quoted(std::string_view codePage) {
  std::string text = "\"";
  text += utf8OfText(codePage);
  text += '"';
  return text;
}

// Indexes into the fields of a line, from 0; -1 means the header has no such column. Only name may
// stay -1, and then the check of the name's text is skipped.
struct Columns {
  int number = -1;
  int name = -1;
  int decision = -1;
};

// What the table holds by NameNumber: each name's text as the review starts
// and its position.
struct NamesByNumber {
  std::vector<std::string> texts;                           // element 0 unused
  std::vector<std::int16_t> positions;                      // element 0 unused
  // A multimap because several names may differ only in letter case; planCell must see them all to
  // refuse an ambiguous merge by text.
  std::multimap<std::string, std::int16_t> numbersOfUpper;  // text in capitals -> NameNumber
};

NamesByNumber namesByNumber(NameTable& table) {
  NamesByNumber names;
  const std::size_t n = static_cast<std::size_t>(table.size);
  names.texts.resize(n + 1);
  names.positions.assign(n + 1, 0);
  EntryView views[kEntryStretch];
  // Counted in 32 bits, since adding a stretch near the end of a large table could pass the 16-bit
  // range. The last stretch is cut short: 10 names in stretches of 4 would be read as 4, 4 and 2.
  for (std::int32_t from = 1; from <= table.size; from += kEntryStretch) {
    const auto count =
        static_cast<std::int16_t>(std::min<std::int32_t>(kEntryStretch, table.size - from + 1));
    viewEntries(table, static_cast<std::int16_t>(from), count, views);
    for (std::int16_t k = 0; k < count; ++k) {
      const auto number = static_cast<std::size_t>(views[k].number);
      // Keeps the indexing below within the vectors. A negative number becomes a huge unsigned one
      // in the cast and is skipped by the same test.
      if (number < 1 || number > n) continue;
      // Copied, because the next stretch refills views.
      names.texts[number] = std::string(views[k].name);
      names.positions[number] = static_cast<std::int16_t>(from + k);
      std::string upper(views[k].name);
      raiseAsciiCase(upper);
      names.numbersOfUpper.emplace(std::move(upper), static_cast<std::int16_t>(number));
    }
  }
  return names;
}

// The state of a plan while its lines are read.
struct Planning {
  DecisionsFilePlan plan;
  std::vector<int> decidedOn;  // by NameNumber: the line of its decision, 0 when none
};

// Returns nothing, which lets planCell note an error and leave in one return statement.
void addError(Planning& p, int line, std::string what) {
  p.plan.errors.push_back(DecisionsFileError{line, std::move(what)});
}

// Checks one line's decision cell for name `number` and plans it.
void planCell(Planning& p, const NamesByNumber& names, int line, std::int16_t number,
              std::string_view cell, std::int16_t nameCount) {
  cell = trimmed(cell);
  const std::size_t space = cell.find_first_of(" \t");
  // With no blank in the cell, space is npos and the whole cell is the keyword. "Merge  12" gives
  // the keyword "merge" and the argument "12".
  const std::string keyword = lowered(cell.substr(0, space));
  const std::string_view argument =
      space == std::string_view::npos ? std::string_view{} : trimmed(cell.substr(space));
  PlannedDecision decision{line, PlannedKind::deletion, number, 0, 0, {}};
  // Leaves before decidedOn is touched, so a keep line does not clash with another line that
  // decides on the same name. A keep followed by more text falls through to the error at the end.
  if (keyword.empty() || (keyword == "keep" && argument.empty())) return;
  if (keyword == "delete" && argument.empty()) {
    decision.kind = PlannedKind::deletion;
  } else if (keyword == "merge" && !argument.empty()) {
    decision.kind = PlannedKind::merge;
    if (allDigits(argument)) {
      const std::int32_t target = numberIn(argument, nameCount);
      if (target == 0)
        return addError(p, line,
                        "merge " + std::string(argument) + ": no name has that number (1 to " +
                            std::to_string(nameCount) + ")");
      if (target == number) return addError(p, line, "a name cannot be merged into itself");
      decision.target = static_cast<std::int16_t>(target);
    } else {
      std::string text;
      if (!codePageText(argument, text))
        return addError(p, line, "merge: the text holds a character a name cannot hold");
      std::string upper = text;
      raiseAsciiCase(upper);
      // The name itself is left out, so "merge anna" on name 3 finds name 8 when both read Anna in
      // some letter case.
      std::vector<std::int16_t> found;
      auto [from, to] = names.numbersOfUpper.equal_range(upper);
      for (auto it = from; it != to; ++it)
        if (it->second != number) found.push_back(it->second);
      if (found.empty())
        return addError(p, line, "merge " + quoted(text) + ": no other name has that text");
      if (found.size() > 1) {
        // Sorted so that the message lists the numbers in rising order, not in the order they were
        // gathered.
        std::sort(found.begin(), found.end());
        std::string list;
        for (std::int16_t f : found) list += (list.empty() ? "" : ", ") + std::to_string(f);
        return addError(p, line,
                        "merge " + quoted(text) + ": several names have that text (" + list +
                            "); merge by number");
      }
      decision.target = found[0];
    }
  } else if (keyword == "rename" && !argument.empty()) {
    decision.kind = PlannedKind::rename;
    if (!codePageText(argument, decision.text))
      return addError(p, line, "rename: the text holds a character a name cannot hold");
    // Measured after the conversion, where each character is one byte; a letter that takes two
    // bytes in UTF-8 counts once.
    if (decision.text.size() > static_cast<std::size_t>(kNameFieldLength))
      return addError(
          p, line,
          "rename: the text has more than " + std::to_string(kNameFieldLength) + " characters");
    // The same test as in decideText: an identical text is no decision and does not claim the
    // name, while a change of letter case alone is one.
    if (decision.text == names.texts[static_cast<std::size_t>(number)]) return;
  } else {
    return addError(p, line,
                    "the decision " + quoted(std::string(cell)) +
                        " is none of keep, delete, merge N, merge TEXT, rename TEXT");
  }
  // Only a decision that passed the checks above claims its name, so a faulty line causes no
  // second error on a later one. 0 can mean none because lines count from 1.
  int& earlier = p.decidedOn[static_cast<std::size_t>(number)];
  if (earlier != 0)
    return addError(p, line,
                    "name " + std::to_string(number) + " has a decision on line " +
                        std::to_string(earlier) + " already");
  earlier = line;
  p.plan.decisions.push_back(std::move(decision));
}

}  // namespace

// Errors in the header end the reading at once, since without columns no line can be understood.
// Errors in later lines are gathered, each line on its own, so that one run reports them together.
DecisionsFilePlan planDecisions(std::string_view text, NameTable& table) {
  Planning p;
  const std::int16_t nameCount = table.size;
  p.decidedOn.assign(static_cast<std::size_t>(nameCount) + 1, 0);
  // Left in place, the mark would become part of the first column's name, which would then not be
  // recognised.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // The lines, each without its line end.
  std::vector<std::string_view> lines;
  // Lines are cut before quotes are looked at, so a quoted field cannot run over a line end. A
  // newline at the very end adds no empty line.
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  if (lines.empty()) {
    addError(p, 1, "the file is empty: its first line names the columns");
    return p.plan;
  }
  const std::string_view header = lines[0];
  // A tab in the header wins over the others; a semicolon counts only when the header has no
  // comma. "number;decision" is split at semicolons, and a header with none of the three gets the
  // comma.
  const char separator =
      header.find('\t') != std::string_view::npos ? '\t'
      : header.find(';') != std::string_view::npos && header.find(',') == std::string_view::npos
          ? ';'
          : ',';
  std::vector<std::string> fields;
  std::string error;
  if (!splitFields(header, separator, fields, error)) {
    addError(p, 1, error);
    return p.plan;
  }
  Columns columns;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    const std::string name = lowered(trimmed(fields[k]));
    int* column = name == "number"     ? &columns.number
                  : name == "name"     ? &columns.name
                  : name == "decision" ? &columns.decision
                                       : nullptr;
    // Unknown columns are passed over, so the file may carry others in any order.
    if (!column) continue;
    if (*column >= 0) {
      addError(p, 1, "the column " + name + " appears twice");
      return p.plan;
    }
    *column = static_cast<int>(k);
  }
  if (columns.number < 0 || columns.decision < 0) {
    addError(p, 1,
             std::string("the first line names no column ") +
                 (columns.number < 0 ? "number" : "decision"));
    return p.plan;
  }
  const NamesByNumber names = namesByNumber(table);
  for (std::size_t k = 1; k < lines.size(); ++k) {
    const int line = static_cast<int>(k + 1);
    if (!splitFields(lines[k], separator, fields, error)) {
      addError(p, line, error);
      continue;
    }
    // Skips blank lines and rows of bare separators such as ";;". They still count in the line
    // numbers, which come from the index in lines.
    if (std::all_of(fields.begin(), fields.end(),
                    [](const std::string& f) { return trimmed(f).empty(); }))
      continue;
    // A line may have fewer fields than the header; a missing cell reads as empty. The lambda
    // refers to fields, so its views hold only until the next line is split.
    auto cell = [&](int column) -> std::string_view {
      return column >= 0 && static_cast<std::size_t>(column) < fields.size()
                 ? std::string_view(fields[static_cast<std::size_t>(column)])
                 : std::string_view{};
    };
    const std::int32_t number = numberIn(cell(columns.number), nameCount);
    if (number == 0) {
      addError(p, line,
               "number " + quoted(std::string(trimmed(cell(columns.number)))) +
                   " is not a NameNumber from 1 to " + std::to_string(nameCount));
      continue;
    }
    const std::string& shown = names.texts[static_cast<std::size_t>(number)];
    // Guards against a number that no longer belongs to the name beside it, as after cells have
    // shifted. Letter case counts, blanks at the end do not, and an empty cell skips the check.
    if (!cell(columns.name).empty()) {
      std::string given;
      if (!codePageText(cell(columns.name), given) ||
          withoutTrailingBlanks(given) != withoutTrailingBlanks(shown)) {
        addError(p, line,
                 "name " + std::to_string(number) + " is " + quoted(shown) + ", not \"" +
                     std::string(cell(columns.name)) + "\"");
        continue;
      }
    }
    planCell(p, names, line, static_cast<std::int16_t>(number), cell(columns.decision), nameCount);
  }
  // No chains: a name merged into must stay.
  for (const PlannedDecision& d : p.plan.decisions) {
    if (d.kind != PlannedKind::merge) continue;
    const int other = p.decidedOn[static_cast<std::size_t>(d.target)];
    if (other == 0) continue;
    // A line plans at most one decision, so its line number identifies it.
    auto it = std::find_if(p.plan.decisions.begin(), p.plan.decisions.end(),
                           [&](const PlannedDecision& e) { return e.line == other; });
    // A renamed target is allowed, since the merge refers to its NameNumber and not to its text.
    if (it != p.plan.decisions.end() && it->kind != PlannedKind::rename)
      addError(p, d.line,
               "merge into name " + std::to_string(d.target) + ", which line " +
                   std::to_string(other) +
                   (it->kind == PlannedKind::deletion ? " deletes" : " merges"));
  }
  // The check for chains adds its errors after those of the line loop. The stable sort puts them
  // in line order and keeps errors of one line in the order they were found.
  std::stable_sort(
      p.plan.errors.begin(), p.plan.errors.end(),
      [](const DecisionsFileError& a, const DecisionsFileError& b) { return a.line < b.line; });
  for (PlannedDecision& d : p.plan.decisions)
    d.position = names.positions[static_cast<std::size_t>(d.number)];
  return p.plan;
}

// Takes the list as it is, without checking again. planDecisions fills in the good lines even when
// others fail, so the caller has to look at the plan's errors first.
void takePlannedDecisions(DecisionModel& model, const std::vector<PlannedDecision>& decisions) {
  for (const PlannedDecision& d : decisions) {
    switch (d.kind) {
      case PlannedKind::deletion:
        decideDeletion(model, d.position);
        break;
      case PlannedKind::merge:
        // The two arguments count differently: position is a place in the table, target a
        // NameNumber.
        decideMerge(model, d.position, d.target);
        break;
      case PlannedKind::rename:
        decideText(model, d.position, d.text);
        break;
    }
  }
}
