// The --list mode of both programs: the exact list of a small fixture in
// each program's order, CSV quoting, the same order and counts as the review
// screen shows page by page, and the failure texts of a run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/codepage437.h"
#include "tests/test_support.h"
#include "tools/sampledb.h"

namespace {

TEST(ListMode, ListsTheFixtureInEachProgramsOrder) {
  std::string dir = scratchDir();
  writeSmithFixture(dir);
  const std::string head = "position\tnumber\tname\tstored\treferences\tequal\tsounds\talike\n";
  const std::string common =
      "1\t2\tAdams\tadams\t0\t1\tA352\t1\n"
      "2\t8\tBaker\tbaker\t0\t1\tB260\t1\n"
      "3\t4\tBrown\tBROWN\t0\t1\tB650\t1\n"
      "4\t5\tClark\tclark\t0\t1\tC462\t1\n"
      "5\t3\tJones\t\t4\t1\tJ520\t1\n"
      "6\t1\tSmith\tSMITH\t1\t3\tS530\t3\n";
  // The Shell sort of mender-mem leaves 7 before 6; mender-disk orders equal
  // names by their numbers.
  struct Case {
    const char* exe;
    std::string expected;
  } cases[] = {
      {MENDER_MEM_EXE,
       head + common + "7\t7\tSmith\t\t1\t3\tS530\t3\n8\t6\tSmith\tsmith\t0\t3\tS530\t3\n"},
      {MENDER_DISK_EXE,
       head + common + "7\t6\tSmith\tsmith\t0\t3\tS530\t3\n8\t7\tSmith\t\t1\t3\tS530\t3\n"},
  };
  for (const Case& c : cases) {
    std::string out, err;
    EXPECT_EQ(runChild(c.exe, {"--list", dir}, &err, &out), 0) << err;
    EXPECT_EQ(out, c.expected) << c.exe;
    EXPECT_EQ(err, "");
  }
}

TEST(ListMode, CsvQuotesWhatASpreadsheetWouldSplitAndEndsLinesWithCrLf) {
  std::string dir = scratchDir();
  // Names of one or two characters keep their case, but for the letters
  // after a blank or a quote.
  writeNameFile(dir, std::vector<std::string>{"a,", "\"b", "\x81", " x"});
  writeIndividuals(dir, {});
  writeMarriages(dir, {});
  const std::string expected =
      "position,number,name,stored,references,equal,sounds,alike\r\n"
      "1,4,\" X\",\" x\",0,1,X000,1\r\n"
      "2,2,\"\"\"B\",\"\"\"b\",0,1,B000,1\r\n"
      "3,1,\"a,\",,0,1,A000,1\r\n"
      "4,3,\xc3\xbc,,0,1,U000,1\r\n";
  for (const char* exe : {MENDER_MEM_EXE, MENDER_DISK_EXE}) {
    std::string out;
    EXPECT_EQ(runChild(exe, {"--format=csv", "--list", dir}, nullptr, &out), 0);
    EXPECT_EQ(out, expected) << exe;
  }
}

TEST(ListMode, SoundsAndAlikeColumnsGroupTheNamesOfOneCode) {
  // Spellings of three codes, a name without a letter (no code: a group of
  // its own, however many such names there are), and names equal but for
  // case, which share their code like any other.
  std::string dir = scratchDir();
  writeNameFile(dir, std::vector<std::string>{"Miller", "M\x81ller", "Mueller", "1881", "SMITH",
                                              "Smyth", "'", "Lee", "Lea", "mueller"});
  writeIndividuals(dir, {});
  writeMarriages(dir, {});
  // By position: name, code, alike.
  const std::vector<std::vector<std::string>> expected = {
      {"'", "", "1"},           {"1881", "", "1"},
      {"Lea", "L000", "2"},     {"Lee", "L000", "2"},
      {"Miller", "M460", "4"},  {"Mueller", "M460", "4"},
      {"Mueller", "M460", "4"}, {"M\xc3\xbcller", "M460", "4"},
      {"Smith", "S530", "2"},   {"Smyth", "S530", "2"},
  };
  for (const char* exe : {MENDER_MEM_EXE, MENDER_DISK_EXE}) {
    for (const char* format : {"--format=tsv", "--format=csv"}) {
      std::string out;
      ASSERT_EQ(runChild(exe, {"--list", dir, format}, nullptr, &out), 0) << exe;
      std::istringstream in(out);
      std::string line;
      std::getline(in, line);
      const bool csv = std::string(format) == "--format=csv";
      EXPECT_EQ(line, csv ? "position,number,name,stored,references,equal,sounds,alike\r"
                          : "position\tnumber\tname\tstored\treferences\tequal\tsounds\talike");
      for (const std::vector<std::string>& want : expected) {
        ASSERT_TRUE(std::getline(in, line)) << exe << " " << format;
        if (csv) {
          ASSERT_EQ(line.back(), '\r');
          line.pop_back();
        }
        // The name is the third field, the code and the count the last two;
        // none of these names needs quoting.
        std::vector<std::string> fields;
        std::size_t start = 0;
        const char separator = csv ? ',' : '\t';
        for (std::size_t at; (at = line.find(separator, start)) != std::string::npos;
             start = at + 1)
          fields.push_back(line.substr(start, at - start));
        fields.push_back(line.substr(start));
        ASSERT_EQ(fields.size(), 8u) << line;
        EXPECT_EQ(fields[2], want[0]) << exe << " " << format;
        EXPECT_EQ(fields[6], want[1]) << exe << " " << format << " " << want[0];
        EXPECT_EQ(fields[7], want[2]) << exe << " " << format << " " << want[0];
      }
      EXPECT_FALSE(std::getline(in, line)) << "a line too many: " << line;
    }
  }
}

// One list line: the fields of a tab-separated line.
std::vector<std::vector<std::string>> listLines(const std::string& text) {
  std::vector<std::vector<std::string>> lines;
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    lines.push_back(fields);
  }
  return lines;
}

// The screens of a screen log, each as 25 rows of 80 glyphs (UTF-8 each).
std::vector<std::vector<std::vector<std::string>>> screensOf(const std::string& path) {
  std::vector<std::vector<std::vector<std::string>>> screens;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("@", 0) != 0) continue;
    screens.emplace_back();
    for (int row = 0; row < 25 && std::getline(in, line); ++row) {
      std::vector<std::string> glyphs;
      for (std::size_t pos = 0; pos < line.size();) {
        std::size_t start = pos;
        decodeUtf8(line, pos);
        glyphs.push_back(line.substr(start, pos - start));
      }
      screens.back().push_back(glyphs);
    }
  }
  return screens;
}

// The glyphs of a list entry as the review writes it: the name, then the
// count's sign (blank or "-"), digits and a blank.
std::vector<std::string> entryGlyphs(const std::string& name, const std::string& count) {
  std::vector<std::string> glyphs;
  for (std::size_t pos = 0; pos < name.size();) {
    std::size_t start = pos;
    decodeUtf8(name, pos);
    glyphs.push_back(name.substr(start, pos - start));
  }
  glyphs.push_back(count[0] == '-' ? "-" : " ");
  for (char c : count)
    if (c != '-') glyphs.push_back(std::string(1, c));
  glyphs.push_back(" ");
  return glyphs;
}

// Checks that the review screen's pages, paged through with Page Down, show
// the names and counts of `list` in its order, 80 a page.
void expectPagesShowTheList(const std::vector<std::vector<std::vector<std::string>>>& screens,
                            const std::vector<std::vector<std::string>>& list) {
  std::size_t pages = (list.size() + 79) / 80;
  ASSERT_GE(screens.size(), pages + 1);
  for (std::size_t page = 0; page < pages; ++page) {
    // Key 1 is F1 at the warning screen; key 2 + page is taken on that page.
    const auto& screen = screens[page + 1];
    std::size_t first = page * 80, last = std::min(list.size(), first + 80);
    for (std::size_t i = first; i < last; ++i) {
      int slot = static_cast<int>(i - first), row = slot % 20, column = slot / 20 * 20;
      std::vector<std::string> glyphs = entryGlyphs(list[i][2], list[i][4]);
      std::size_t countGlyphs = entryGlyphs("", list[i][4]).size();
      // The next slot of the row writes over an entry's 21st glyph and on; a
      // count that does not fit behind a name in the fourth column goes to
      // the next row's first column.
      std::size_t shown = std::min<std::size_t>(glyphs.size(), 20);
      if (column == 60 && 60 + glyphs.size() > 80) shown = glyphs.size() - countGlyphs;
      // The first column's entry below a fourth-column entry whose count went
      // to the next row is partly covered by that count.
      if (column == 0 && row > 0 && i + 59 < last &&
          60 + entryGlyphs(list[i + 59][2], list[i + 59][4]).size() > 80)
        continue;
      // The highlighted first entry of the page is written again last, so
      // that its 21st glyph and on cover the start of the slot beside it.
      std::size_t from = 0;
      if (row == 0 && column == 20)
        from = std::max<std::size_t>(entryGlyphs(list[first][2], list[first][4]).size(), 20) - 20;
      for (std::size_t g = from; g < shown; ++g)
        ASSERT_EQ(screen[static_cast<std::size_t>(row)][static_cast<std::size_t>(column) + g],
                  glyphs[g])
            << "page " << page + 1 << ", list position " << i + 1 << " (" << list[i][2] << ")";
    }
  }
}

class ListAgreesWithTheReview : public testing::TestWithParam<const ProgramConstants*> {};

TEST_P(ListAgreesWithTheReview, PageByPage) {
  // The demo's database, another seed with names crossing a chunk of the sort
  // and references out of range (which count nothing), and a fixture of
  // equal names whose sort keys tie in mender-disk (numbers 65 and 97 fold alike).
  std::vector<std::string> tied(1100);
  for (std::size_t k = 0; k < tied.size(); ++k)
    tied[k] = std::vector<std::string>{"SMITH", "smith", "Smith", "JONES"}[k % 4];
  struct Case {
    int names, individuals, marriages;
    std::uint32_t seed;
    bool demo, tiedNames;
  } cases[] = {{2000, 3000, 1000, 1, true, false},
               {1234, 2000, 600, 7, false, false},
               {0, 10, 0, 0, false, true}};
  for (const Case& c : cases) {
    std::string dir = scratchDir();
    if (c.tiedNames) {
      writeNameFile(dir, tied);
      std::vector<IndividualRecord> people(static_cast<std::size_t>(c.individuals),
                                           blankIndividual());
      for (std::size_t i = 0; i < people.size(); ++i)
        people[i].nameRefs[0] = static_cast<std::int16_t>(i * 97 % 1100 + 1);
      writeIndividuals(dir, people);
      writeMarriages(dir, {});
    } else {
      SampleOptions options;
      options.names = c.names;
      options.individuals = c.individuals;
      options.marriages = c.marriages;
      options.seed = c.seed;
      if (c.demo) {  // as tools/demo.sh makes it
        options.searchTree = true;
        options.outOfRangePercent = 0;
      }
      makeSampleDatabase(options, dir);
    }
    std::string out;
    ASSERT_EQ(runChild(programExe(*GetParam()), {"--list", dir}, nullptr, &out), 0);
    std::vector<std::vector<std::string>> list = listLines(out);
    std::size_t pages = (list.size() + 79) / 80;
    std::string keys = "F1";
    for (std::size_t p = 1; p < pages; ++p) keys += " PageDown";
    keys += " Esc";
    std::string log = scratchDir() + "screen.log";
    ASSERT_EQ(runInProcess(*GetParam(), dir, keys, log), 0);
    expectPagesShowTheList(screensOf(log), list);
    for (std::size_t i = 0; i < list.size(); ++i) ASSERT_EQ(list[i][0], std::to_string(i + 1));
    // Every name has a code (a capital and three digits) or none, and its
    // alike count is the number of names of that code (1 without a code).
    std::map<std::string, int> ofCode;
    for (const std::vector<std::string>& line : list) ++ofCode[line[6]];
    for (const std::vector<std::string>& line : list) {
      const std::string& code = line[6];
      if (!code.empty()) {
        ASSERT_EQ(code.size(), 4u) << line[2];
        ASSERT_TRUE(code[0] >= 'A' && code[0] <= 'Z') << line[2];
        for (std::size_t k = 1; k < 4; ++k) ASSERT_TRUE(code[k] >= '0' && code[k] <= '6') << code;
      }
      ASSERT_EQ(line[7], std::to_string(code.empty() ? 1 : ofCode[code])) << line[2];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ListAgreesWithTheReview,
                         testing::Values(&kMemProgram, &kDiskProgram), programParamName);

// The stored column holds a name only when the mode's capitalisation gave
// it another text (padding and trailing blanks alone do not count), and the
// equal column counts the names equal but for letter case, as F2 merges
// them.
TEST(ListMode, StoredAndEqualColumnsFollowTheMode) {
  std::string dir = scratchDir();
  writeNameFile(dir,
                std::vector<std::string>{"Macon", "MACON", "Smith   ", "smith", "SMith", "JO"});
  writeIndividuals(dir, {});
  writeMarriages(dir, {});
  struct Row {
    const char* name;
    const char* stored;
    const char* equal;
  };
  struct Case {
    const char* option;
    Row rows[6];  // by NameNumber
  } cases[] = {
      {"--capitals=uniform",
       {{"Macon", "", "2"},
        {"MacOn", "MACON", "2"},
        {"Smith", "", "3"},
        {"Smith", "smith", "3"},
        {"SMith", "", "3"},
        {"JO", "", "1"}}},
      {"--capitals=all",
       {{"MacOn", "Macon", "2"},
        {"MacOn", "MACON", "2"},
        {"Smith", "", "3"},
        {"Smith", "smith", "3"},
        {"Smith", "SMith", "3"},
        {"JO", "", "1"}}},
      {"--capitals=none",
       {{"Macon", "", "2"},
        {"MACON", "", "2"},
        {"Smith", "", "3"},
        {"smith", "", "3"},
        {"SMith", "", "3"},
        {"JO", "", "1"}}},
  };
  for (const char* exe : {MENDER_MEM_EXE, MENDER_DISK_EXE}) {
    for (const Case& c : cases) {
      std::string out, err;
      ASSERT_EQ(runChild(exe, {"--list", dir, c.option}, &err, &out), 0) << err;
      std::vector<std::vector<std::string>> list = listLines(out);
      ASSERT_EQ(list.size(), 6u);
      for (const std::vector<std::string>& line : list) {
        const Row& row = c.rows[std::stoi(line[1]) - 1];
        EXPECT_EQ(line[2], row.name) << exe << " " << c.option << " name " << line[1];
        EXPECT_EQ(line[3], row.stored) << exe << " " << c.option << " name " << line[1];
        EXPECT_EQ(line[5], row.equal) << exe << " " << c.option << " name " << line[1];
      }
    }
  }
}

TEST(ListMode, DamagedDatabasesFailWithTheTextsOfARun) {
  struct Case {
    const char* what;
    void (*damage)(const std::string& dir);
  } cases[] = {
      {"no NAME2.DAT", [](const std::string& dir) { std::remove((dir + "NAME2.DAT").c_str()); }},
      {"no MARR2.DAT", [](const std::string& dir) { std::remove((dir + "MARR2.DAT").c_str()); }},
      {"NAME2.DAT short of its count",
       [](const std::string& dir) {
         Bytes names = readFileBytes(dir + "NAME2.DAT");
         names.erase(names.end() - 21, names.end());
         writeFileBytes(dir + "NAME2.DAT", names);
       }},
      {"INDIV2.DAT short of its count",
       [](const std::string& dir) {
         Bytes people = readFileBytes(dir + "INDIV2.DAT");
         people.pop_back();
         writeFileBytes(dir + "INDIV2.DAT", people);
       }},
      {"header of 20 bytes",
       [](const std::string& dir) { writeFileBytes(dir + "MARR2.DAT", Bytes(20, ' ')); }},
      {"count out of range",
       [](const std::string& dir) {
         Bytes names = readFileBytes(dir + "NAME2.DAT");
         std::memcpy(&names[1], "     40000", 10);
         writeFileBytes(dir + "NAME2.DAT", names);
       }},
  };
  for (const Case& c : cases) {
    for (const char* exe : {MENDER_MEM_EXE, MENDER_DISK_EXE}) {
      std::string listed = scratchDir(), ran = scratchDir();
      for (const std::string& dir : {listed, ran}) {
        writeSmithFixture(dir);
        c.damage(dir);
      }
      std::string before = directoryState(listed);
      std::ofstream(ran + "keys") << "F1 Esc";
      std::string listError, runError, out;
      int listStatus = runChild(exe, {"--list", listed}, &listError, &out);
      int runStatus = runChild(exe, {"--keys", ran + "keys", ran}, &runError);
      EXPECT_EQ(listStatus, 1) << c.what << " " << exe;
      EXPECT_EQ(runStatus, 1) << c.what << " " << exe;
      // The same report, each naming its own folder.
      auto inFolder = [](std::string error, const std::string& dir) {
        for (std::size_t at; (at = error.find(dir)) != std::string::npos;)
          error.replace(at, dir.size(), "DIR/");
        return error;
      };
      EXPECT_EQ(inFolder(listError, listed), inFolder(runError, ran)) << c.what << " " << exe;
      EXPECT_EQ(out, "") << c.what;
      EXPECT_EQ(directoryState(listed), before) << c.what << " " << exe;
    }
  }
}

}  // namespace
