// Command-line parsing; see command_line.h.
#include "driver/command_line.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/ascii.h"
#include "platform/key_codes.h"
#include "review/review_keys.h"

namespace {

// One option of the command line: its name, and where it goes in the
// CommandLine: a flag it sets, or a text it gives (named `valueName` in the
// messages), from "--name=value" or "--name value".
struct OptionRow {
  const char* name;
  // One of `flag` and `text` is set and the other null. parseCommandLine tests `flag` first, so a
  // row without it must have both `text` and `valueName`, which are then used unchecked.
  bool CommandLine::*flag;
  std::string CommandLine::*text;
  const char* valueName;
};

// The lookup and the suggestion for a misspelt option both read this table, and among equally
// close names the earlier row wins. The help in usageText is written separately, so a new row
// needs its lines there too.
constexpr OptionRow kOptions[] = {
    {"--help", &CommandLine::help, nullptr, nullptr},
    {"-h", &CommandLine::help, nullptr, nullptr},
    {"--version", &CommandLine::version, nullptr, nullptr},
    {"--merge-duplicates", &CommandLine::mergeDuplicates, nullptr, nullptr},
    {"--quiet", &CommandLine::quiet, nullptr, nullptr},
    {"--dry-run", &CommandLine::dryRun, nullptr, nullptr},
    {"--list", &CommandLine::listAsked, nullptr, nullptr},
    {"--check", &CommandLine::checkAsked, nullptr, nullptr},
    {"--keys", nullptr, &CommandLine::keysPath, "a file"},
    {"--screen-log", nullptr, &CommandLine::screenLogPath, "a file"},
    {"--backup", nullptr, &CommandLine::backupDirectory, "a folder"},
    {"--decisions", nullptr, &CommandLine::decisionsPath, "a file"},
    {"--report", nullptr, &CommandLine::reportPath, "a file"},
    {"--format", nullptr, &CommandLine::formatName, "tsv or csv"},
    {"--capitals", nullptr, &CommandLine::capitalsName, "uniform, all or none"},
};

// The edit distance of two words, for naming the closest option.
std::size_t editDistance(std::string_view a, std::string_view b) {
  // One row of the distance table is kept. `row[j]` starts as the cost of making the first j
  // letters of `b` from nothing, and `diagonal` saves the previous row's value at j - 1, which is
  // overwritten by then. For "ab" and "b" the row goes from 0 1 to 1 1 to 2 1, so the distance is
  // 1.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

const OptionRow* optionNamed(std::string_view name) {
  for (const OptionRow& row : kOptions)
    if (name == row.name) return &row;
  return nullptr;
}

std::string closestOption(std::string_view name) {
  const OptionRow* best = &kOptions[0];
  // "--lst" is one insertion away from "--list", so that is suggested. Some name comes out however
  // far off the word is.
  for (const OptionRow& row : kOptions)
    if (editDistance(name, row.name) < editDistance(name, best->name)) best = &row;
  return best->name;
}

}  // namespace

// The rules on which options go together are checked after the loop, since options may come in any
// order. An error inside the loop returns at once with the fields filled only in part, so a caller
// has to look at `error` before using the rest.
CommandLine parseCommandLine(int argc, char** argv) {
  CommandLine line;
  std::vector<std::string> words;  // the words that are no options
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view word = argv[i];
    // A lone "-" is a word like any other, and so is everything after "--"; that is how a
    // directory whose name starts with a dash can be given.
    if (optionsEnded || word.size() < 2 || word[0] != '-') {
      words.emplace_back(word);
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    const std::size_t equals = word.find('=');
    // Without "=", `equals` is npos and substr takes the whole word. Only the first "=" splits, so
    // a value may hold further ones.
    const std::string_view name = word.substr(0, equals);
    const OptionRow* option = optionNamed(name);
    if (!option) {
      line.error =
          "unknown option " + std::string(name) + "; did you mean " + closestOption(name) + "?";
      return line;
    }
    if (option->flag) {
      if (equals != std::string_view::npos) {
        line.error = std::string(name) + " takes no value";
        return line;
      }
      line.*(option->flag) = true;
      continue;
    }
    std::string value;
    if (equals != std::string_view::npos) {
      value = word.substr(equals + 1);
    } else if (i + 1 < argc) {
      // The next word is taken whatever it looks like: "--keys --quiet" makes "--quiet" the file.
      // An empty value, from "--keys=" or from an option that ends the line, is refused below.
      value = argv[++i];
    }
    if (value.empty()) {
      line.error = std::string(name) + " needs " + option->valueName;
      return line;
    }
    line.*(option->text) = value;
  }
  if (line.listAsked && line.checkAsked) {
    line.error = "--list and --check go alone";
    return line;
  }
  // A look takes exactly one directory and leaves `tail` empty. A run joins its words with single
  // blanks, so a folder typed unquoted as MY DATA reaches the tail as "MY DATA".
  if (line.listAsked || line.checkAsked) {
    line.look = line.listAsked ? LookMode::list : LookMode::check;
    if (words.empty()) {
      line.error = std::string(line.listAsked ? "--list" : "--check") + " needs a directory";
      return line;
    }
    line.lookDirectory = words[0];
    if (words.size() > 1 || !line.keysPath.empty() || !line.screenLogPath.empty() ||
        line.mergeDuplicates || !line.decisionsPath.empty() || !line.reportPath.empty() ||
        !line.backupDirectory.empty() || line.dryRun) {
      line.error = "--list and --check take one DIRECTORY and no other option";
      return line;
    }
  } else {
    for (const std::string& word : words) {
      if (!line.tail.empty()) line.tail += ' ';
      line.tail += word;
    }
  }
  if (!line.formatName.empty()) {
    if (line.formatName != "tsv" && line.formatName != "csv") {
      line.error = "--format is tsv or csv, not " + line.formatName;
      return line;
    }
    line.format = line.formatName == "csv" ? ListFormat::csv : ListFormat::tsv;
    line.formatGiven = true;
  }
  // The call both tests the name and sets `line.capitals`; when no name is given it is skipped and
  // the default, uniform, stays.
  if (!line.capitalsName.empty() && !capitalsModeOfText(line.capitalsName, line.capitals)) {
    line.error = "--capitals takes uniform, all or none";
    return line;
  }
  if (!line.decisionsPath.empty() && line.mergeDuplicates)
    line.error = "--decisions and --merge-duplicates go alone";
  else if (line.formatGiven && line.look != LookMode::list)
    line.error = "--format goes with --list";
  return line;
}

std::string withFinalBackslash(std::string directory) {
  // An empty directory comes out as "\", so a caller for which empty means none has to test first,
  // as typedDirectoryOfTail does.
  if (directory.empty() || directory.back() != '\\') directory += '\\';
  return directory;
}

std::string typedDirectoryOfTail(const std::string& tail) {
  std::size_t start = tail.find_first_not_of(' ');
  // A tail of nothing but blanks gives an empty text and not "\", which keeps "no directory given"
  // distinct. Only leading blanks are dropped; those inside or at the end stay part of the name.
  if (start == std::string::npos) return {};
  return withFinalBackslash(tail.substr(start));
}

std::string directoryOfTail(const std::string& tail) {
  // Both spellings come from the same trimming, so they differ only in letter case: "  c:\data"
  // gives "C:\DATA\" here and "c:\data\" there.
  std::string directory = typedDirectoryOfTail(tail);
  raiseAsciiCase(directory);
  return directory;
}

std::string usageText(const char* programName) {
  std::string name = programName;
  // "usage: " is 7 characters and the blank after the name makes 8, so continuation lines start
  // under the first option: 18 blanks for a program name of ten characters.
  const std::string indent(name.size() + 8, ' ');
  return "usage: " + name + " [--keys FILE] [--screen-log FILE] [--merge-duplicates]\n" + indent +
         "[--quiet] [--backup DIR] [--decisions FILE] [--report FILE]\n" + indent +
         "[--dry-run] [--capitals=MODE] [--] [DIRECTORY ...]\n" + "       " + name +
         " --list DIRECTORY [--format=tsv|--format=csv]\n" + indent + "[--capitals=MODE]\n" +
         "       " + name + " --check DIRECTORY [--capitals=MODE]\n" + "       " + name +
         " --help | -h | --version\n" +
         "\n"
         "  --keys FILE         run without a terminal, the keys taken from FILE\n"
         "  --screen-log FILE   write a snapshot of the screen at each key to FILE\n"
         "  --merge-duplicates  as the review starts, merge every group of names equal but\n"
         "                      for letter case into its member with the most references\n"
         "                      (on a tie, the one with the lowest record number)\n"
         "  --quiet             leave out the lines that tell at the end what the run did\n"
         "  --capitals=MODE     which names are put into proper case as they are read:\n"
         "                      uniform (the default) only names typed all in capitals\n"
         "                      or all in small letters: SMITH and smith become Smith,\n"
         "                      Macon and DeKalb stay as written; all: every name, so\n"
         "                      Macon becomes MacOn and DeKalb Dekalb; none: no name\n"
         "                      (each mode drops trailing blanks)\n"
         "  --backup DIR        before anything is changed, copy NAME2.DAT, INDIV2.DAT\n"
         "                      and MARR2.DAT into DIR (made when missing; a DIR that\n"
         "                      holds one of them is refused), each copy flushed and\n"
         "                      compared\n"
         "  --decisions FILE    as the review starts, take the decisions of FILE, a table\n"
         "                      like the one --list writes with a column decision added\n"
         "                      (keep, delete, merge N, merge TEXT, rename TEXT); FILE is\n"
         "                      checked whole first, and any error ends the run unchanged\n"
         "  --report FILE       after the run, write each decision that stands to FILE\n"
         "                      (CSV; tab-separated when FILE ends in .tsv), a decisions\n"
         "                      file in its turn\n"
         "  --dry-run           make the whole run on a private copy of the three files in\n"
         "                      the temporary folder ($TMPDIR or /tmp) and tell what it\n"
         "                      would have changed: nothing in DIRECTORY is written, and\n"
         "                      no --backup is made (--report and --screen-log are)\n"
         "  --list DIRECTORY    print the names as the review screen first lists them,\n"
         "                      tab-separated (--format=tsv) or as CSV (--format=csv)\n"
         "  --check DIRECTORY   verify the database and report its problems; exit status\n"
         "                      0 when it is sound, 1 when not\n"
         "                      (--list and --check open every file for reading only)\n"
         "  -h, --help          print this help\n"
         "  --version           print the version and the build\n"
         "\n"
         "Options go before or after the directory; a value follows its option after\n"
         "\"=\" or as the next word; -- ends the options.\n"
         "\n"
         "Exit status: 0 after a complete run, 1 after a failure report, 2 for a usage\n"
         "error. The manual page mender-mem(1) tells more.\n";
}

std::string reviewKeysText() {
  std::string text = reviewKeysHelp();
  text += "\nKey names in a key script (--keys), letter case ignored:\n ";
  std::size_t column = 1;
  // `column` counts the characters already on the line, beginning with the blank after the line
  // break. At column 70 a name of 7 letters and its blank end at 78 and stay; a name of 8 moves to
  // the next line.
  for (const NamedKey& key : kNamedKeys) {
    if (column + 1 + key.name.size() > 78) {
      text += "\n ";
      column = 1;
    }
    text.append(" ").append(key.name);
    column += 1 + key.name.size();
  }
  text +=
      "\n  \"text\" types its characters, a number is a key code.\n"
      "In a terminal Ctrl+O stands in for F1 and Ctrl+D for Ctrl+F10.\n";
  return text;
}
