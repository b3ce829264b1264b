// The alphabetizing of the NameTable in both programs: held against the
// models of the Shell sort and of the chunked sort on random tables full of
// equal names, and on the cases that decide the order of equal names, the
// chunk boundaries (1000, 1001, 32767 names), the records of the work file,
// the merge files, a table without names and the gauge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "datafiles/data_files.h"
#include "datafiles/name_record.h"
#include "names/name_order.h"
#include "names/name_sort.h"
#include "names/name_table.h"
#include "platform/console.h"
#include "platform/files.h"
#include "tests/names/sort_model.h"
#include "tests/support/file_faults.h"
#include "tests/support/kept_folders.h"
#include "tests/support/sorted_table.h"
#include "tests/test_support.h"

namespace {

struct Item {
  std::string name;
  std::int16_t number;
  std::int32_t count;
  bool operator==(const Item&) const = default;
};

// Writes NAME2.DAT with `names` into a new folder and loads it; every name k
// gets k % 7 references.
void loadNames(NameTable& table, const ProgramConstants& program,
               const std::vector<std::string>& names, std::string* dirOut = nullptr) {
  std::string dir = scratchDir();
  writeNameFile(dir, names);
  loadNameTable(table, program, keptFolder(dir), CapitalsMode::all);
  for (int k = 1; k <= table.size; ++k)
    for (int r = 0; r < k % 7; ++r) addReference(table, static_cast<std::int16_t>(k));
  if (dirOut) *dirOut = dir;
}

std::vector<Item> itemsOf(NameTable& table) {
  std::vector<Item> items;
  for (int p = 1; p <= table.size; ++p) {
    NameEntry entry = fetchEntry(table, static_cast<std::int16_t>(p));
    items.push_back(Item{entry.name, entry.number, entry.count});
  }
  return items;
}

// The 23 bytes of a work record with both links 0, written out by hand.
std::string workBytes(const Item& item) {
  std::string bytes = item.name.substr(0, 17);
  bytes.resize(17, '\0');
  bytes.push_back(static_cast<char>(item.number & 0xFF));
  bytes.push_back(static_cast<char>((item.number >> 8) & 0xFF));
  bytes.append(4, '\0');
  return bytes;
}

// The order the program's sort has to leave, from the table in its order
// before the sort.
std::vector<Item> modelOrder(const ProgramConstants& program, const std::vector<Item>& before) {
  if (program.table == TableKind::memory) {
    std::vector<std::string> keys(1);
    std::vector<Item> items(1);
    for (const Item& item : before) {
      keys.push_back(sortmodel::upperKey(item.name));
      items.push_back(item);
    }
    sortmodel::shellSort(keys, items);
    return std::vector<Item>(items.begin() + 1, items.end());
  }
  std::vector<std::string> records;
  std::vector<Item> byNumber(before.size() + 1);
  for (const Item& item : before) {
    records.push_back(workBytes(item));
    byNumber[static_cast<std::size_t>(item.number)] = item;
  }
  std::vector<Item> sorted;
  for (const std::string& record : sortmodel::chunkedSort(records)) {
    int number = static_cast<unsigned char>(record[17]) | static_cast<unsigned char>(record[18])
                                                              << 8;
    sorted.push_back(byNumber[static_cast<std::size_t>(number)]);
  }
  return sorted;
}

// "" when both orders are the same, else where they first part.
std::string firstDifference(const std::vector<Item>& actual, const std::vector<Item>& expected) {
  if (actual.size() != expected.size())
    return std::to_string(actual.size()) + " entries, expected " + std::to_string(expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i)
    if (!(actual[i] == expected[i]))
      return "position " + std::to_string(i + 1) + ": \"" + actual[i].name + "\"#" +
             std::to_string(actual[i].number) + ", expected \"" + expected[i].name + "\"#" +
             std::to_string(expected[i].number);
  return "";
}

// Names of 3 to 5 letters, distinct from each other after upper-casing.
std::string distinctName(int k) {
  std::string name = "Q";
  for (int v = k; v > 0 || name.size() < 3; v /= 26)
    name.push_back(static_cast<char>('a' + v % 26));
  return name;
}

class AlphabetizeTest : public testing::TestWithParam<const ProgramConstants*> {
 protected:
  void SetUp() override { resetConsole(); }
  void TearDown() override { closeNameTable(table); }
  const ProgramConstants& program() { return *GetParam(); }
  NameTable table;
};

TEST_P(AlphabetizeTest, FollowsTheModelOnRandomTablesWithManyEqualNames) {
  const std::vector<std::string> texts = {"SMITH",     "smith",    "Smith Jr", "MAC",
                                          "Macdonald", "ab",       "\x80q",    "Zz",
                                          "o'neil",    "van dyke", "",         "x"};
  std::mt19937 random(2024);
  for (int n : {0, 1, 2, 3, 5, 17, 999, 1000, 1001, 1999, 2000, 2001, 2600}) {
    int distinct = 1 + static_cast<int>(random() % texts.size());
    std::vector<std::string> names;
    for (int k = 0; k < n; ++k) names.push_back(texts[random() % static_cast<unsigned>(distinct)]);
    loadNames(table, program(), names);
    std::vector<Item> before = itemsOf(table);
    alphabetizeNames(table);
    ASSERT_EQ(firstDifference(itemsOf(table), modelOrder(program(), before)), "") << "n = " << n;
    closeNameTable(table);
  }
}

TEST_P(AlphabetizeTest, NothingMovesWhenTheNamesAreInOrder) {
  for (const std::vector<std::string>& names : std::vector<std::vector<std::string>>{
           {"Jones"}, {"Adams", "Baker"}, {"Smith", "Smith Jr"}, {"Mac", "MacDonald"}}) {
    loadNames(table, program(), names);
    std::vector<Item> before = itemsOf(table);
    alphabetizeNames(table);
    EXPECT_EQ(firstDifference(itemsOf(table), before), "") << names[0];
    closeNameTable(table);
  }
}

TEST_P(AlphabetizeTest, PutsDistinctNamesIntoAlphabeticalOrderAtEveryChunkBoundary) {
  struct Case {
    int n;
    const char* last;  // the text of name n, "" for one more name like the others
  };
  const Case cases[] = {{1000, ""}, {1001, "Aaaa"}, {1001, "Zzzz"}, {1001, "Qmmmm"},
                        {1001, ""}, {2001, "Aaaa"}, {2000, "\xFF"}};
  for (const Case& c : cases) {
    std::string dir;
    std::vector<std::string> names;
    // A shuffled set of distinct names, and the last one given by the case.
    for (int k = 1; k <= c.n; ++k) names.push_back(distinctName(k));
    std::shuffle(names.begin(), names.end(), std::mt19937(static_cast<unsigned>(c.n)));
    if (*c.last) names.back() = c.last;
    loadNames(table, program(), names, &dir);
    std::vector<Item> expected = itemsOf(table);
    std::stable_sort(expected.begin(), expected.end(), [](const Item& a, const Item& b) {
      return sortmodel::upperKey(a.name) < sortmodel::upperKey(b.name);
    });
    alphabetizeNames(table);
    std::vector<Item> sorted = itemsOf(table);
    EXPECT_EQ(firstDifference(sorted, expected), "") << c.n << " names, last " << c.last;
    if (*c.last == 'A') {
      EXPECT_EQ(sorted.front().number, c.n) << "placed first";
    }
    if (*c.last == 'Z' || *c.last == '\xFF') {
      EXPECT_EQ(sorted.back().number, c.n) << "placed last";
    }
    if (program().table == TableKind::workFile) {
      // The work file holds the n records and nothing more, the merge files
      // are gone.
      EXPECT_EQ(readFileBytes(dir + fileNames::workNames).size(),
                static_cast<std::size_t>(c.n) * kWorkNameRecordLength);
      EXPECT_FALSE(pathExists(dir + fileNames::mergeRun));
      EXPECT_FALSE(pathExists(dir + fileNames::mergeNext));
    }
    closeNameTable(table);
  }
}

TEST_P(AlphabetizeTest, TheLargestTableMakesThirtyThreeChunks) {
  // Many equal texts, so the order of equal names shows how the records were
  // cut into chunks and merged: mender-disk compares the NameNumber bytes
  // after upper-casing too, so numbers whose bytes differ only by 32 in
  // 97-122 tie, and a tie between the run and a chunk goes to the run.
  const std::vector<std::string> texts = {"SMITH", "smith", "Jones", "JONES", "Brown"};
  std::vector<std::string> names;
  std::mt19937 random(99);
  for (int k = 1; k <= 32767; ++k) names.push_back(texts[random() % texts.size()]);
  // 0x4142 and 0x6162 tie, in chunks 17 and 25; 0x7D41 and 0x7D61 tie, both
  // in the last chunk of 767 records.
  names[0x4142 - 1] = names[0x6162 - 1] = "Quist";
  names[0x7D41 - 1] = names[0x7D61 - 1] = "Vole";
  loadNames(table, program(), names);
  std::vector<Item> before = itemsOf(table);
  alphabetizeNames(table);
  std::vector<Item> sorted = itemsOf(table);
  ASSERT_EQ(sorted.size(), 32767u);
  ASSERT_EQ(firstDifference(sorted, modelOrder(program(), before)), "");
  if (program().table == TableKind::workFile) {
    auto quist = std::find_if(sorted.begin(), sorted.end(),
                              [](const Item& item) { return item.name == "Quist"; });
    ASSERT_NE(quist, sorted.end());
    EXPECT_EQ(quist->number, 0x4142) << "on a tie the record of the run is written first";
    EXPECT_EQ((quist + 1)->number, 0x6162);
  }
}

TEST_P(AlphabetizeTest, FirstAndSecondRunGiveTheSameOrder) {
  std::vector<std::string> names;
  std::mt19937 random(5);
  for (int k = 0; k < 2345; ++k) names.push_back(k % 3 ? "smith" : distinctName(random() % 50));
  loadNames(table, program(), names);
  alphabetizeNames(table);
  std::vector<Item> first = itemsOf(table);
  alphabetizeNames(table);
  EXPECT_EQ(firstDifference(itemsOf(table), first), "");
}

// A second sort after the review's changes in place leaves the order of the
// procedure as well: with no rename, with renames that move names, to the
// same text in other letters (the key is the same, the text not), to a text
// that leaves the name where it is, and back to the text it had.
TEST_P(AlphabetizeTest, ASecondSortAfterRenamesFollowsTheModel) {
  struct Rename {
    int position;
    const char* text;  // null: the position's own text in small letters
  };
  struct Case {
    const char* label;
    std::vector<Rename> renames;
  };
  const Case cases[] = {
      {"no rename", {}},
      {"names moved far", {{3, "Aaron"}, {900, "Zed"}, {1200, "smith"}}},
      {"the same text in small letters", {{10, nullptr}, {600, nullptr}}},
      {"a text that keeps the place", {{5, "SMITH"}, {6, "SMITH"}}},
      {"renamed and back", {{7, "Quist"}, {7, "SMITH"}}},
      {"one in ten", {}},
  };
  const std::vector<std::string> texts = {"SMITH", "smith", "Smith Jr", "MAC", "ab", "Zz", "x"};
  for (const Case& c : cases) {
    std::mt19937 random(77);
    std::vector<std::string> names;
    for (int k = 0; k < 1500; ++k) names.push_back(texts[random() % texts.size()]);
    loadNames(table, program(), names);
    alphabetizeNames(table);
    std::vector<Rename> renames = c.renames;
    if (std::string(c.label) == "one in ten")
      for (int p = 1; p <= table.size; p += 10)
        renames.push_back(Rename{p, texts[random() % texts.size()].c_str()});
    for (const Rename& rename : renames) {
      const auto position = static_cast<std::int16_t>(rename.position);
      std::string text = rename.text ? rename.text : fetchEntry(table, position).name;
      if (!rename.text)
        for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      renameEntry(table, position, text);
    }
    std::vector<Item> before = itemsOf(table);
    alphabetizeNames(table);
    ASSERT_EQ(firstDifference(itemsOf(table), modelOrder(program(), before)), "") << c.label;
    closeNameTable(table);
  }
}

TEST_P(AlphabetizeTest, NoNamesTouchNoFile) {
  std::string dir;
  loadNames(table, program(), {}, &dir);
  std::vector<std::string> listing = directoryListing(dir);
  std::int64_t operations = fileOperationCount();
  alphabetizeNames(table);
  EXPECT_EQ(fileOperationCount(), operations) << "no work file created, deleted or renamed";
  EXPECT_EQ(directoryListing(dir), listing);
}

TEST_P(AlphabetizeTest, TheWorkFileGaugeEndsFullAndTheMemorySortShowsNone) {
  std::vector<std::string> names;
  for (int k = 1; k <= 1500; ++k) names.push_back(distinctName(1500 - k));
  loadNames(table, program(), names);
  resetConsole();
  alphabetizeNames(table);
  if (program().table == TableKind::workFile) {
    EXPECT_EQ(screenRowText(24).substr(0, 56),
              "   %  1                       50                     100");
    EXPECT_EQ(screenRowText(25).substr(0, 56), "  100 " + std::string(50, '\xDF'));
    EXPECT_EQ(consoleState().cells[24][6].attribute, attributeOf(7, 0));
  } else {
    EXPECT_EQ(screenRowText(24), std::string(80, ' '));
    EXPECT_EQ(screenRowText(25), std::string(80, ' '));
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, AlphabetizeTest,
                         testing::Values(&kMemProgram, &kDiskProgram), programParamName);

// The 23 bytes of a work record with its links, as the model sorts them.
std::string workBytesOf(const NameEntry& entry) {
  std::string bytes = workBytes(Item{entry.name, entry.number, 0});
  for (int i = 0; i < 2; ++i) {
    const std::int16_t link = i == 0 ? entry.leftLink : entry.rightLink;
    bytes[static_cast<std::size_t>(19 + 2 * i)] = static_cast<char>(link & 0xFF);
    bytes[static_cast<std::size_t>(20 + 2 * i)] = static_cast<char>((link >> 8) & 0xFF);
  }
  return bytes;
}

std::vector<std::string> workRecordsOf(NameTable& table) {
  std::vector<std::string> records;
  for (int p = 1; p <= table.size; ++p)
    records.push_back(workBytesOf(fetchEntry(table, static_cast<std::int16_t>(p))));
  return records;
}

// "" when both record orders are the same, else where they first part.
std::string firstRecordDifference(const std::vector<std::string>& actual,
                                  const std::vector<std::string>& expected) {
  if (actual.size() != expected.size())
    return std::to_string(actual.size()) + " records, expected " + std::to_string(expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i)
    if (actual[i] != expected[i])
      return "position " + std::to_string(i + 1) + ": \"" + actual[i].substr(0, 5) +
             "\", expected \"" + expected[i].substr(0, 5) + "\"";
  return "";
}

// Whole records that tie: a few names spelt in several cases, a few numbers
// and links whose bytes differ only by case, so that nearly every record
// has equal keys in its own chunk and in the run, and the order of the ties
// shows every choice of the chunk sorts and of the merges. Each seed gives a
// table of its own size around the chunk boundaries, sorted twice (the second
// time a sorted table with its ties).
TEST(AlphabetizeTiesTest, TheWorkFileFollowsTheChunkModelOnRecordsThatTie) {
  const char* const spellings[] = {"SMITH", "smith", "Smith", "sMiTh", "JONES",
                                   "jones", "Jo",    "jo",    "",      "\xE9t"};
  const std::int16_t numbers[] = {0x41, 0x61, 0x141, 0x161, 0x42, 7};  // below every n
  const std::int16_t links[] = {0, 0x0041, 0x0061, 0x4100, 0x6100};
  struct Case {
    unsigned seed;
    int n;
    int spellingsUsed;  // the first so many spellings
  };
  const Case cases[] = {{1, 999, 4},  {2, 1000, 2},  {3, 1001, 10}, {4, 1999, 4},
                        {5, 2000, 8}, {6, 2001, 2},  {7, 3500, 10}, {8, 4321, 4},
                        {9, 5000, 1}, {10, 6001, 6}, {11, 400, 2},  {12, 7777, 3}};
  for (const Case& c : cases) {
    std::mt19937 random(c.seed);
    std::vector<NameEntry> entries;
    for (int k = 0; k < c.n; ++k)
      entries.push_back(NameEntry{spellings[random() % static_cast<unsigned>(c.spellingsUsed)],
                                  numbers[random() % std::size(numbers)], 0,
                                  links[random() % std::size(links)],
                                  links[random() % std::size(links)]});
    NameTable table;
    makeSortedNameTable(table, kDiskProgram, scratchDir(), entries);
    std::vector<std::string> expected = sortmodel::chunkedSort(workRecordsOf(table));
    alphabetizeNames(table);
    EXPECT_EQ(firstRecordDifference(workRecordsOf(table), expected), "")
        << "seed " << c.seed << ", " << c.n << " records";
    expected = sortmodel::chunkedSort(expected);
    alphabetizeNames(table);
    EXPECT_EQ(firstRecordDifference(workRecordsOf(table), expected), "")
        << "seed " << c.seed << ", sorted again";
    closeNameTable(table);
  }
}

// A look at the database sorts its records in memory by the same chunks and
// merges; its NameNumbers are 1 to n, so names equal but for case tie where
// the numbers' bytes differ by case only: k and k + 32 in one chunk, and
// from 24833 names on, k and k + 0x2000 in chunks far apart.
TEST(AlphabetizeTiesTest, TheReadOnlyTableFollowsTheChunkModel) {
  const char* const spellings[] = {"SMITH", "smith", "Smith", "JONES", "jones", "Jo"};
  const std::pair<unsigned, int> cases[] = {{21, 2513}, {22, 26000}};
  for (auto [seed, n] : cases) {
    std::mt19937 random(seed);
    std::vector<std::string> names;
    for (int k = 0; k < n; ++k) names.push_back(spellings[random() % (seed == 21 ? 6u : 2u)]);
    std::string dir = scratchDir();
    writeNameFile(dir, names);
    NameTable table;
    const DataFolder folder = settleDataDirectory(dir, dir, FolderUse::look);
    loadNameTable(table, kDiskProgram, folder, CapitalsMode::all, TableUse::readOnly);
    std::vector<std::string> expected = sortmodel::chunkedSort(workRecordsOf(table));
    alphabetizeNames(table);
    EXPECT_EQ(firstRecordDifference(workRecordsOf(table), expected), "") << "seed " << seed;
    EXPECT_FALSE(pathExists(dir + fileNames::workNames)) << "nothing written";
    closeNameTable(table);
  }
}

// Tables whose chunks already lie in order, or nearly, and tables with a
// few ties among many distinct records: the chunks that lie in order, those
// that follow on from the chunk before, the chunks sorted without ties and
// those with ties, each held against the chunk model.
TEST(AlphabetizeTiesTest, TheWorkFileFollowsTheChunkModelOnTablesNearlyInOrder) {
  enum class Layout {
    sorted,          // the whole table in order, ties across the chunk boundaries
    chunksReversed,  // each chunk in order, the chunks from the last to the first
    lastChunkLower,  // in order but the last chunk, which begins below the others
    oneNameChanged,  // in order but one name in a chunk in the middle
    boundaryFalls,   // in order but two records swapped across a chunk boundary
    fewTies,         // shuffled distinct names, a few records tying
  };
  struct Case {
    Layout layout;
    int n;
    unsigned seed;
  };
  const Case cases[] = {{Layout::sorted, 3500, 1},         {Layout::sorted, 2000, 2},
                        {Layout::chunksReversed, 3001, 3}, {Layout::lastChunkLower, 2500, 4},
                        {Layout::lastChunkLower, 1001, 5}, {Layout::oneNameChanged, 4000, 6},
                        {Layout::boundaryFalls, 3000, 7},  {Layout::fewTies, 2999, 8},
                        {Layout::fewTies, 5432, 9}};
  for (const Case& c : cases) {
    std::mt19937 random(c.seed);
    // Texts in order, each coming a few times in a row: equal records, for
    // every record of a text has the same number and links.
    std::vector<std::string> texts;
    for (int k = 0; k < c.n; ++k) texts.push_back(distinctName(static_cast<int>(random() % 700)));
    std::sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
      return sortmodel::upperKey(a) < sortmodel::upperKey(b);
    });
    const auto chunkStart = [&](int chunk) { return texts.begin() + 1000 * chunk; };
    const int chunks = (c.n + 999) / 1000;
    switch (c.layout) {
      case Layout::sorted:
        break;
      case Layout::chunksReversed:
        for (int i = 0; i < chunks / 2; ++i)
          std::swap_ranges(chunkStart(i), chunkStart(i + 1), chunkStart(chunks - 2 - i));
        std::rotate(texts.begin(), chunkStart(chunks - 1), texts.end());
        break;
      case Layout::lastChunkLower:
        std::fill(chunkStart(chunks - 1), texts.end(), "AAA");
        break;
      case Layout::oneNameChanged:
        texts[1500] = "zzzz";
        break;
      case Layout::boundaryFalls:
        std::swap(texts[999], texts[1000]);
        std::swap(texts[999], texts[2000]);
        break;
      case Layout::fewTies:
        std::shuffle(texts.begin(), texts.end(), random);
        break;
    }
    std::vector<NameEntry> entries;
    for (int k = 0; k < c.n; ++k) {
      const std::string& text = texts[static_cast<std::size_t>(k)];
      const auto number = static_cast<std::int16_t>(
          c.layout == Layout::fewTies ? (k % 2 ? 0x41 : 0x61) + random() % 3 : 7 + text.size());
      entries.push_back(NameEntry{text, number, 0, 0, 0});
    }
    std::string dir = scratchDir();
    NameTable table;
    makeSortedNameTable(table, kDiskProgram, dir, entries);
    const std::vector<std::string> expected = sortmodel::chunkedSort(workRecordsOf(table));
    alphabetizeNames(table);
    EXPECT_EQ(firstRecordDifference(workRecordsOf(table), expected), "")
        << "seed " << c.seed << ", " << c.n << " records";
    EXPECT_EQ(readFileBytes(dir + fileNames::workNames).size(),
              static_cast<std::size_t>(c.n) * kWorkNameRecordLength);
    EXPECT_FALSE(pathExists(dir + fileNames::mergeRun)) << "seed " << c.seed;
    EXPECT_FALSE(pathExists(dir + fileNames::mergeNext)) << "seed " << c.seed;
    closeNameTable(table);
  }
}

// Names equal but for case: mender-disk orders them by the bytes of their
// NameNumbers, low byte first, after upper-casing (so 98, whose low byte is
// "b", ties with 66 and sorts before 67); mender-mem as its Shell sort leaves
// them.
TEST(AlphabetizeEqualNamesTest, DiskOrdersByTheNumberBytesLowFirst) {
  NameTable table;
  std::vector<std::string> names;
  for (int k = 1; k <= 300; ++k) names.push_back(distinctName(k));
  loadNames(table, kDiskProgram, names);
  const std::pair<std::int16_t, const char*> smiths[] = {
      {1, "SMITH"}, {2, "smith"}, {65, "Smith"}, {67, "SMITH"}, {98, "sMITH"}, {256, "Smith"}};
  for (auto [number, text] : smiths) renameEntry(table, number, text);
  alphabetizeNames(table);
  std::vector<Item> sorted = itemsOf(table);
  std::vector<std::int16_t> order;
  for (const Item& item : sorted)
    if (sortmodel::upperKey(item.name) == "SMITH") order.push_back(item.number);
  EXPECT_EQ(order, (std::vector<std::int16_t>{256, 1, 2, 65, 98, 67}));
  auto first = std::find_if(sorted.begin(), sorted.end(),
                            [](const Item& item) { return item.number == 256; });
  ASSERT_LE(first + 6, sorted.end());
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(sortmodel::upperKey((first + i)->name), "SMITH") << "adjacent";
  EXPECT_EQ(first->name, "Smith") << "each entry keeps its own spelling";
  EXPECT_EQ((first + 1)->name, "SMITH");
  EXPECT_EQ((first + 2)->name, "smith");
  closeNameTable(table);
}

TEST(AlphabetizeEqualNamesTest, MemoryKeepsTheOrderItsShellSortLeaves) {
  NameTable table;
  std::vector<std::string> names;
  for (int k = 1; k <= 300; ++k) names.push_back(distinctName(301 - k));
  loadNames(table, kMemProgram, names);
  for (std::int16_t number : {1, 2, 65, 67, 98, 256, 300})
    renameEntry(table, number, number % 2 ? "SMITH" : "smith");
  std::vector<Item> before = itemsOf(table);
  alphabetizeNames(table);
  std::vector<Item> sorted = itemsOf(table);
  EXPECT_EQ(firstDifference(sorted, modelOrder(kMemProgram, before)), "");
  std::vector<std::int16_t> order;
  for (const Item& item : sorted)
    if (sortmodel::upperKey(item.name) == "SMITH") order.push_back(item.number);
  EXPECT_EQ(order.size(), 7u);
}

}  // namespace
