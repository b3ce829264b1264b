// Tests of the change list CHANGES.LST: the bytes of each record, the order
// of the records, and the emptying of a leftover file.
#include "datafiles/change_list.h"

#include <gtest/gtest.h>

#include "datafiles/data_files.h"
#include "tests/support/file_faults.h"
#include "tests/test_support.h"

namespace {

// Each test gets a scratch folder and a list of its own. TearDown closes the list even when an
// assertion ends the test early; after a test that closed it itself this is a second close, which
// closeChangeList has to bear.
class ChangeListTest : public testing::Test {
 protected:
  void SetUp() override {
    // The fault setting outlives a single test, so it is put back to 0 before any file is touched.
    setFileFault(0);
    dir = scratchDir();
    folder = settleDataDirectory(dir, dir, FolderUse::look);
  }
  void TearDown() override { closeChangeList(list); }
  Bytes onDisk() { return readFileBytes(dir + fileNames::changes); }

  std::string dir;
  DataFolder folder;
  ChangeList list;
};

TEST_F(ChangeListTest, EachRecordIsSourceThenTargetLowByteFirst) {
  struct Case {
    std::int16_t source, target;
    Bytes bytes;
  };
  // 300 is 0x012C and so is stored as 2C 01; 258 is 0x0102, stored as 02 01. Unequal bytes show a
  // swapped order, and 32767 is the largest position sixteen signed bits hold.
  const Case cases[] = {
      {5, 0, {0x05, 0x00, 0x00, 0x00}},
      {300, 0, {0x2C, 0x01, 0x00, 0x00}},
      {7, 258, {0x07, 0x00, 0x02, 0x01}},
      {32767, 32767, {0xFF, 0x7F, 0xFF, 0x7F}},
  };
  for (const Case& c : cases) {
    // Opening empties the file, so each case finds its own four bytes alone.
    openChangeList(list, folder);
    appendChange(list, c.source, c.target);
    closeChangeList(list);
    EXPECT_EQ(onDisk(), c.bytes) << c.source << " -> " << c.target;
  }
}

TEST_F(ChangeListTest, RecordsFollowTheOrderOfTheDecisions) {
  openChangeList(list, folder);
  EXPECT_TRUE(pathExists(dir + fileNames::changes));
  EXPECT_EQ(list.count, 0);
  appendChange(list, 9, 0);  // delete 9
  appendChange(list, 9, 4);  // then merge the same name
  appendChange(list, 2, 9);
  EXPECT_EQ(list.count, 3);

  const ChangeRecord expected[] = {{9, 0}, {9, 4}, {2, 9}};
  // Records are numbered from 1 and the array from 0. They are read back while the list is still
  // open for appending.
  for (int k = 1; k <= 3; ++k) {
    ChangeRecord record = readChange(list, k);
    EXPECT_EQ(record.source, expected[k - 1].source) << "record " << k;
    EXPECT_EQ(record.target, expected[k - 1].target) << "record " << k;
  }
  closeChangeList(list);
  EXPECT_EQ(onDisk(), (Bytes{9, 0, 0, 0, 9, 0, 4, 0, 2, 0, 9, 0}));
}

TEST_F(ChangeListTest, OpeningEmptiesALeftoverFile) {
  // Forty bytes are longer than the one record written next, so leftovers that were merely
  // overwritten would still show behind it.
  writeFileBytes(dir + fileNames::changes, Bytes(40, 0x33));
  openChangeList(list, folder);
  EXPECT_EQ(list.count, 0);
  appendChange(list, 1, 2);
  closeChangeList(list);
  EXPECT_EQ(onDisk(), (Bytes{1, 0, 2, 0}));

  // With nothing appended, the record of the previous opening must be gone as well.
  openChangeList(list, folder);
  closeChangeList(list);
  EXPECT_EQ(onDisk(), Bytes{});
}

TEST_F(ChangeListTest, RemovingTakesTheLastRecordsOffTheEndOfTheFile) {
  openChangeList(list, folder);
  appendChange(list, 9, 0);
  appendChange(list, 9, 4);
  appendChange(list, 2, 9);
  appendChange(list, 5, 1);
  removeLastChanges(list, 1);
  EXPECT_EQ(list.count, 3);
  removeLastChanges(list, 2);
  EXPECT_EQ(list.count, 1);
  // The list is still open here, so the removal itself must have brought the file down to the one
  // record left of four.
  EXPECT_EQ(onDisk(), (Bytes{9, 0, 0, 0}));
  // A new record goes after the ones that stand, and nothing removed comes back.
  appendChange(list, 7, 1);
  EXPECT_EQ(list.count, 2);
  EXPECT_EQ(readChange(list, 2).source, 7);
  closeChangeList(list);
  EXPECT_EQ(onDisk(), (Bytes{9, 0, 0, 0, 7, 0, 1, 0}));

  openChangeList(list, folder);
  // This removal reaches back over nearly 80000 bytes, far beyond the latest few records; 20000
  // less 19997 leaves the first three.
  for (int k = 1; k <= 20000; ++k) appendChange(list, static_cast<std::int16_t>(k), 0);
  removeLastChanges(list, 19997);
  EXPECT_EQ(list.count, 3);
  closeChangeList(list);
  EXPECT_EQ(onDisk(), (Bytes{1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}));

  openChangeList(list, folder);
  appendChange(list, 3, 0);
  removeLastChanges(list, 1);
  EXPECT_EQ(list.count, 0);
  closeChangeList(list);
  EXPECT_EQ(onDisk(), Bytes{});
}

TEST_F(ChangeListTest, ManyRecordsReadBackBeforeAndAfterClosing) {
  openChangeList(list, folder);
  // Targets run up to 299, so that both bytes of the target as well as of the source are put to
  // use.
  for (int k = 1; k <= 20000; ++k)
    appendChange(list, static_cast<std::int16_t>(k), static_cast<std::int16_t>(k % 300));
  for (int k = 1; k <= 20000; ++k) {
    ChangeRecord record = readChange(list, k);
    // ASSERT rather than EXPECT, so that one misplaced record does not report thousands of
    // failures.
    ASSERT_EQ(record.source, k);
    ASSERT_EQ(record.target, k % 300);
  }
  closeChangeList(list);
  Bytes bytes = onDisk();
  ASSERT_EQ(bytes.size(), 80000u);
  for (int k = 1; k <= 20000; ++k) {
    // Record k starts at byte (k - 1) * 4: record 300 lies at 1196 and holds 2C 01 00 00.
    std::size_t at = static_cast<std::size_t>(k - 1) * 4;
    ASSERT_EQ(bytes[at] | (bytes[at + 1] << 8), k);
    ASSERT_EQ(bytes[at + 2] | (bytes[at + 3] << 8), k % 300);
  }
}

}  // namespace
