// Tests of what the name table remembers of its renames: how many positions
// end the review with a text other than the one they had, whatever happened
// in between, in both programs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "names/name_table.h"
#include "tests/test_support.h"

namespace {

// Tells the programs apart by address, so a parameter must point at one of the two global
// constants itself: a copy of kMemProgram would be named "Disk". GoogleTest puts the result into
// the test's name, where the two must differ.
std::string programName(const testing::TestParamInfo<const ProgramConstants*>& info) {
  return info.param == &kMemProgram ? "Mem" : "Disk";
}

class RenamedEntriesTest : public testing::TestWithParam<const ProgramConstants*> {
 protected:
  // The test closes the table after each case, so on a normal run this closes a table that is
  // already closed. It matters when an exception ends the test body early.
  void TearDown() override { closeNameTable(table); }
  NameTable table;
};

TEST_P(RenamedEntriesTest, CountsThePositionsWhoseTextEndsDifferent) {
  struct Rename {
    int position;
    const char* text;
  };
  struct Case {
    const char* label;
    std::vector<Rename> renames;
    int expected;
  };
  const Case cases[] = {
      {"no rename", {}, 0},
      {"one new text", {{2, "Bakers"}}, 1},
      {"the same text again", {{2, "Baker"}}, 0},
      {"other capitals count", {{2, "BAKER"}}, 1},
      {"renamed twice", {{2, "Bakers"}, {2, "Bakery"}}, 1},
      {"renamed and back", {{2, "Bakers"}, {2, "Baker"}}, 0},
      {"two positions, one back", {{1, "Adam"}, {3, "Carr"}, {1, "Adams"}}, 1},
      {"every position", {{1, "A"}, {2, "B"}, {3, "C"}, {4, "D"}}, 4},
  };
  for (const Case& c : cases) {
    const std::string dir = scratchDir();
    writeNameFile(dir, std::vector<std::string>{"ADAMS", "BAKER", "CARTER", "DAVIS"});
    const DataFolder folder = settleDataDirectory(dir, dir, FolderUse::look);
    // The file holds "BAKER", but the cases count "Baker" as no change and "BAKER" as one: the
    // text to compare with is the loaded one, after CapitalsMode::all, not the file's.
    loadNameTable(table, *GetParam(), folder, CapitalsMode::all);
    for (const Rename& rename : c.renames)
      renameEntry(table, static_cast<std::int16_t>(rename.position), rename.text);
    EXPECT_EQ(renamedEntryCount(table), c.expected) << c.label;
    closeNameTable(table);
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, RenamedEntriesTest,
                         ::testing::Values(&kMemProgram, &kDiskProgram), programName);

}  // namespace
