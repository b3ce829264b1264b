// The new tree and the new name file in both programs: the links of the
// worked example of seven names for each place of the root, the smallest
// tables, the in-order walk of the written file on many random tables, both
// programs alike, a table without names and each program's padding.
#include "names/tree_links.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "datafiles/codec.h"
#include "datafiles/data_files.h"
#include "datafiles/name_record.h"
#include "names/name_table.h"
#include "tests/support/sorted_table.h"
#include "tests/test_support.h"

namespace {

// A sorted table made by hand in a new folder: entry p has names[p-1] and
// NameNumber numbers[p-1], no links; mender-disk gets its work file.
void makeTable(NameTable& table, const ProgramConstants& program,
               const std::vector<std::string>& names, const std::vector<std::int16_t>& numbers) {
  int n = static_cast<int>(names.size());
  std::vector<NameEntry> entries;
  for (std::size_t p = 0; p < names.size(); ++p)
    entries.push_back(NameEntry{names[p], numbers[p], 0, 0, 0});
  makeSortedNameTable(table, program, scratchDir(), entries);
  // The header is filled by hand, since no name file is loaded here. It gives the tests known
  // bytes to hold against the start of the file that writeNewNameFile writes.
  Bytes header = headerBytes(n, kHeaderBytes);
  std::memcpy(table.header.bytes, header.data(), kHeaderBytes);
  table.header.count = table.size;
}

// Goes through table.folder and table.program, so both must be set; the tests call it after
// writeNewNameFile and before closeNameTable.
Bytes newNameFile(NameTable& table) {
  return readFileBytes(hostPathIn(*table.folder, table.program->newNameFile));
}

// What walkFile found. An empty `fault` means the walk came to its end; otherwise the other two
// fields cover only the part walked so far.
struct Walk {
  std::vector<std::int16_t> inOrder;  // NameNumbers in the order of the walk
  int depth = 0;                      // levels, the root being 1
  std::string fault;                  // a link out of range or a loop
};

// Walks the tree of a written name file in order from name 1, the root.
Walk walkFile(const Bytes& file, int n) {
  Walk walk;
  // Without names there is no record 1 to start from, and an empty walk is the right answer.
  if (n == 0) return walk;
  // A stack entry is a name whose own turn is still to come. It is looked at twice: first to go
  // down its left link, then, with leftDone set, to be noted and replaced by its right child.
  struct Step {
    std::int16_t number;
    int level;
    bool leftDone;
  };
  std::vector<Step> stack = {{1, 1, false}};
  while (!stack.empty()) {
    Step& top = stack.back();
    // Checked before the number is used as an index into the file. A link of 0 is never pushed, so
    // a 0 cannot get here as a mere "no child".
    if (top.number < 1 || top.number > n) {
      walk.fault = "link to " + std::to_string(top.number);
      return walk;
    }
    // Record 0 is the header, so name k begins at k times the record length, with no subtraction.
    // Within the record the left link is at byte 0, the 17-byte name at byte 2 and the right link
    // at byte 19.
    const std::uint8_t* record = &file[static_cast<std::size_t>(top.number) * kNameRecordLength];
    walk.depth = std::max(walk.depth, top.level);
    if (!top.leftDone) {
      // Must come before the push_back: that may move the stack's storage, and `top` would then
      // refer to freed memory.
      top.leftDone = true;
      std::int16_t left = decodeInt16(record);
      if (left != 0) stack.push_back({left, top.level + 1, false});
      continue;
    }
    walk.inOrder.push_back(top.number);
    if (static_cast<int>(walk.inOrder.size()) > n) {
      walk.fault = "an entry is reached twice";
      return walk;
    }
    std::int16_t right = decodeInt16(record + 19);
    // Copied out because pop_back ends the life of the element `top` refers to, and the right
    // child's level still depends on it.
    int level = top.level;
    stack.pop_back();
    if (right != 0) stack.push_back({right, level + 1, false});
  }
  return walk;
}

// The example of seven names (and the smallest tables): links given as
// positions in the sorted order, 0 for none.
struct LinkCase {
  int n;
  int root;               // position of name number 1
  // Element 0 is unused, so that a position indexes directly; the arrays hold tables of up to
  // seven names.
  int left[8], right[8];  // by position 1..n
  const char* why;
};

// In the first case position 4 is the root, with 2 on its left (children 1 and 3) and the chain 5,
// 6, 7 on its right. With the root first, 1 has only the right child 4, and 4 has 2 and 5 below
// it. With the root last, 7 has only the left child 4, and the chain ends at 6.
const LinkCase kLinkCases[] = {
    {7, 4, {0, 0, 1, 0, 2, 0, 0, 0}, {0, 0, 3, 0, 5, 6, 7, 0}, "root in the middle"},
    {7, 1, {0, 0, 0, 0, 2, 0, 0, 0}, {0, 4, 3, 0, 5, 6, 7, 0}, "root first"},
    {7,
     7,
     {0, 0, 1, 0, 2, 0, 0, 4},
     {0, 0, 3, 0, 5, 6, 0, 0},
     "root last: entry 6 does not point back to the root"},
    {1, 1, {0, 0}, {0, 0}, "one name: no link"},
    {2, 1, {0, 0, 0}, {0, 2, 0}, "two names, name 1 first: the other is its right child"},
    {2, 2, {0, 0, 1}, {0, 0, 0}, "two names, name 1 last: the other is its left child"},
};

void PrintTo(const LinkCase& c, std::ostream* out) {
  *out << c.why;
}

class LinkExampleTest
    : public testing::TestWithParam<std::tuple<const ProgramConstants*, LinkCase>> {};

TEST_P(LinkExampleTest, SetsTheLinksOfTheExample) {
  const ProgramConstants& program = *std::get<0>(GetParam());
  const LinkCase& c = std::get<1>(GetParam());
  // Number 1 at the root's position, the others scrambled.
  std::vector<std::int16_t> numbers;
  // The other numbers run downwards, so that numbers and positions differ: for n = 7 and root 4
  // they are 7 6 5 1 4 3 2. A link stored as a position instead of a NameNumber would then show.
  for (int k = c.n; k >= 2; --k) numbers.push_back(static_cast<std::int16_t>(k));
  numbers.insert(numbers.begin() + (c.root - 1), 1);
  std::vector<std::string> names;
  // The last letter rises with the position, "Name B", "Name C" and so on, so the table is in
  // sorted order without a sort.
  for (int p = 1; p <= c.n; ++p) names.push_back(std::string("Name ") + static_cast<char>('A' + p));
  NameTable table;
  makeTable(table, program, names, numbers);
  buildTreeLinks(table);
  // Turns a position of the case into the NameNumber that the links hold; 0 stays 0, for no child.
  auto numberAt = [&](int position) {
    return position == 0 ? std::int16_t{0} : numbers[static_cast<std::size_t>(position - 1)];
  };
  for (int p = 1; p <= c.n; ++p) {
    NameEntry entry = fetchEntry(table, static_cast<std::int16_t>(p));
    EXPECT_EQ(entry.leftLink, numberAt(c.left[p])) << c.why << ", position " << p;
    EXPECT_EQ(entry.rightLink, numberAt(c.right[p])) << c.why << ", position " << p;
    EXPECT_EQ(entry.name, names[static_cast<std::size_t>(p - 1)]);
    EXPECT_EQ(entry.number, numbers[static_cast<std::size_t>(p - 1)]);
  }
  writeNewNameFile(table);
  Bytes file = newNameFile(table);
  // An ASSERT, because the records are read by index below. The size is one record for the header
  // and one for each name.
  ASSERT_EQ(file.size(), static_cast<std::size_t>(c.n + 1) * kNameRecordLength);
  EXPECT_TRUE(std::equal(table.header.bytes, table.header.bytes + kHeaderBytes, file.begin()));
  for (int p = 1; p <= c.n; ++p) {
    // Records lie by NameNumber, not by position. With n = 7 and root 4, position 4 is record 1,
    // and its links must be 6 and 4, the numbers at positions 2 and 5.
    Bytes record = nameRecordOf(file, numberAt(p));
    EXPECT_EQ(decodeInt16(&record[0]), numberAt(c.left[p])) << c.why << ", position " << p;
    EXPECT_EQ(decodeInt16(&record[19]), numberAt(c.right[p])) << c.why << ", position " << p;
    EXPECT_EQ(nameOfField(&record[2]), names[static_cast<std::size_t>(p - 1)]);
  }
  closeNameTable(table);
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkExampleTest,
                         testing::Combine(testing::Values(&kMemProgram, &kDiskProgram),
                                          testing::ValuesIn(kLinkCases)),
                         [](const auto& info) {
                           // GoogleTest needs a different name for each case, and only the
                           // program, n and root go into it: a second link case with the same n
                           // and root would clash.
                           return programTag(std::get<0>(info.param)) + "_n" +
                                  std::to_string(std::get<1>(info.param).n) + "_root" +
                                  std::to_string(std::get<1>(info.param).root);
                         });

// log2 rounded down, of n >= 1.
int floorLog2(int n) {
  // Counts the halvings down to 1: 100 goes 50, 25, 12, 6, 3, 1 and gives 6.
  int bits = 0;
  while (n > 1) {
    n /= 2;
    ++bits;
  }
  return bits;
}

TEST(TreeLinksTest, TheWrittenTreeWalksInSortedOrderOnRandomTablesAndBothProgramsAgree) {
  std::mt19937 random(31);
  std::vector<int> sizes = {3, 4, 5, 6, 8, 9, 15, 16, 17, 31, 32, 33, 100};
  for (int round = 0; round < 25; ++round) sizes.push_back(2 + static_cast<int>(random() % 3000));
  // The largest table, with the root anywhere, first and last: midpoints of
  // positions near 32767 must not overflow.
  for (int k = 0; k < 3; ++k) sizes.push_back(32767);
  // The index also picks the root's place below, by its remainder modulo 3. The three largest
  // tables have indexes 38, 39 and 40, hence a root anywhere, first and last; another number of
  // sizes before them changes which gets which, but three in a row still cover all.
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    int n = sizes[i];
    std::vector<std::string> names;
    for (int p = 1; p <= n; ++p) {
      char text[16];
      // The leading zeros make text order equal number order up to 32767; without them N10 would
      // sort before N2.
      std::snprintf(text, sizeof text, "N%05d", p);
      names.push_back(text);
    }
    std::vector<std::int16_t> numbers(static_cast<std::size_t>(n));
    std::iota(numbers.begin(), numbers.end(), std::int16_t{1});
    std::shuffle(numbers.begin(), numbers.end(), random);
    // Name 1 first, last or anywhere.
    int root = i % 3 == 0 ? 1 : i % 3 == 1 ? n : 1 + static_cast<int>(random() % n);
    // A swap keeps every number present exactly once while it brings 1 to the root's position.
    std::swap(*std::find(numbers.begin(), numbers.end(), 1),
              numbers[static_cast<std::size_t>(root - 1)]);
    Bytes files[2];
    for (int j = 0; j < 2; ++j) {
      NameTable table;
      makeTable(table, j == 0 ? kMemProgram : kDiskProgram, names, numbers);
      buildTreeLinks(table);
      writeNewNameFile(table);
      files[j] = newNameFile(table);
      closeNameTable(table);
      Walk walk = walkFile(files[j], n);
      SCOPED_TRACE(std::string(j == 0 ? "mender-mem" : "mender-disk") +
                   ", n = " + std::to_string(n) + ", root at " + std::to_string(root));
      ASSERT_EQ(walk.fault, "");
      // numbers[p - 1] is the NameNumber at sorted position p, so the walk must give this very
      // list.
      ASSERT_EQ(walk.inOrder, numbers) << "the in-order walk gives every entry once, sorted";
      // Forcing name 1 to be the root costs levels over a balanced tree. In the example of seven
      // names with the root first, the path 1, 4, 5, 6, 7 has five levels, just the limit of 2 +
      // 3.
      EXPECT_LE(walk.depth, floorLog2(n) + 3) << "the tree is shallow";
      for (int p = 1; p <= n; ++p)
        EXPECT_EQ(nameOfField(&files[j][static_cast<std::size_t>(numbers[p - 1]) * 21 + 2]),
                  names[static_cast<std::size_t>(p - 1)]);
    }
    ASSERT_EQ(files[0].size(), files[1].size());
    for (int k = 0; k <= n; ++k) {
      Bytes mem = nameRecordOf(files[0], k), disk = nameRecordOf(files[1], k);
      if (k == 0) {
        EXPECT_EQ(mem, disk) << "the header";
        continue;
      }
      // Only the links are compared between the programs. Bytes 2 to 18, the name field, are left
      // out because the programs pad it differently, as kPaddingCases shows; the names themselves
      // were checked above.
      ASSERT_EQ(Bytes(mem.begin(), mem.begin() + 2), Bytes(disk.begin(), disk.begin() + 2))
          << "left link of name " << k << ", n = " << n;
      ASSERT_EQ(Bytes(mem.begin() + 19, mem.end()), Bytes(disk.begin() + 19, disk.end()))
          << "right link of name " << k << ", n = " << n;
    }
  }
}

class TreeLinksProgramTest : public testing::TestWithParam<const ProgramConstants*> {};

TEST_P(TreeLinksProgramTest, NoNamesGiveTheHeaderAlone) {
  NameTable table;
  makeTable(table, *GetParam(), {}, {});
  buildTreeLinks(table);
  writeNewNameFile(table);
  EXPECT_EQ(newNameFile(table), Bytes(table.header.bytes, table.header.bytes + kHeaderBytes));
  closeNameTable(table);
}

// Through load and sort: name 1 renamed to sort last, or sharing its text
// with other names, is still the root; every name is written at its own
// record, with its text.
TEST_P(TreeLinksProgramTest, NameOneStaysTheRootWhateverItsText) {
  struct Case {
    std::vector<std::string> names;
    const char* newText;  // for name 1, or nullptr
  };
  // Jones sorts last once renamed to "Zyx", Smith shares its text but for case with three others,
  // and Adams stays first as "Aaron".
  const Case cases[] = {{{"Jones", "Adams", "Brown", "Clark", "Evans", "Dean"}, "Zyx"},
                        {{"Smith", "Adams", "smith", "Brown", "SMITH", "Clark", "Smith"}, nullptr},
                        {{"Adams", "Baker", "Clark"}, "Aaron"}};
  for (const Case& c : cases) {
    std::string dir = scratchDir();
    writeNameFile(dir, c.names);
    NameTable table;
    const DataFolder folder = settleDataDirectory(dir, dir, FolderUse::look);
    loadNameTable(table, *GetParam(), folder, CapitalsMode::all);
    alphabetizeNames(table);
    if (c.newText) {
      // The first sort has moved name 1, so it is looked up by its number: Jones is at position 6
      // by then. Renaming leaves it in place, hence the second sort.
      for (std::int16_t p = 1; p <= table.size; ++p)
        if (fetchEntry(table, p).number == 1) renameEntry(table, p, c.newText);
      alphabetizeNames(table);
    }
    // Order and texts are taken from the table after the last sort, and not from c.names, since
    // loading with CapitalsMode::all may change the capitals.
    std::vector<std::int16_t> sortedNumbers;
    std::vector<std::string> texts(c.names.size() + 1);
    for (std::int16_t p = 1; p <= table.size; ++p) {
      NameEntry entry = fetchEntry(table, p);
      sortedNumbers.push_back(entry.number);
      texts[static_cast<std::size_t>(entry.number)] = entry.name;
    }
    buildTreeLinks(table);
    writeNewNameFile(table);
    Bytes file = newNameFile(table);
    closeNameTable(table);
    Walk walk = walkFile(file, table.size);
    ASSERT_EQ(walk.fault, "") << c.names[0];
    EXPECT_EQ(walk.inOrder, sortedNumbers) << c.names[0];
    if (c.newText) {
      EXPECT_EQ(nameOfField(&nameRecordOf(file, 1)[2]), c.newText);
    }
    for (std::size_t k = 1; k <= c.names.size(); ++k)
      EXPECT_EQ(nameOfField(&nameRecordOf(file, static_cast<int>(k))[2]), texts[k]);
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, TreeLinksProgramTest,
                         testing::Values(&kMemProgram, &kDiskProgram), programParamName);

struct PaddingCase {
  const ProgramConstants* program;
  const char* name;
  // Holds NULs in its middle, so it must be compared by length and never as a C string.
  const char* field;  // the 17 bytes expected
};

class NameFilePaddingTest : public testing::TestWithParam<PaddingCase> {};

TEST_P(NameFilePaddingTest, FillsTheNameFieldAsTheProgramDoes) {
  const PaddingCase& c = GetParam();
  // The name is entry 1 with links whose bytes look like letters.
  NameTable table;
  // Entry 1 has NameNumber 2, so its record is read back as record 2. buildTreeLinks is not
  // called: the links stored next must reach the file as they are, and any padding that ran over
  // them, or took bytes from them, would show.
  makeTable(table, *c.program, {c.name, "Other"}, {2, 1});
  storeEntryLinks(table, 1, 0x4141, 0x4242);
  writeNewNameFile(table);
  Bytes record = nameRecordOf(newNameFile(table), 2);
  closeNameTable(table);
  ASSERT_EQ(record.size(), 21u);
  EXPECT_EQ(decodeInt16(&record[0]), 0x4141);
  EXPECT_EQ(Bytes(record.begin() + 2, record.begin() + 19),
            Bytes(c.field, c.field + kNameFieldLength));
  EXPECT_EQ(decodeInt16(&record[19]), 0x4242);
}

// The first program ends the name with one NUL and fills up with blanks; the second fills with
// NULs alone. Fifteen letters leave room for the NUL and one blank, sixteen for the NUL only, and
// seventeen fill the field with no NUL at all.
const PaddingCase kPaddingCases[] = {
    {&kMemProgram, "", "\0                "},
    {&kMemProgram, "Ng", "Ng\0              "},
    {&kMemProgram, "Fifteen Letters", "Fifteen Letters\0 "},
    {&kMemProgram, "Sixteen Letters.", "Sixteen Letters.\0"},
    {&kMemProgram, "Seventeen Letters", "Seventeen Letters"},
    {&kDiskProgram, "", "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"},
    {&kDiskProgram, "Ng", "Ng\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"},
    {&kDiskProgram, "Sixteen Letters.", "Sixteen Letters.\0"},
    {&kDiskProgram, "Seventeen Letters", "Seventeen Letters"},
};

INSTANTIATE_TEST_SUITE_P(Cases, NameFilePaddingTest, testing::ValuesIn(kPaddingCases),
                         [](const auto& info) {
                           // The length of the name tells one program's cases apart, so two names
                           // of equal length for the same program would give the same test name.
                           return programTag(info.param.program) + "_" +
                                  std::to_string(std::strlen(info.param.name));
                         });

}  // namespace
