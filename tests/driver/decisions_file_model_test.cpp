// Both programs against the independent model of the decisions file
// (tests/review/decisions_file_model.h) on generated files. A generated valid
// file (any separator, a byte-order mark or none, LF or CR LF, columns in any
// order among extra ones, quoted fields, blank rows, numbers with blanks and
// leading zeros, keywords in any letter case) gives the three files, byte for
// byte, and the review screen, cell for cell, that the model's decisions give
// when made with keys, and a report that lists the model's decisions. A file
// with errors of each kind (separators and quotes, bad numbers, names that do
// not match, unknown keywords, merges into the name itself or into a text
// that none or several names have, two decisions for one name, chains,
// renames too long or with characters a name cannot hold, bad first lines)
// ends the run with the model's wrong lines listed, the files unchanged.
#include "tests/review/decisions_file_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace {

using decisions_model::ModelDecision;
using decisions_model::ModelKind;
using decisions_model::ModelOutcome;

// The database: names already written as the review shows them, all
// different but for letter case, and one pair, AMES and ames, that the
// review shows alike as Ames. Texts of at most 12 letters, so that they
// can be typed in the change box.
const std::vector<std::string> kStored = {
    "Smith",   "Jones",  "Brown",  "Taylor",   "Wilson", "AMES",     "Evans",  "Thomas",
    "Roberts", "Walker", "Wright", "Robinson", "ames",   "Thompson", "White",  "Hughes",
    "Edwards", "Green",  "Hall",   "Wood",     "Harris", "Lewis",    "Martin", "Jackson"};

// The texts by NameNumber as the review shows them (element 0 unused).
std::vector<std::string> reviewTexts() {
  std::vector<std::string> texts = {""};
  for (const std::string& stored : kStored)
    texts.push_back(stored == "AMES" || stored == "ames" ? "Ames" : stored);
  return texts;
}

bool isPairMember(int number) {
  return kStored[static_cast<std::size_t>(number - 1)] == "AMES" ||
         kStored[static_cast<std::size_t>(number - 1)] == "ames";
}

// The review's position of each NameNumber other than the pair's: the names
// in the order of their texts in capitals.
std::vector<int> positionsOf(const std::vector<std::string>& texts) {
  std::vector<int> order;
  for (int k = 1; k < static_cast<int>(texts.size()); ++k) order.push_back(k);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return decisions_model::modelUpper(texts[static_cast<std::size_t>(a)]) <
           decisions_model::modelUpper(texts[static_cast<std::size_t>(b)]);
  });
  std::vector<int> position(texts.size(), 0);
  for (std::size_t p = 0; p < order.size(); ++p)
    position[static_cast<std::size_t>(order[p])] = p + 1;
  return position;
}

// References: individual i names (i * 7 + slot * 5) % n + 1 in its five
// slots, marriage m its first group slot; so each name has some.
constexpr int kIndividuals = 30;
constexpr int kMarriages = 12;

int individualRef(int i, int slot) {
  return (i * 7 + slot * 5) % static_cast<int>(kStored.size()) + 1;
}
int marriageRef(int m) {
  return (m * 11 + 3) % static_cast<int>(kStored.size()) + 1;
}

void writeDatabase(const std::string& dir) {
  writeNameFile(dir, kStored);
  std::vector<IndividualRecord> people(kIndividuals, blankIndividual());
  for (int i = 0; i < kIndividuals; ++i)
    for (int slot = 0; slot < 5; ++slot)
      people[static_cast<std::size_t>(i)].nameRefs[slot] =
          static_cast<std::int16_t>(individualRef(i, slot));
  writeIndividuals(dir, people);
  std::vector<MarriageRecord> marriages(kMarriages, blankMarriage());
  for (int m = 0; m < kMarriages; ++m)
    marriages[static_cast<std::size_t>(m)].group.refs[0] =
        static_cast<std::int16_t>(marriageRef(m));
  writeMarriages(dir, marriages);
}

int referencesOf(int number) {
  int count = 0;
  for (int i = 0; i < kIndividuals; ++i)
    for (int slot = 0; slot < 5; ++slot) count += individualRef(i, slot) == number;
  for (int m = 0; m < kMarriages; ++m) count += marriageRef(m) == number;
  return count;
}

// How a generated file is written.
struct Layout {
  char separator;
  bool byteOrderMark, crlf, finalLineEnd;
  std::vector<std::string> columns;  // header cells; "number", "name", "decision" among them
};

// One row: the cell of each of number, name and decision (others filled).
struct Row {
  std::string number, name, decision;
  bool blank = false;  // a row of blank fields instead
  std::string raw;     // when not empty, the line itself, written as it stands
};

struct Generator {
  std::mt19937 random;
  explicit Generator(unsigned seed) : random(seed) {}
  int below(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }
  bool chance(int percent) { return below(100) < percent; }

  std::string randomCase(const std::string& word) {
    std::string out = word;
    for (char& c : out) {
      if (!chance(30)) continue;
      if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 32);
      else if (c >= 'A' && c <= 'Z')
        c = static_cast<char>(c + 32);
    }
    return out;
  }
  std::string blanks() {
    return std::string(static_cast<std::size_t>(chance(30) ? below(3) : 0), ' ');
  }

  Layout layout() {
    Layout l;
    const char separators[] = {',', ';', '\t'};
    l.separator = separators[below(3)];
    l.byteOrderMark = chance(40);
    l.crlf = chance(50);
    l.finalLineEnd = chance(70);
    std::vector<std::string> columns = {"number", "decision"};
    if (chance(75)) columns.push_back("name");
    const char* extras[] = {"position", "stored", "references", "equal", "sounds", "note"};
    for (const char* extra : extras)
      if (chance(35)) columns.push_back(extra);
    std::shuffle(columns.begin(), columns.end(), random);
    for (std::string& column : columns)
      column = blanks() + randomCase(column) + (chance(20) ? " " : "");
    l.columns = columns;
    return l;
  }

  // A cell as written: quoted when it must be, and now and then when not.
  std::string written(const std::string& cell, char separator) {
    const bool must =
        cell.find(separator) != std::string::npos || cell.find('"') != std::string::npos;
    if (!must && !chance(20)) return cell;
    std::string out = "\"";
    for (char c : cell) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
  }

  std::string number(int n) {
    return blanks() + std::string(static_cast<std::size_t>(chance(15) ? 1 + below(7) : 0), '0') +
           std::to_string(n) + blanks();
  }

  std::string file(const Layout& l, const std::vector<Row>& rows) {
    const std::string end = l.crlf ? "\r\n" : "\n";
    std::string text = l.byteOrderMark ? "\xEF\xBB\xBF" : "";
    // A header cell that opens with a quote is written as it stands.
    for (std::size_t k = 0; k < l.columns.size(); ++k)
      text += (k ? std::string(1, l.separator) : "") +
              (l.columns[k][0] == '"' ? l.columns[k] : written(l.columns[k], l.separator));
    for (const Row& row : rows) {
      text += end;
      if (!row.raw.empty()) {
        text += row.raw;
        continue;
      }
      for (std::size_t k = 0; k < l.columns.size(); ++k) {
        const std::string column =
            decisions_model::modelLower(decisions_model::modelTrim(l.columns[k]));
        std::string cell;
        if (row.blank)
          cell = chance(50) ? "" : " ";
        else if (column == "number")
          cell = row.number;
        else if (column == "name")
          cell = row.name;
        else if (column == "decision")
          cell = row.decision;
        else
          cell = chance(30) ? "x" + std::string(1, l.separator) + "y \"q\""
                            : std::to_string(below(50));
        text += (k ? std::string(1, l.separator) : "") + written(cell, l.separator);
      }
    }
    if (l.finalLineEnd) text += end;
    return text;
  }
};

const std::vector<std::string>& texts() {
  static const std::vector<std::string> t = reviewTexts();
  return t;
}

int nameCount() {
  return static_cast<int>(kStored.size());
}

// A new text for a rename: capitals then small letters, equal to no name
// and to no other new text but for letter case.
std::string newText(Generator& g, std::set<std::string>& taken) {
  for (;;) {
    std::string text(1, static_cast<char>('A' + g.below(26)));
    const int length = 3 + g.below(9);
    for (int k = 1; k < length; ++k) text += static_cast<char>('a' + g.below(26));
    const std::string upper = decisions_model::modelUpper(text);
    if (taken.insert(upper).second) return text;
  }
}

// A valid file: rows for a random set of names (the pair aside), each kept,
// deleted, merged into a name the file leaves alone (by number or by text),
// or renamed; blank rows among them.
std::vector<Row> validRows(Generator& g) {
  std::vector<int> numbers;
  for (int k = 1; k <= nameCount(); ++k)
    if (!isPairMember(k)) numbers.push_back(k);
  std::shuffle(numbers.begin(), numbers.end(), g.random);
  const int decided = 3 + g.below(8);
  // The first `decided` numbers decide; merges go into the next few, which stay.
  const std::vector<int> targets(numbers.begin() + decided, numbers.begin() + decided + 4);
  std::set<std::string> taken;
  for (int k = 1; k <= nameCount(); ++k)
    taken.insert(decisions_model::modelUpper(texts()[static_cast<std::size_t>(k)]));
  std::vector<Row> rows;
  auto rowFor = [&](int number, const std::string& decision) {
    Row row;
    row.number = g.number(number);
    const int nameForm = g.below(4);
    row.name = nameForm == 0
                   ? ""
                   : texts()[static_cast<std::size_t>(number)] + (nameForm == 1 ? "  " : "");
    row.decision = g.blanks() + decision + g.blanks();
    return row;
  };
  for (int k = 0; k < decided + 6 && k < static_cast<int>(numbers.size()); ++k) {
    const int number = numbers[static_cast<std::size_t>(k)];
    std::string decision;
    if (k >= decided) {
      decision = g.chance(50) ? "" : g.randomCase("keep");
    } else {
      const int target = targets[static_cast<std::size_t>(g.below(4))];
      switch (g.below(5)) {
        case 0:
          decision = g.randomCase("delete");
          break;
        case 1:
          decision = g.randomCase("merge") + " " + g.number(target);
          break;
        case 2:
          decision =
              g.randomCase("merge") + " " + g.randomCase(texts()[static_cast<std::size_t>(target)]);
          break;
        case 3:
          decision = g.randomCase("rename") + " " + newText(g, taken);
          break;
        default:
          decision = g.randomCase("rename") + " " +
                     texts()[static_cast<std::size_t>(number)];  // no decision
          break;
      }
    }
    rows.push_back(rowFor(number, decision));
    if (g.chance(15)) rows.push_back(Row{"", "", "", true, ""});
  }
  std::shuffle(rows.begin(), rows.end(), g.random);
  return rows;
}

// The keys that make `decisions` on the review: each name highlighted from
// Home, then Ctrl+F10, or Enter with the target's text or the new text. The
// merges come first: a typed text is looked for among the names in their
// order, which a name changed in place before it could break.
std::string keysOf(std::vector<ModelDecision> decisions) {
  const std::vector<int> position = positionsOf(texts());
  std::stable_partition(decisions.begin(), decisions.end(),
                        [](const ModelDecision& d) { return d.kind == ModelKind::merge; });
  std::string keys = "F1";
  for (const ModelDecision& d : decisions) {
    keys += " Home";
    for (int k = 1; k < position[static_cast<std::size_t>(d.number)]; ++k) keys += " Down";
    if (d.kind == ModelKind::deletion)
      keys += " Ctrl+F10";
    else if (d.kind == ModelKind::merge)
      keys += " Enter \"" + texts()[static_cast<std::size_t>(d.target)] + "\" Enter";
    else
      keys += " Enter \"" + d.text + "\" Enter";
  }
  return keys + " Home Esc";
}

std::string reportOf(const std::vector<ModelDecision>& decisions) {
  std::string text = "number,name,decision,references\r\n";
  for (const ModelDecision& d : decisions) {
    const std::string what = d.kind == ModelKind::deletion ? "delete"
                             : d.kind == ModelKind::merge  ? "merge " + std::to_string(d.target)
                                                           : "rename " + d.text;
    text += std::to_string(d.number) + "," + texts()[static_cast<std::size_t>(d.number)] + "," +
            what + "," + std::to_string(referencesOf(d.number)) + "\r\n";
  }
  return text;
}

std::string textOf(const std::string& path) {
  const Bytes bytes = readFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// The cells of the last snapshot of a screen log taken at a key: its rows of
// characters and of colours, without the line of the label, the cursor and
// the speaker (a change box typed into leaves the cursor shown).
std::string lastKeyScreen(const std::string& log) {
  const std::size_t key = log.rfind("@key ");
  if (key == std::string::npos) return "no snapshot";
  const std::size_t rows = log.find('\n', key);
  const std::size_t end = log.find("\n@", rows);
  return log.substr(rows, end == std::string::npos ? std::string::npos : end - rows);
}

class DecisionsFileModel : public testing::TestWithParam<const ProgramConstants*> {};

TEST_P(DecisionsFileModel, ValidFilesDecideAsTheModelsDecisionsMadeWithKeys) {
  int decisionsMade = 0;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    Generator g(seed);
    const Layout layout = g.layout();
    const std::string text = g.file(layout, validRows(g));
    SCOPED_TRACE("seed " + std::to_string(seed) + ":\n" + text);
    const ModelOutcome model = decisions_model::modelDecisionsFile(text, texts());
    ASSERT_EQ(model.errorLines, std::vector<int>{}) << "the generator made a wrong file";
    decisionsMade += static_cast<int>(model.decisions.size());

    const std::string byFile = scratchDir(), byKeys = scratchDir();
    writeDatabase(byFile);
    writeDatabase(byKeys);
    const std::string file = scratchDir() + "decisions.txt";
    writeFileBytes(file, Bytes(text.begin(), text.end()));
    const std::string fileLog = scratchDir() + "file.log", keysLog = scratchDir() + "keys.log";
    const std::string report = scratchDir() + "report.csv";
    ASSERT_EQ(runInProcessWithOptions(
                  *GetParam(), byFile, "F1 Esc",
                  {"--decisions", file, "--report", report, "--screen-log", fileLog, "--quiet"}),
              0);
    ASSERT_EQ(runInProcessWithOptions(*GetParam(), byKeys, keysOf(model.decisions),
                                      {"--screen-log", keysLog, "--quiet"}),
              0);
    EXPECT_TRUE(dataFilesOf(byFile) == dataFilesOf(byKeys)) << "the files differ";
    EXPECT_EQ(lastKeyScreen(textOf(fileLog)), lastKeyScreen(textOf(keysLog)));
    EXPECT_EQ(textOf(report), reportOf(model.decisions));
  }
  EXPECT_GT(decisionsMade, 40) << "the generated files decide something";
}

// One error of a kind, put into a valid file's rows (or its first line).
enum class Fault {
  badNumber,
  nameMismatch,
  unknownKeyword,
  mergeIntoItself,
  mergeNumberOutOfRange,
  mergeTextNone,
  mergeTextSeveral,
  twoDecisions,
  chainDeleted,
  chainMerged,
  renameTooLong,
  renameBadCharacter,
  textAfterQuote,
  quoteLeftOpen,
  missingColumn,
  columnTwice,
  emptyFile,
  headerQuoteOpen,
  renameLongest,
  kinds
};

// Adds a fault of kind `fault` to `rows` (or to the first line in `layout`;
// no columns at all stand for an empty file).
void addFault(Generator& g, Fault fault, Layout& layout, std::vector<Row>& rows) {
  auto anyName = [&] {
    int n;
    do n = 1 + g.below(nameCount());
    while (isPairMember(n));
    return n;
  };
  const char sep = layout.separator;
  auto row = [&](int number, const std::string& decision) {
    Row r;
    r.number = g.number(number);
    r.name = g.chance(50) ? texts()[static_cast<std::size_t>(number)] : "";
    r.decision = decision;
    return r;
  };
  auto at = [&](Row r) {
    rows.insert(rows.begin() + g.below(static_cast<int>(rows.size()) + 1), r);
  };
  const int n = anyName(), m = anyName();
  switch (fault) {
    case Fault::badNumber: {
      const char* bad[] = {"0", "25", "abc", "-3", "", "1.5", "+2", "3 4", "99999999"};
      Row r = row(n, "delete");
      r.number = bad[g.below(9)];
      r.name = "";
      at(r);
      break;
    }
    case Fault::nameMismatch: {
      Row r = row(n, g.chance(50) ? "delete" : "keep");
      const int other = n % nameCount() + 1;
      const int form = g.below(3);
      r.name = form == 0   ? texts()[static_cast<std::size_t>(other)]
               : form == 1 ? decisions_model::modelUpper(texts()[static_cast<std::size_t>(n)])
                           : " " + texts()[static_cast<std::size_t>(n)];
      at(r);
      break;
    }
    case Fault::unknownKeyword: {
      const char* bad[] = {"remove", "merge", "delete 3", "keep x", "rename", "merged 2", "del"};
      at(row(n, bad[g.below(7)]));
      break;
    }
    case Fault::mergeIntoItself:
      at(row(n, g.chance(50) ? "merge " + std::to_string(n)
                             : "merge " + texts()[static_cast<std::size_t>(n)]));
      break;
    case Fault::mergeNumberOutOfRange:
      at(row(n, "merge " + std::to_string(nameCount() + 1 + g.below(100))));
      break;
    case Fault::mergeTextNone:
      at(row(n, "merge Nosuchname"));
      break;
    case Fault::mergeTextSeveral:
      at(row(n, "merge " + std::string(g.chance(50) ? "ames" : "AMES")));
      break;
    case Fault::twoDecisions:
      at(row(n, "delete"));
      at(row(n,
             g.chance(50) ? "rename Otherwise" : "merge " + std::to_string(n % nameCount() + 1)));
      break;
    case Fault::chainDeleted:
    case Fault::chainMerged: {
      if (m == n) return addFault(g, fault, layout, rows);
      at(row(n, "merge " + std::to_string(m)));
      int third = m % nameCount() + 1;
      if (third == n || third == m || isPairMember(third)) third = (third + 2) % nameCount() + 1;
      at(row(m, fault == Fault::chainDeleted ? "delete" : "merge " + std::to_string(third)));
      break;
    }
    case Fault::renameTooLong:
      at(row(n, "rename Abcdefghijklmnopqr"));  // 18
      break;
    case Fault::renameBadCharacter:
      at(row(n, g.chance(50) ? "rename Euro\xE2\x82\xAC" : "rename Smile\xE2\x98\xBA"));
      break;
    case Fault::renameLongest:  // 17 characters and accented letters: no fault
      at(row(n, g.chance(50) ? "rename Abcdefghijklmnopq" : "rename M\xC3\xBCll\xC3\xA9r"));
      break;
    case Fault::textAfterQuote: {
      Row r;
      r.raw = std::string("\"") + std::to_string(n) + "\"x" + sep + "delete";
      at(r);
      break;
    }
    case Fault::quoteLeftOpen: {
      Row r;
      r.raw = std::to_string(n) + sep + "\"delete";
      at(r);
      break;
    }
    case Fault::missingColumn: {
      const std::string gone = g.chance(50) ? "number" : "decision";
      layout.columns.erase(std::remove_if(layout.columns.begin(), layout.columns.end(),
                                          [&](const std::string& c) {
                                            return decisions_model::modelLower(
                                                       decisions_model::modelTrim(c)) == gone;
                                          }),
                           layout.columns.end());
      break;
    }
    case Fault::columnTwice:
      layout.columns.push_back(g.chance(50) ? "Number" : " decision");
      break;
    case Fault::emptyFile:
      layout.columns.clear();
      rows.clear();
      layout.byteOrderMark = g.chance(50);
      layout.finalLineEnd = false;
      break;
    case Fault::headerQuoteOpen:
      // An earlier fault of the same file may have left no header.
      if (!layout.columns.empty())
        layout.columns.back() = std::string("\"").append(layout.columns.back());
      break;
    case Fault::kinds:
      break;
  }
}

// The lines the program listed as wrong on stderr ("FILE:LINE: ...").
std::vector<int> listedLines(const std::string& errors, const std::string& file) {
  std::vector<int> lines;
  const std::string mark = file + ":";
  for (std::size_t at = 0; (at = errors.find(mark, at)) != std::string::npos;) {
    at += mark.size();
    if (at < errors.size() && errors[at] >= '0' && errors[at] <= '9')
      lines.push_back(std::stoi(errors.substr(at)));
  }
  return lines;
}

TEST_P(DecisionsFileModel, FilesWithErrorsListTheModelsWrongLines) {
  const std::string dir = scratchDir();
  writeDatabase(dir);
  const DataFileBytes before = dataFilesOf(dir);
  const std::string keys = scratchDir() + "batch.keys";
  writeFileBytes(keys, Bytes{'F', '1', ' ', 'E', 's', 'c', '\n'});
  std::set<int> kindsWithErrors;
  for (unsigned seed = 1; seed <= 120; ++seed) {
    Generator g(seed * 7919);
    Layout layout = g.layout();
    std::vector<Row> rows = validRows(g);
    const int faults = 1 + g.below(3);
    std::vector<Fault> added;
    for (int k = 0; k < faults; ++k) {
      // Every kind in turn first, then any.
      const Fault fault =
          static_cast<Fault>((seed - 1) < static_cast<unsigned>(Fault::kinds) && k == 0
                                 ? seed - 1
                                 : static_cast<unsigned>(g.below(static_cast<int>(Fault::kinds))));
      addFault(g, fault, layout, rows);
      added.push_back(fault);
    }
    const std::string text = layout.columns.empty() ? (layout.byteOrderMark ? "\xEF\xBB\xBF" : "")
                                                    : g.file(layout, rows);
    SCOPED_TRACE("seed " + std::to_string(seed) + ":\n" + text);
    const ModelOutcome model = decisions_model::modelDecisionsFile(text, texts());
    const std::string file = scratchDir() + "decisions.csv";
    writeFileBytes(file, Bytes(text.begin(), text.end()));
    std::string errors;
    const int status =
        runChild(programExe(*GetParam()), {"--keys", keys, "--decisions", file, dir}, &errors);
    if (model.errorLines.empty()) {
      // Faults that happened to make no error (a 17-character rename, a
      // fault row the valid rows made right): the run is a run.
      EXPECT_EQ(status, 0) << errors;
      writeDatabase(dir);
      continue;
    }
    for (Fault fault : added) kindsWithErrors.insert(static_cast<int>(fault));
    EXPECT_EQ(status, 1) << errors;
    EXPECT_NE(errors.find("Error in the decisions file"), std::string::npos) << errors;
    std::vector<int> expected = model.errorLines;
    if (expected.size() > 20) expected.resize(20);
    EXPECT_EQ(listedLines(errors, file), expected) << errors;
    EXPECT_TRUE(dataFilesOf(dir) == before) << "a data file changed";
    EXPECT_FALSE(pathExists(dir + "CHANGES.LST"));
  }
  for (int kind = 0; kind < static_cast<int>(Fault::kinds); ++kind)
    if (static_cast<Fault>(kind) != Fault::renameLongest) {
      EXPECT_TRUE(kindsWithErrors.count(kind)) << "no file had a fault of kind " << kind;
    }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, DecisionsFileModel,
                         testing::Values(&kMemProgram, &kDiskProgram), programParamName);

}  // namespace
