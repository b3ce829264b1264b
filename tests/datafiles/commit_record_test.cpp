// The commit record: its bytes, a record cut short or damaged anywhere
// refused, and what a run makes of a record it finds: the replacements
// finished when every new version is whole, undone when none has gone in
// place yet, and left alone, with a report, when neither is possible.
#include "datafiles/commit_record.h"

#include <gtest/gtest.h>

#include <cstring>

#include "datafiles/data_files.h"
#include "platform/run_end.h"
#include "tests/test_support.h"

namespace {

CommitRecord sampleRecord() {
  return CommitRecord{{{"INDIV2.TMP", "INDIV2.DAT", 920, 0x12345678u},
                       {"MARR2.TMP", "MARR2.DAT", 84, 0xCAFEF00Du},
                       {"NAME2.DXX", "NAME2.DAT", 147, 0x0BADBEEFu}}};
}

TEST(CommitRecord, TheChecksumIsCrc32cWithOrWithoutTheProcessorsInstruction) {
  const char* text = "123456789";
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
  EXPECT_EQ(crc32Of(bytes, 9), 0xE3069283u);
  EXPECT_EQ(crc32OfByTables(bytes, 9), 0xE3069283u);
  // Continued over two pieces as over one.
  EXPECT_EQ(crc32Of(bytes + 5, 4, crc32Of(bytes, 5)), 0xE3069283u);
  EXPECT_EQ(crc32Of(nullptr, 0), 0u);
  // Every length and alignment sums alike both ways.
  Bytes block(300);
  for (std::size_t k = 0; k < block.size(); ++k) block[k] = static_cast<std::uint8_t>(k * 37 + 11);
  for (std::size_t from = 0; from < 9; ++from)
    for (std::size_t count = 0; from + count <= block.size(); count += 7)
      ASSERT_EQ(crc32Of(block.data() + from, count), crc32OfByTables(block.data() + from, count))
          << from << " " << count;
}

TEST(CommitRecord, ItsBytesReadBackAndTheLayoutIsFixed) {
  const std::vector<std::uint8_t> bytes = encodeCommitRecord(sampleRecord());
  ASSERT_EQ(bytes.size(), 12u + 3 * 40 + 4);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "NMCOMMIT");
  EXPECT_EQ(bytes[8], 1);  // version, low byte first
  EXPECT_EQ(bytes[9], 0);
  EXPECT_EQ(bytes[10], 3);  // entries
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[12])), "INDIV2.TMP");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[26])), "INDIV2.DAT");
  EXPECT_EQ(bytes[40], 920 & 0xFF);
  EXPECT_EQ(bytes[41], 920 >> 8);
  EXPECT_EQ(bytes[48], 0x78);
  EXPECT_EQ(bytes[51], 0x12);
  CommitRecord back;
  ASSERT_TRUE(decodeCommitRecord(bytes.data(), bytes.size(), back));
  ASSERT_EQ(back.entries.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(back.entries[k].workName, sampleRecord().entries[k].workName);
    EXPECT_EQ(back.entries[k].dataName, sampleRecord().entries[k].dataName);
    EXPECT_EQ(back.entries[k].size, sampleRecord().entries[k].size);
    EXPECT_EQ(back.entries[k].crc, sampleRecord().entries[k].crc);
  }
}

// A crash while the record is written leaves it short; damage can strike
// any byte. Neither is ever taken for a record.
TEST(CommitRecord, ARecordCutShortOrChangedInAnyByteIsRefused) {
  const std::vector<std::uint8_t> bytes = encodeCommitRecord(sampleRecord());
  CommitRecord back;
  for (std::size_t length = 0; length < bytes.size(); ++length)
    EXPECT_FALSE(decodeCommitRecord(bytes.data(), length, back)) << "cut to " << length;
  std::vector<std::uint8_t> longer = bytes;
  longer.push_back(0);
  EXPECT_FALSE(decodeCommitRecord(longer.data(), longer.size(), back)) << "one byte more";
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    std::vector<std::uint8_t> changed = bytes;
    changed[at] ^= 0x20;
    EXPECT_FALSE(decodeCommitRecord(changed.data(), changed.size(), back)) << "byte " << at;
  }
}

// A record in its own right, checksum and all, that names what no run
// replaces is refused: a record never renames a file other than a new
// version over its own data file.
TEST(CommitRecord, OnlyTheReplacementsARunMakesAreTaken) {
  const CommitRecord refused[] = {
      {{{"INDIV2.TMP", "NAME2.DAT", 1, 0}}},
      {{{"NAME2.DAT", "INDIV2.DAT", 1, 0}}},
      {{{"../INDIV2.TMP", "INDIV2.DAT", 1, 0}}},
      {{{"NAME2.NEW", "NAME2.DAT", 1, 0}, {"NAME2.DXX", "NAME2.DAT", 1, 0}}},
      {{}},
  };
  for (const CommitRecord& record : refused) {
    const std::vector<std::uint8_t> bytes = encodeCommitRecord(record);
    CommitRecord back;
    EXPECT_FALSE(decodeCommitRecord(bytes.data(), bytes.size(), back))
        << (record.entries.empty() ? "no entry" : record.entries[0].workName);
  }
}

// A folder as a replacement leaves it: old data files, new versions under
// their work names, and a record naming them.
struct Folder {
  std::string dir = scratchDir();
  DataFolder folder = settleDataDirectory(dir, dir, FolderUse::look);
  Bytes oldNames = Bytes(63, 'n'), oldPeople = Bytes(184, 'p'), oldMarriages = Bytes(56, 'm');
  Bytes newNames = Bytes(63, 'N'), newPeople = Bytes(184, 'P'), newMarriages = Bytes(56, 'M');
};

CommitEntry entryFor(const char* work, const char* data, const Bytes& bytes) {
  return CommitEntry{work, data, static_cast<std::int64_t>(bytes.size()),
                     crc32Of(bytes.data(), bytes.size())};
}

void writeCommitRecord(const Folder& f, const std::vector<std::uint8_t>& bytes) {
  writeFileBytes(f.dir + "COMMIT.REC", Bytes(bytes.begin(), bytes.end()));
}

// The folder as the run left it at the moment given, `renamed` of the three
// new versions in place.
void layOut(const Folder& f, int renamed) {
  writeFileBytes(f.dir + (renamed > 0 ? "INDIV2.DAT" : "INDIV2.TMP"), f.newPeople);
  writeFileBytes(f.dir + (renamed > 1 ? "MARR2.DAT" : "MARR2.TMP"), f.newMarriages);
  writeFileBytes(f.dir + (renamed > 2 ? "NAME2.DAT" : "NAME2.NEW"), f.newNames);
  if (renamed < 1) writeFileBytes(f.dir + "INDIV2.DAT", f.oldPeople);
  if (renamed < 2) writeFileBytes(f.dir + "MARR2.DAT", f.oldMarriages);
  if (renamed < 3) writeFileBytes(f.dir + "NAME2.DAT", f.oldNames);
  writeCommitRecord(
      f, encodeCommitRecord(CommitRecord{{entryFor("INDIV2.TMP", "INDIV2.DAT", f.newPeople),
                                          entryFor("MARR2.TMP", "MARR2.DAT", f.newMarriages),
                                          entryFor("NAME2.NEW", "NAME2.DAT", f.newNames)}}));
}

void expectSet(const Folder& f, bool fresh, const std::string& where) {
  EXPECT_EQ(readFileBytes(f.dir + "NAME2.DAT"), fresh ? f.newNames : f.oldNames) << where;
  EXPECT_EQ(readFileBytes(f.dir + "INDIV2.DAT"), fresh ? f.newPeople : f.oldPeople) << where;
  EXPECT_EQ(readFileBytes(f.dir + "MARR2.DAT"), fresh ? f.newMarriages : f.oldMarriages) << where;
}

TEST(CommitRecovery, EveryNewVersionWholeFinishesTheReplacementsWhereverTheyStopped) {
  for (int renamed = 0; renamed <= 3; ++renamed) {
    Folder f;
    layOut(f, renamed);
    const std::string where = std::to_string(renamed) + " renamed";
    EXPECT_EQ(recoverCommit(f.folder), CommitRecovery::finished) << where;
    expectSet(f, true, where);
    EXPECT_EQ(directoryListing(f.dir),
              (std::vector<std::string>{"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT"}))
        << where;
  }
  Folder none;
  EXPECT_EQ(recoverCommit(none.folder), CommitRecovery::none);
}

TEST(CommitRecovery, ARecordNotWholeOrANewVersionNotWholeBeforeAnyRenameIsUndone) {
  const struct {
    const char* label;
    bool cutRecord;       // the record cut short as a crash while writing it leaves it
    const char* damaged;  // a new version changed after it was counted
  } cases[] = {{"record cut short", true, nullptr},
               {"INDIV2.TMP damaged", false, "INDIV2.TMP"},
               {"NAME2.NEW missing", false, "NAME2.NEW"}};
  for (const auto& c : cases) {
    Folder f;
    layOut(f, 0);
    if (c.cutRecord) {
      Bytes record = readFileBytes(f.dir + "COMMIT.REC");
      ASSERT_GE(record.size(), 7u);
      record.erase(record.end() - 7, record.end());
      writeFileBytes(f.dir + "COMMIT.REC", record);
    }
    if (c.damaged && std::strcmp(c.damaged, "NAME2.NEW") == 0)
      std::remove((f.dir + c.damaged).c_str());
    else if (c.damaged)
      writeFileBytes(f.dir + c.damaged, Bytes(184, 'x'));
    EXPECT_EQ(recoverCommit(f.folder), CommitRecovery::undone) << c.label;
    expectSet(f, false, c.label);
    EXPECT_FALSE(pathExists(f.dir + "COMMIT.REC")) << c.label;
    if (!c.cutRecord) {
      EXPECT_EQ(directoryListing(f.dir),
                (std::vector<std::string>{"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT"}))
          << c.label;
    }
  }
}

// INDIV2.DAT already replaced and MARR2.TMP damaged: the old MARR2.DAT
// cannot make a set with the new INDIV2.DAT, nor the old INDIV2.DAT be had
// back. Nothing is touched, and the record stays for a look with --check.
TEST(CommitRecovery, AReplacementThatCanBeNeitherFinishedNorUndoneIsLeftAndReported) {
  Folder f;
  layOut(f, 1);
  writeFileBytes(f.dir + "MARR2.TMP", Bytes(10, 'x'));
  const std::string before = directoryState(f.dir);
  try {
    recoverCommit(f.folder);
    ADD_FAILURE() << "the recovery went through";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.text, "Unfinished replacement cannot be completed");
    EXPECT_NE(failure.detail.find("MARR2.TMP missing or damaged"), std::string::npos)
        << failure.detail;
  }
  EXPECT_EQ(directoryState(f.dir), before);
  EXPECT_TRUE(commitPending(f.folder));
}

}  // namespace
