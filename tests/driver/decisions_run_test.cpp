// Whole runs with decisions on the review screen, for both programs: a
// deletion, a merge typed in other capitals and a change in place, checked
// byte for byte in INDIV2.DAT, MARR2.DAT and the new NAME2.DAT.
#include <gtest/gtest.h>

#include <cstring>

#include "datafiles/codec.h"
#include "datafiles/data_files.h"
#include "tests/test_support.h"
#include "tools/sampledb.h"

namespace {

// Sorted: Brown(5) Jones(2) Jones(4) Smith(1) Smyth(3), in both programs.
// References: 1 once, 2 once, 3 four times, 4 three times (one more in a
// deleted individual), 5 once.
void writeFixture(const std::string& dir) {
  writeNameFile(dir, std::vector<std::string>{"Smith", "Jones", "SMYTH", "jones", "Brown"});
  std::vector<IndividualRecord> people(4, blankIndividual());
  for (int i = 0; i < 5; ++i) people[0].nameRefs[i] = static_cast<std::int16_t>(i + 1);
  people[1].nameRefs[0] = 3;
  people[1].groups[1].refs[2] = 3;
  people[2].nameRefs[0] = 4;
  people[2].status = 'D';
  people[3].shortGroups[0].ref = 4;
  writeIndividuals(dir, people);
  std::vector<MarriageRecord> marriages(2, blankMarriage());
  marriages[0].group.refs[0] = 3;
  marriages[0].shortGroup.ref = 4;
  marriages[1].group.refs[0] = 1;
  marriages[1].status = 'D';
  writeMarriages(dir, marriages);
}

// Delete Jones(4), merge Smyth into Smith by typing "smith", give Brown the
// text BROWNE in place.
const char* kKeys =
    "F1 Down Down Ctrl+F10 Down Down Enter \"smith\" Enter Home Enter \"BROWNE\" Enter Esc";

Bytes record(const Bytes& file, int length, int n) {
  return Bytes(file.begin() + n * length, file.begin() + (n + 1) * length);
}

class DecisionsRun : public testing::TestWithParam<const ProgramConstants*> {};

TEST_P(DecisionsRun, DeletionMergeAndChangeInPlaceReachEveryFile) {
  std::string dir = scratchDir();
  writeFixture(dir);
  Bytes oldPeople = readFileBytes(dir + "INDIV2.DAT");
  Bytes oldMarriages = readFileBytes(dir + "MARR2.DAT");
  ASSERT_EQ(runInProcess(*GetParam(), dir, kKeys), 0);

  // The expected records: the old ones with the replaced slots set by hand.
  Bytes people = oldPeople;
  auto setSlot = [&](int n, int offset, std::int16_t value) {
    encodeInt16(value, &people[static_cast<std::size_t>(n * kIndividualRecordLength + offset)]);
  };
  setSlot(1, 4, 1);  // Smyth -> Smith
  setSlot(1, 6, 0);  // Jones(4) deleted
  setSlot(2, 0, 1);
  setSlot(2, 31, 1);  // groups[1].refs[2]
  setSlot(4, 62, 0);  // shortGroups[0]
  EXPECT_EQ(readFileBytes(dir + "INDIV2.DAT"), people);
  EXPECT_EQ(record(readFileBytes(dir + "INDIV2.DAT"), kIndividualRecordLength, 3),
            record(oldPeople, kIndividualRecordLength, 3))
      << "a deleted individual keeps its reference to a deleted name";

  Bytes marriages = oldMarriages;
  encodeInt16(1, &marriages[kMarriageRecordLength + 10]);
  encodeInt16(0, &marriages[kMarriageRecordLength + 21]);
  EXPECT_EQ(readFileBytes(dir + "MARR2.DAT"), marriages);

  Bytes names = readFileBytes(dir + "NAME2.DAT");
  struct Expected {
    int number;
    std::int16_t left, right;
    const char* name;
  } expected[] = {{1, 2, 3, "Smith"},
                  {2, 5, 4, "Jones"},
                  {3, 0, 0, "Smyth"},
                  {4, 0, 0, "Jones"},
                  {5, 0, 0, "BROWNE"}};
  for (const Expected& e : expected) {
    Bytes r = nameRecordOf(names, e.number);
    ASSERT_EQ(r.size(), 21u);
    EXPECT_EQ(decodeInt16(&r[0]), e.left) << e.number;
    EXPECT_EQ(decodeInt16(&r[19]), e.right) << e.number;
    EXPECT_EQ(nameOfField(&r[2]), e.name) << e.number;
  }
  EXPECT_FALSE(pathExists(dir + "CHANGES.LST"));
  EXPECT_FALSE(pathExists(dir + "NAME2.NEW"));
}

TEST_P(DecisionsRun, BothProgramsLeaveTheSameDataFiles) {
  std::string mine = scratchDir(), other = scratchDir();
  writeFixture(mine);
  writeFixture(other);
  const ProgramConstants& peer = GetParam() == &kMemProgram ? kDiskProgram : kMemProgram;
  ASSERT_EQ(runInProcess(*GetParam(), mine, kKeys), 0);
  ASSERT_EQ(runInProcess(peer, other, kKeys), 0);
  EXPECT_EQ(readFileBytes(mine + "INDIV2.DAT"), readFileBytes(other + "INDIV2.DAT"));
  EXPECT_EQ(readFileBytes(mine + "MARR2.DAT"), readFileBytes(other + "MARR2.DAT"));
}

// Two key scripts that must leave the same data files.
struct SameFilesCase {
  const char* label;
  const char* keys;
  const char* sameAs;
  bool mergeDuplicates = false;  // `keys` runs with --merge-duplicates
};

const SameFilesCase kSameFiles[] = {
    {"F3 reaches the name the arrows reach", "F1 F3 \"smy\" Enter Ctrl+F10 Esc",
     "F1 End Down Down Down Down Ctrl+F10 Esc"},
    {"F3 with an empty text changes nothing", "F1 Down F3 Enter Enter \"smith\" Enter Esc",
     "F1 Down Enter \"smith\" Enter Esc"},
    {"every decision taken back writes what no decision writes",
     "F1 Down Down Ctrl+F10 Down Down Enter \"smith\" Enter Home Enter \"BROWNE\" Enter F9 F9 F9 "
     "Esc",
     "F1 Esc"},
    {"the latest decision taken back",
     "F1 Down Down Ctrl+F10 Down Down Enter \"smith\" Enter Home Enter \"BROWNE\" Enter F9 Esc",
     "F1 Down Down Ctrl+F10 Down Down Enter \"smith\" Enter Esc"},
    {"the two latest decisions taken back",
     "F1 Down Down Ctrl+F10 Down Down Enter \"smith\" Enter Home Enter \"BROWNE\" Enter F9 F9 Esc",
     "F1 Down Down Ctrl+F10 Esc"},
    {"a merge taken back and another made",
     "F1 End Enter \"jones\" Enter F9 Enter \"smith\" Enter Esc",
     "F1 End Enter \"smith\" Enter Esc"},
    {"nothing to take back", "F1 F9 Down Ctrl+F10 F9 F9 Down Ctrl+F10 Esc",
     "F1 Down Down Ctrl+F10 Esc"},
    // The two names Jones, at positions 2 and 3, are one F2 group.
    {"an F2 group taken back", "F1 Down F2 F9 Esc", "F1 Esc"},
    {"an F2 group taken back, the deletion before it stands", "F1 End Ctrl+F10 Down F2 F9 Esc",
     "F1 End Ctrl+F10 Esc"},
    {"an F2 group and a merge taken back, then the group again",
     "F1 Down F2 Down Down Down Enter \"smith\" Enter F9 F9 Up Up Up F2 Esc", "F1 Down F2 Esc"},
    {"--merge-duplicates taken back", "F1 F9 Esc", "F1 Esc", true},
    {"--merge-duplicates taken back, then F2 on the other member", "F1 F9 F9 Down Down F2 Esc",
     "F1 Down Down F2 Esc", true},
};

TEST_P(DecisionsRun, KeySequencesThatMeanTheSameLeaveTheSameFiles) {
  for (const SameFilesCase& c : kSameFiles) {
    SCOPED_TRACE(c.label);
    std::string mine = scratchDir(), other = scratchDir();
    writeFixture(mine);
    writeFixture(other);
    const std::vector<std::string> options = c.mergeDuplicates
                                                 ? std::vector<std::string>{"--merge-duplicates"}
                                                 : std::vector<std::string>{};
    ASSERT_EQ(runInProcessWithOptions(*GetParam(), mine, c.keys, options), 0);
    ASSERT_EQ(runInProcess(*GetParam(), other, c.sameAs), 0);
    for (const char* file : {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT"})
      EXPECT_EQ(readFileBytes(mine + file), readFileBytes(other + file)) << file;
    EXPECT_EQ(directoryListing(mine), directoryListing(other));
  }
}

// On a sample database with many groups of equal spellings: every group of
// --merge-duplicates taken back, one F9 each (the F9s beyond them beep),
// leaves what a run without decisions leaves.
TEST_P(DecisionsRun, EveryGroupOfMergeDuplicatesTakenBackWritesWhatNoDecisionWrites) {
  SampleOptions options;
  options.names = 1500;
  options.individuals = 2500;
  options.marriages = 800;
  options.seed = 12;
  std::string merged = scratchDir(), takenBack = scratchDir(), untouched = scratchDir();
  for (const std::string& dir : {merged, takenBack, untouched}) makeSampleDatabase(options, dir);
  std::string f9s;
  for (int k = 0; k < options.names; ++k) f9s += "F9 ";
  ASSERT_EQ(runInProcessWithOptions(*GetParam(), merged, "F1 Esc", {"--merge-duplicates"}), 0);
  ASSERT_EQ(
      runInProcessWithOptions(*GetParam(), takenBack, "F1 " + f9s + "Esc", {"--merge-duplicates"}),
      0);
  ASSERT_EQ(runInProcess(*GetParam(), untouched, "F1 Esc"), 0);
  ASSERT_NE(readFileBytes(merged + "INDIV2.DAT"), readFileBytes(untouched + "INDIV2.DAT"))
      << "the sample has equal spellings to merge";
  for (const char* file : {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT"})
    EXPECT_EQ(readFileBytes(takenBack + file), readFileBytes(untouched + file)) << file;
  EXPECT_EQ(directoryListing(takenBack), directoryListing(untouched));
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, DecisionsRun, testing::Values(&kMemProgram, &kDiskProgram),
                         programParamName);

}  // namespace
