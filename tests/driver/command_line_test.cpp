// The command line of the read-only looks: --list with its one directory
// and --format, and what they cannot be combined with.
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CommandLine, ListTakesOneDirectoryAndAFormat) {
  struct Case {
    std::vector<std::string> words;
    LookMode look;
    std::string directory;
    ListFormat format;
    std::string error;
  } cases[] = {
      {{"--list", "c:\\kcb"}, LookMode::list, "c:\\kcb", ListFormat::tsv, ""},
      {{"--format=csv", "--list", "d"}, LookMode::list, "d", ListFormat::csv, ""},
      {{"--list", "d", "--format=tsv"}, LookMode::list, "d", ListFormat::tsv, ""},
      {{"--list", "--keys"}, LookMode::list, "--keys", ListFormat::tsv, ""},
      {{"--list"}, LookMode::none, "", ListFormat::tsv, "--list needs a directory"},
      {{"--list", "a", "--list", "b"}, LookMode::list, "a", ListFormat::tsv, "--list given twice"},
      {{"--list", "a", "b"},
       LookMode::list,
       "a",
       ListFormat::tsv,
       "--list takes one DIRECTORY and no other option"},
      {{"--keys", "k", "--list", "a"},
       LookMode::list,
       "a",
       ListFormat::tsv,
       "--list takes one DIRECTORY and no other option"},
      {{"--format=csv", "dir"}, LookMode::none, "", ListFormat::csv, "--format goes with --list"},
      {{"--format=xls", "--list", "a"},
       LookMode::none,
       "",
       ListFormat::tsv,
       "unknown option --format=xls"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words = {"mender-disk"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    CommandLine line = parseCommandLine(static_cast<int>(argv.size()), argv.data());
    std::string what = c.words.front() + " ... (" + std::to_string(c.words.size()) + " words)";
    EXPECT_EQ(line.look, c.look) << what;
    EXPECT_EQ(line.lookDirectory, c.directory) << what;
    EXPECT_EQ(line.format, c.format) << what;
    EXPECT_EQ(line.error, c.error) << what;
  }
}

TEST(CommandLine, ShortHelpIsHelp) {
  std::vector<std::string> words = {"mender-mem", "-h"};
  std::vector<char*> argv = {words[0].data(), words[1].data()};
  EXPECT_TRUE(parseCommandLine(2, argv.data()).help);
}

}  // namespace
