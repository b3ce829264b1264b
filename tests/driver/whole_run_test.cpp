// Whole runs of both programs on small fixtures, checked byte for byte: the
// new NAME2.DAT (names capitalised, links by bisection, each program's
// padding and order of names equal but for case), untouched data files, the
// work files gone, and the failures that must leave every file as it was.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "datafiles/codec.h"
#include "datafiles/data_files.h"
#include "tests/test_support.h"

namespace {

// The fixture's names 1, 6 and 7 become "Smith" and compare equal. The Shell
// sort of mender-mem leaves 7 before 6; mender-disk orders them by their
// numbers.
const std::vector<std::string> kCapitalised = {"Smith", "Adams", "Jones", "Brown",
                                               "Clark", "Smith", "Smith", "Baker"};

// Both are name numbers, counted from 1; 0 means no name on that side.
struct Links {
  std::int16_t left, right;
};

// Links of names 1-8 (the bisection of each program's sorted order, worked
// out by hand: mender-mem Adams Baker Brown Clark Jones Smith(1) Smith(7)
// Smith(6); mender-disk ... Smith(1) Smith(6) Smith(7)).
const Links kMemLinks[8] = {{4, 7}, {0, 0}, {0, 0}, {8, 5}, {0, 3}, {0, 0}, {0, 6}, {2, 0}};
// No link leads to name 1, the top of the tree. Its left is Brown (4), with Baker (8) and Clark
// (5) below; Baker leads on to Adams (2), Clark to Jones (3). On the right 6 leads to 7 here, and
// 7 to 6 in mender-mem.
const Links kDiskLinks[8] = {{4, 6}, {0, 0}, {0, 0}, {8, 5}, {0, 3}, {0, 7}, {0, 0}, {2, 0}};

// The expected NameRecord, padding written out here by hand.
Bytes expectedRecord(Links links, const std::string& name, bool memPadding) {
  // Layout of the 21 bytes: left link at 0-1, name at 2-18, right link at 19-20. The name may have
  // at most 17 characters.
  Bytes record(kNameRecordLength, 0);
  encodeInt16(links.left, &record[0]);
  std::memcpy(&record[2], name.data(), name.size());
  // A zero byte ends the name and blanks fill the rest: "Smith" has its zero at byte 7 and blanks
  // at 8-18. Without this padding the rest stays zero.
  if (memPadding && name.size() < 17)
    for (std::size_t i = name.size() + 1; i < 17; ++i) record[2 + i] = ' ';
  encodeInt16(links.right, &record[19]);
  return record;
}

// A set, because readdir promises no order and the callers compare whole listings.
std::set<std::string> filesIn(const std::string& dir) {
  std::set<std::string> names;
  DIR* d = opendir(dir.c_str());
  while (dirent* entry = readdir(d))
    if (entry->d_name[0] != '.') names.insert(entry->d_name);
  closedir(d);
  return names;
}

// `links` points to the first of eight entries, and name k is at index k - 1.
struct ProgramCase {
  const ProgramConstants* program;
  const Links* links;
  bool memPadding;
};

class WholeRun : public testing::TestWithParam<ProgramCase> {};

TEST_P(WholeRun, EscAtOnceRebuildsTheNameFileAndLeavesTheRestAlone) {
  const ProgramCase& c = GetParam();
  std::string dir = scratchDir();
  writeSmithFixture(dir);
  Bytes oldNames = readFileBytes(dir + "NAME2.DAT");
  Bytes people = readFileBytes(dir + "INDIV2.DAT");
  Bytes marriages = readFileBytes(dir + "MARR2.DAT");

  ASSERT_EQ(runInProcess(*c.program, dir, "F1 Esc"), 0);

  Bytes names = readFileBytes(dir + "NAME2.DAT");
  // The size must match before the header and the records are compared, as those checks read at
  // fixed offsets.
  ASSERT_EQ(names.size(), oldNames.size());
  EXPECT_TRUE(std::equal(oldNames.begin(), oldNames.begin() + 21, names.begin()))
      << "the header is written unchanged";
  // Record k is still name k: sorting changes the links, not the numbers by which names are
  // referred to.
  for (int k = 1; k <= 8; ++k)
    EXPECT_EQ(nameRecordOf(names, k),
              expectedRecord(c.links[k - 1], kCapitalised[k - 1], c.memPadding))
        << "name " << k;
  EXPECT_EQ(readFileBytes(dir + "INDIV2.DAT"), people);
  EXPECT_EQ(readFileBytes(dir + "MARR2.DAT"), marriages);
  EXPECT_EQ(filesIn(dir), (std::set<std::string>{"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT"}));
}

// Turning back at the warning is no failure, so the status is 0. The typed letter f is there to
// show that it is not taken for a function key.
TEST_P(WholeRun, AnyKeyButF1AtTheWarningTouchesNothing) {
  for (const char* key : {"Esc", "Enter", "F2", "\"f\""}) {
    std::string dir = scratchDir();
    writeSmithFixture(dir);
    Bytes oldNames = readFileBytes(dir + "NAME2.DAT");
    EXPECT_EQ(runInProcess(*GetParam().program, dir, key), 0) << key;
    EXPECT_EQ(readFileBytes(dir + "NAME2.DAT"), oldNames) << key;
    EXPECT_EQ(filesIn(dir).size(), 3u) << key;
  }
}

TEST_P(WholeRun, AMissingDataFileEndsTheRunBeforeAnythingIsWritten) {
  for (const char* missing : {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT"}) {
    std::string dir = scratchDir();
    writeSmithFixture(dir);
    std::remove((dir + missing).c_str());
    // Listed after the removal, so a missing file that the run created anew would show up as well.
    std::set<std::string> before = filesIn(dir);
    EXPECT_EQ(runInProcess(*GetParam().program, dir, "F1 Esc"), 1) << missing;
    EXPECT_EQ(filesIn(dir), before) << "nothing created when " << missing << " is missing";
  }
}

TEST_P(WholeRun, AHeaderCountBeyondSixteenBitsEndsTheRunUntouched) {
  // 32768 is the first count above 32767, the largest signed 16-bit number; 99999 does not fit
  // into 16 bits at all.
  for (int count : {32768, 99999}) {
    std::string dir = scratchDir();
    writeSmithFixture(dir);
    Bytes people = readFileBytes(dir + "INDIV2.DAT");
    Bytes header = headerBytes(count, kIndividualRecordLength);
    std::copy(header.begin(), header.end(), people.begin());
    writeFileBytes(dir + "INDIV2.DAT", people);
    Bytes names = readFileBytes(dir + "NAME2.DAT");
    EXPECT_EQ(runInProcess(*GetParam().program, dir, "F1 Esc"), 1) << count;
    EXPECT_EQ(readFileBytes(dir + "NAME2.DAT"), names);
    // `people` already holds the altered header, so this checks that the run left even the bad
    // count in place.
    EXPECT_EQ(readFileBytes(dir + "INDIV2.DAT"), people);
    EXPECT_EQ(filesIn(dir).size(), 3u);
  }
}

TEST_P(WholeRun, NoNamesGiveAHeaderOnlyFileAndNoWorkFileIsLeft) {
  std::string dir = scratchDir();
  writeSmithFixture(dir);
  writeNameFile(dir, std::vector<std::string>{});
  // A name file without names is its header alone, and the rebuilt file must equal it byte for
  // byte.
  Bytes header = readFileBytes(dir + "NAME2.DAT");
  ASSERT_EQ(runInProcess(*GetParam().program, dir, "F1 Esc"), 0);
  EXPECT_EQ(readFileBytes(dir + "NAME2.DAT"), header);
  EXPECT_EQ(filesIn(dir).size(), 3u);
}

TEST_P(WholeRun, ALeftoverLongerWorkFileLeavesNoStrayRecords) {
  std::string dir = scratchDir();
  writeSmithFixture(dir);
  // Far longer than the new file, so writing over the old content without cutting it off would
  // leave Z bytes at the end.
  writeFileBytes(dir + "NAME2.NEW", Bytes(5000, 'Z'));
  writeFileBytes(dir + "CHANGES.LST", Bytes(400, 1));
  ASSERT_EQ(runInProcess(*GetParam().program, dir, "F1 Esc"), 0);
  // One header and eight names, each 21 bytes long: 189 bytes.
  EXPECT_EQ(readFileBytes(dir + "NAME2.DAT").size(), 9u * kNameRecordLength);
  EXPECT_EQ(filesIn(dir).size(), 3u);
}

TEST_P(WholeRun, AUsedUpKeyScriptIsAFailureThatLeavesTheDatabaseAlone) {
  std::string dir = scratchDir();
  writeSmithFixture(dir);
  Bytes names = readFileBytes(dir + "NAME2.DAT");
  // The script passes the warning but has no key left for the review, where the other tests send
  // Esc. The run ends there with status 1, before NAME2.DAT is replaced.
  EXPECT_EQ(runInProcess(*GetParam().program, dir, "F1"), 1);
  EXPECT_EQ(readFileBytes(dir + "NAME2.DAT"), names);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, WholeRun,
                         testing::Values(ProgramCase{&kMemProgram, kMemLinks, true},
                                         ProgramCase{&kDiskProgram, kDiskLinks, false}),
                         [](const auto& info) { return programTag(info.param.program); });

TEST(WholeRunBothPrograms, AgreeOnEveryByteButPaddingAndTheOrderOfEqualNames) {
  std::string memDir = scratchDir(), diskDir = scratchDir();
  writeSmithFixture(memDir);
  writeSmithFixture(diskDir);
  ASSERT_EQ(runInProcess(kMemProgram, memDir, "F1 Esc"), 0);
  ASSERT_EQ(runInProcess(kDiskProgram, diskDir, "F1 Esc"), 0);
  Bytes mem = readFileBytes(memDir + "NAME2.DAT"), disk = readFileBytes(diskDir + "NAME2.DAT");
  ASSERT_EQ(mem.size(), disk.size());
  for (int k = 1; k <= 8; ++k) {
    Bytes a = nameRecordOf(mem, k), b = nameRecordOf(disk, k);
    // These three are all "Smith", and the programs order 6 and 7 differently, so their links may
    // differ; name 1, for one, has 7 on its right in mender-mem and 6 in mender-disk.
    bool equalNames = k == 1 || k == 6 || k == 7;
    if (!equalNames) {
      EXPECT_EQ(Bytes(a.begin(), a.begin() + 2), Bytes(b.begin(), b.begin() + 2)) << k;
      EXPECT_EQ(Bytes(a.begin() + 19, a.end()), Bytes(b.begin() + 19, b.end())) << k;
    }
    EXPECT_EQ(nameOfField(&a[2]), nameOfField(&b[2])) << k;
  }
  // Name 2, Adams, has no links in either program and the same text, so a difference can come only
  // from the bytes after the name.
  EXPECT_NE(nameRecordOf(mem, 2), nameRecordOf(disk, 2)) << "padding differs";
}

}  // namespace
