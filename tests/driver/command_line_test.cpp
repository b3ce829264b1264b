// The command line: the choices of a run, and the read-only looks (--list
// and --check with their one directory, --format) and what they cannot be
// combined with.
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each row is parsed on its own and its error text is compared first. The rows cover the directory
// standing before or after its option, a value joined or apart, and `--` turning the next word
// into a plain one: `--list -- --keys` looks at a directory named `--keys`, while `--list --keys`
// fails because `--keys` is still read as an option there.
TEST(CommandLine, LooksTakeOneDirectoryAndListAFormat) {
  struct Case {
    // Without the program's name, which the loop puts in front.
    std::vector<std::string> words;
    LookMode look;  // look, directory and format are checked when there is no error
    std::string directory;
    ListFormat format;
    // The whole message, compared exactly; empty when the line must parse. A reworded message
    // therefore has to be changed here too.
    std::string error;
  } cases[] = {
      {{"--list", "c:\\kcb"}, LookMode::list, "c:\\kcb", ListFormat::tsv, ""},
      {{"--format=csv", "--list", "d"}, LookMode::list, "d", ListFormat::csv, ""},
      {{"--list", "d", "--format=tsv"}, LookMode::list, "d", ListFormat::tsv, ""},
      {{"--list", "--format=csv", "d"}, LookMode::list, "d", ListFormat::csv, ""},
      {{"--list", "--format", "csv", "d"}, LookMode::list, "d", ListFormat::csv, ""},
      {{"d", "--list"}, LookMode::list, "d", ListFormat::tsv, ""},
      {{"--list", "--", "--keys"}, LookMode::list, "--keys", ListFormat::tsv, ""},
      {{"--list"}, LookMode::none, "", ListFormat::tsv, "--list needs a directory"},
      {{"--list", "--keys"}, LookMode::none, "", ListFormat::tsv, "--keys needs a file"},
      {{"--check", "c:\\kcb"}, LookMode::check, "c:\\kcb", ListFormat::tsv, ""},
      {{"--list", "a", "--check", "b"},
       LookMode::list,
       "a",
       ListFormat::tsv,
       "--list and --check go alone"},
      {{"--check", "a", "--format=csv"},
       LookMode::check,
       "a",
       ListFormat::csv,
       "--format goes with --list"},
      {{"--list", "a", "b"},
       LookMode::list,
       "a",
       ListFormat::tsv,
       "--list and --check take one DIRECTORY and no other option"},
      {{"--keys", "k", "--list", "a"},
       LookMode::list,
       "a",
       ListFormat::tsv,
       "--list and --check take one DIRECTORY and no other option"},
      {{"--list", "a", "--report", "r"},
       LookMode::list,
       "a",
       ListFormat::tsv,
       "--list and --check take one DIRECTORY and no other option"},
      {{"--format=csv", "dir"}, LookMode::none, "", ListFormat::csv, "--format goes with --list"},
      {{"--format=xls", "--list", "a"},
       LookMode::none,
       "",
       ListFormat::tsv,
       "--format is tsv or csv, not xls"},
      {{"--list", "a", "--fromat=csv"},
       LookMode::none,
       "",
       ListFormat::tsv,
       "unknown option --fromat; did you mean --format?"},
  };
  for (const Case& c : cases) {
    // Stands in for argv[0]. All words must be in place before the pointers below are taken, since
    // a vector that grows may move its strings and leave earlier pointers dangling.
    std::vector<std::string> words = {"mender-disk"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    std::vector<char*> argv;
    // The pointers are writable views into `words`, which has to outlive the parse. No null
    // pointer closes the array, so the parser can go by the count alone.
    for (std::string& w : words) argv.push_back(w.data());
    CommandLine line = parseCommandLine(static_cast<int>(argv.size()), argv.data());
    // The label gives the first word and the count, as in `--list ... (2 words)`. Several rows
    // share a label; the expected error or directory in the failure tells them apart.
    std::string what = c.words.front() + " ... (" + std::to_string(c.words.size()) + " words)";
    EXPECT_EQ(line.error, c.error) << what;
    // A row with an error ends here, so the look, directory and format written in it are never
    // compared.
    if (!c.error.empty()) continue;
    EXPECT_EQ(line.look, c.look) << what;
    EXPECT_EQ(line.lookDirectory, c.directory) << what;
    EXPECT_EQ(line.format, c.format) << what;
  }
}

TEST(CommandLine, ShortHelpIsHelp) {
  std::vector<std::string> words = {"mender-mem", "-h"};
  std::vector<char*> argv = {words[0].data(), words[1].data()};
  EXPECT_TRUE(parseCommandLine(2, argv.data()).help);
}

// The words of a command line after the program's name.
CommandLine parsedLine(std::vector<std::string> words) {
  // `words` is a copy, so the name goes in without touching the caller's list. Both vectors are
  // gone when the caller reads the result, so the tests need a CommandLine whose texts do not
  // point into them.
  words.insert(words.begin(), "mender-disk");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  return parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLine, TakesTheChoicesOfTheRun) {
  CommandLine line = parsedLine({"--merge-duplicates", "--keys", "k", "dir"});
  EXPECT_TRUE(line.mergeDuplicates);
  EXPECT_EQ(line.keysPath, "k");
  EXPECT_EQ(line.tail, "dir");
  // After `--` the same spelling is an ordinary word: the flag stays off and the text lands in the
  // tail.
  EXPECT_FALSE(parsedLine({"--", "--merge-duplicates"}).mergeDuplicates);
  EXPECT_EQ(parsedLine({"--", "--merge-duplicates"}).tail, "--merge-duplicates");
  EXPECT_FALSE(parsedLine({"dir"}).mergeDuplicates);
  EXPECT_EQ(parsedLine({"--list", "a", "--merge-duplicates"}).error,
            "--list and --check take one DIRECTORY and no other option");
  EXPECT_TRUE(parsedLine({"dir", "--dry-run"}).dryRun);
  EXPECT_FALSE(parsedLine({"dir"}).dryRun);
  EXPECT_EQ(parsedLine({"--check", "a", "--dry-run"}).error,
            "--list and --check take one DIRECTORY and no other option");
}

TEST(CommandLine, OptionsGoAnywhereWithTheirValuesJoinedOrApart) {
  // The first `--quiet` sets the flag; the second, behind `--`, joins the plain words `dir` and
  // `more` in the tail, with one blank between words.
  CommandLine line = parsedLine({"dir", "--keys=k", "more", "--report", "r.csv", "--quiet",
                                 "--decisions", "--odd-name.csv", "--", "--quiet"});
  EXPECT_EQ(line.error, "");
  EXPECT_EQ(line.keysPath, "k");
  EXPECT_EQ(line.reportPath, "r.csv");
  EXPECT_EQ(line.decisionsPath, "--odd-name.csv") << "a value may start with a dash";
  EXPECT_TRUE(line.quiet);
  EXPECT_EQ(line.tail, "dir more --quiet");
  // Only the first `=` parts the option from its value, so a path may hold further ones.
  EXPECT_EQ(parsedLine({"--screen-log=a=b"}).screenLogPath, "a=b");
  // A lone dash is a plain word, not an option without a letter.
  EXPECT_EQ(parsedLine({"-"}).tail, "-");
  // A value that is empty after `=` counts as missing, so `--backup=` and a closing `--backup`
  // give the same message. A switch given a value is refused rather than having the value ignored.
  const std::vector<std::pair<std::vector<std::string>, std::string>> errors = {
      {{"--qiuet", "dir"}, "unknown option --qiuet; did you mean --quiet?"},
      {{"--decision=d.csv"}, "unknown option --decision; did you mean --decisions?"},
      {{"-x"}, "unknown option -x; did you mean -h?"},
      {{"--quiet=yes"}, "--quiet takes no value"},
      {{"--dry-run=yes"}, "--dry-run takes no value"},
      {{"--dryrun"}, "unknown option --dryrun; did you mean --dry-run?"},
      {{"dir", "--backup"}, "--backup needs a folder"},
      {{"--backup="}, "--backup needs a folder"},
      {{"--report"}, "--report needs a file"},
      {{"--decisions", "d", "--merge-duplicates"}, "--decisions and --merge-duplicates go alone"},
  };
  for (const auto& [words, error] : errors) EXPECT_EQ(parsedLine(words).error, error) << error;
}

// --capitals=MODE for a run and for both looks; any other spelling is a
// usage error naming the three values.
TEST(CommandLine, CapitalsNamesOneOfThreeModes) {
  // For a value that is present but not one of the three; a missing or empty one gets the "needs"
  // message instead.
  const std::string wrong = "--capitals takes uniform, all or none";
  struct Case {
    std::vector<std::string> words;
    // Compared in the error rows as well: a refused value leaves the mode at uniform, the same as
    // when no option is given. When the option is repeated the last one wins, and `--capitals dir`
    // takes `dir` as the mode instead of leaving it as the directory.
    CapitalsMode capitals;
    std::string error;
  } cases[] = {
      {{"dir"}, CapitalsMode::uniform, ""},
      {{"--capitals=all", "dir"}, CapitalsMode::all, ""},
      {{"--capitals=none", "--keys", "k", "dir"}, CapitalsMode::none, ""},
      {{"--capitals=all", "--capitals=uniform", "dir"}, CapitalsMode::uniform, ""},
      {{"--list", "a", "--capitals=all"}, CapitalsMode::all, ""},
      {{"--capitals=none", "--check", "a"}, CapitalsMode::none, ""},
      {{"--capitals=ALL", "dir"}, CapitalsMode::uniform, wrong},
      {{"--capitals=", "dir"}, CapitalsMode::uniform, "--capitals needs uniform, all or none"},
      {{"dir", "--capitals"}, CapitalsMode::uniform, "--capitals needs uniform, all or none"},
      {{"--capitals", "all", "dir"}, CapitalsMode::all, ""},
      {{"--capitals", "dir"}, CapitalsMode::uniform, wrong},
      {{"--capitals=proper", "--list", "a"}, CapitalsMode::uniform, wrong},
      {{"--", "--capitals=all"}, CapitalsMode::uniform, ""},
  };
  for (const Case& c : cases) {
    CommandLine line = parsedLine(c.words);
    EXPECT_EQ(line.capitals, c.capitals) << c.words.front();
    EXPECT_EQ(line.error, c.error) << c.words.front();
  }
  EXPECT_EQ(parsedLine({"--", "--capitals=all"}).tail, "--capitals=all");
}

}  // namespace

// --help is read in a terminal of 80 columns: no line of either program's
// text may be wider.
TEST(CommandLine, HelpFitsEightyColumns) {
  for (const char* program : {"mender-mem", "mender-disk"}) {
    const std::string text = usageText(program);
    std::size_t start = 0, lineNumber = 1;
    // A text that ends in a newline leaves `start` equal to the size, so no empty line is measured
    // after it.
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      // Needed when the last line has no newline: with `end` left at npos, `start = end + 1` would
      // wrap to 0 and the loop would begin again without end.
      if (end == std::string::npos) end = text.size();
      // The width is counted in bytes without the newline, which equals columns as long as the
      // help text is plain ASCII. Exactly 80 passes.
      EXPECT_LE(end - start, 80u) << program << " line " << lineNumber << ": "
                                  << text.substr(start, end - start);
      start = end + 1;
      ++lineNumber;
    }
  }
}
