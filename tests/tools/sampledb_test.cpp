// The sample-database maker: reproducible bytes, the file sizes and headers
// of the format at every size, the spread and the oddities of the name
// references, the name forms and paddings it promises, and the command.
#include "tools/sampledb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "datafiles/codec.h"
#include "datafiles/data_files.h"
#include "datafiles/individual_record.h"
#include "datafiles/marriage_record.h"
#include "datafiles/name_record.h"
#include "names/capitalize.h"
#include "platform/run_end.h"
#include "tests/test_support.h"

namespace {

// Exercises the database maker at two levels: in-memory images from buildSampleDatabase, and files
// on disk written by makeSampleDatabase or by the command run as a child process. Many tests build
// an image, step through its records with recordAt, decode them and check the result. For name
// references, surveyOf gathers the decoded slots into a SlotSurvey, which the tests compare with
// deliberately loose limits. Since the same options and seed must give the same bytes, disk output
// can be checked against a fresh in-memory build of equal options.
SampleOptions sized(int names, int individuals, int marriages, std::uint32_t seed = 1) {
  SampleOptions options;
  options.names = names;
  options.individuals = individuals;
  options.marriages = marriages;
  options.seed = seed;
  return options;
}

// Record 0 is the header, so data records are numbered from 1 to the count. The pointer refers
// into `file` and nothing checks `n`, so the caller must keep the image alive and stay within its
// records.
const std::uint8_t* recordAt(const Bytes& file, int recordLength, int n) {
  return file.data() + static_cast<std::size_t>(n) * static_cast<std::size_t>(recordLength);
}

// What the reference slots of a database hold, live and deleted records
// apart.
struct SlotSurvey {
  // Holds just the numbers from 1 to the name count, so its size is how many different names are
  // referenced.
  std::map<int, int> liveCounts;  // NameNumber -> references from live records
  // Counts each slot of a live record whatever it holds: emptySlots, negative, aboveCount and the
  // sum of liveCounts add up to it.
  int liveSlots = 0;
  int emptySlots = 0;
  int negative = 0;
  int aboveCount = 0;
  // Records with status 'D' are counted here and in deletedMarriages, and their slots are left out
  // of the other tallies.
  int deletedIndividuals = 0;
  int deletedMarriages = 0;
  // Status 'd' does not count as deleted: such a record is tallied here and its slots are surveyed
  // like those of other live records.
  int smallDIndividuals = 0;
  int smallDMarriages = 0;
  int recordsWithRepeat = 0;  // live records holding one valid name in two slots
};

// Sorts one live record's slots into the tallies. With nameCount 10, the slots 3, 0, -2, 11, 3 add
// one empty, one negative, one above the count, two references to name 3 and one record with a
// repeat. N comes from the slot array, so both record kinds can use it.
template <std::size_t N>
void surveySlots(const std::array<std::int16_t*, N>& slots, int nameCount, SlotSurvey& survey) {
  std::multiset<int> valid;
  for (std::int16_t* slot : slots) {
    int value = *slot;
    ++survey.liveSlots;
    if (value == 0)
      ++survey.emptySlots;
    else if (value < 0)
      ++survey.negative;
    else if (value > nameCount)
      ++survey.aboveCount;
    else {
      ++survey.liveCounts[value];
      // Collected for this record alone, since liveCounts spans the whole database and cannot show
      // a repeat within one record.
      valid.insert(value);
    }
  }
  for (int value : valid)
    if (valid.count(value) > 1) {
      ++survey.recordsWithRepeat;
      // Stops at the first repeat, so a record holding 3, 3, 7, 7 still adds one to
      // recordsWithRepeat.
      break;
    }
}

// Decodes both record files and tallies them together. The name count is passed in because the
// validity of a reference depends on the names file, which is not read here.
SlotSurvey surveyOf(const SampleFiles& files, int nameCount) {
  SlotSurvey survey;
  // The header takes up one full record length, hence the 1 taken off.
  int individuals = static_cast<int>(files.individuals.size()) / kIndividualRecordLength - 1;
  for (int n = 1; n <= individuals; ++n) {
    IndividualRecord record;
    decodeIndividual(recordAt(files.individuals, kIndividualRecordLength, n), record);
    if (record.status == 'D') {
      ++survey.deletedIndividuals;
      continue;
    }
    if (record.status == 'd') ++survey.smallDIndividuals;
    // The slots are pointers into `record`, so they must be surveyed before this pass of the loop
    // ends.
    surveySlots(individualSlots(record), nameCount, survey);
  }
  int marriages = static_cast<int>(files.marriages.size()) / kMarriageRecordLength - 1;
  for (int n = 1; n <= marriages; ++n) {
    MarriageRecord record;
    decodeMarriage(recordAt(files.marriages, kMarriageRecordLength, n), record);
    if (record.status == 'D') {
      ++survey.deletedMarriages;
      continue;
    }
    if (record.status == 'd') ++survey.smallDMarriages;
    surveySlots(marriageSlots(record), nameCount, survey);
  }
  return survey;
}

// The name fields of records 2 on.
std::vector<const std::uint8_t*> nameFieldsOf(const Bytes& file) {
  // The pointers lead into `file` and copy nothing, so the image must outlive the list. Index k =
  // 1 is the second record, the first one after the header.
  std::vector<const std::uint8_t*> fields;
  int count = static_cast<int>(file.size()) / kNameRecordLength - 1;
  for (int k = 1; k <= count; ++k)
    fields.push_back(recordAt(file, kNameRecordLength, k) + kNameRecordNameOffset);
  return fields;
}

// ---------------------------------------------------------------- sizes and headers

struct SizeCase {
  int names;
  int individuals;
  int marriages;
};

// "3 names, 0 individuals, 9 marriages" in test output.
void PrintTo(const SizeCase& c, std::ostream* out) {
  *out << c.names << " names, " << c.individuals << " individuals, " << c.marriages << " marriages";
}

class SampleDbSizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(SampleDbSizeTest, WritesHeaderPlusCountRecordsAndTheCountsParseBack) {
  const SizeCase& size = GetParam();
  ScratchFolder scratch;
  const std::string& dir = scratch.path;
  makeSampleDatabase(sized(size.names, size.individuals, size.marriages), dir);

  struct FileCase {
    const char* file;
    int recordLength;
    int count;
  };
  // Ties each file to its own record length and count, so a mix-up between the three counts shows
  // in cases such as 3, 0, 9.
  const FileCase files[] = {{fileNames::names, kNameRecordLength, size.names},
                            {fileNames::individuals, kIndividualRecordLength, size.individuals},
                            {fileNames::marriages, kMarriageRecordLength, size.marriages}};
  for (const FileCase& file : files) {
    SCOPED_TRACE(file.file);
    Bytes bytes = readFileBytes(dir + file.file);
    // An empty database still has its header: a count of 0 gives exactly one record length. A
    // wrong size stops the test before the header is parsed.
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(file.recordLength) * (1u + file.count));
    EXPECT_EQ(headerCountOf(bytes.data(), file.file), file.count);
  }
}

// Covers empty files, counts of zero beside others that are not, and 32767, the largest count the
// options accept. The lambda builds names such as Names3Individuals0Marriages9, since test names
// may hold no blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(Sizes, SampleDbSizeTest,
                         testing::Values(SizeCase{0, 0, 0}, SizeCase{1, 1, 1}, SizeCase{3, 0, 9},
                                         SizeCase{0, 12, 0}, SizeCase{2000, 3000, 1000},
                                         SizeCase{32767, 32767, 32767}),
                         [](const testing::TestParamInfo<SizeCase>& info) {
                           return "Names" + std::to_string(info.param.names) + "Individuals" +
                                  std::to_string(info.param.individuals) + "Marriages" +
                                  std::to_string(info.param.marriages);
                         });

TEST(SampleDbHeaders, CountIsWrittenRightAlignedOrLeftAlignedAndTheRestIsText) {
  bool rightAligned = false;
  bool leftAligned = false;
  // One seed need not show both alignments, so the two flags gather what is seen over twenty seeds
  // and three files.
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    SampleFiles files = buildSampleDatabase(sized(123, 45, 6, seed));
    const Bytes* images[] = {&files.names, &files.individuals, &files.marriages};
    const int lengths[] = {kNameRecordLength, kIndividualRecordLength, kMarriageRecordLength};
    const char* counts[] = {"123", "45", "6"};
    for (int f = 0; f < 3; ++f) {
      // The count field is ten bytes long and starts at the header's second byte. For 123 it must
      // be seven blanks and the digits, or the digits and seven blanks.
      std::string field(reinterpret_cast<const char*>(images[f]->data()) + 1, 10);
      std::string digits = counts[f];
      std::string right = std::string(10 - digits.size(), ' ') + digits;
      std::string left = digits + std::string(10 - digits.size(), ' ');
      EXPECT_TRUE(field == right || field == left) << "seed " << seed << ": [" << field << "]";
      rightAligned = rightAligned || field == right;
      leftAligned = leftAligned || field == left;
      // Bytes 12 to the record length hold text, no NUL.
      for (int i = 11; i < lengths[f]; ++i)
        EXPECT_NE((*images[f])[static_cast<std::size_t>(i)], 0) << "seed " << seed << " byte " << i;
    }
  }
  EXPECT_TRUE(rightAligned);
  EXPECT_TRUE(leftAligned);
}

TEST(SampleDbFiles, ReplacesLargerFilesAndWritesWhatItBuilds) {
  ScratchFolder scratch;
  const std::string& dir = scratch.path;
  makeSampleDatabase(sized(5000, 5000, 5000), dir);
  SampleOptions small = sized(10, 4, 2, 9);
  // Writes much smaller files over the first ones. Bytes left over from the larger files would
  // make the comparisons below fail on length.
  makeSampleDatabase(small, dir);
  SampleFiles built = buildSampleDatabase(small);
  EXPECT_EQ(readFileBytes(dir + fileNames::names), built.names);
  EXPECT_EQ(readFileBytes(dir + fileNames::individuals), built.individuals);
  EXPECT_EQ(readFileBytes(dir + fileNames::marriages), built.marriages);
}

// The library call does not create the directory; the command does, as its first test below shows.
TEST(SampleDbFiles, MissingDirectoryEndsTheRun) {
  ScratchFolder scratch;
  std::string dir = scratch.path + "missing/";
  EXPECT_THROW(makeSampleDatabase(sized(3, 3, 3), dir), RunFailure);
}

TEST(SampleDbOptions, OutOfRangeOptionsEndTheRun) {
  struct BadCase {
    const char* what;
    SampleOptions options;
  };
  std::vector<BadCase> cases;
  cases.push_back({"names -1", sized(-1, 0, 0)});
  cases.push_back({"names 32768", sized(32768, 0, 0)});
  cases.push_back({"individuals 32768", sized(0, 32768, 0)});
  cases.push_back({"marriages -5", sized(0, 0, -5)});
  // Starts again from valid counts for each percentage, so that the percentage is the one value
  // that can be refused.
  SampleOptions percent = sized(10, 10, 10);
  percent.deletedPercent = 101;
  cases.push_back({"deletedPercent 101", percent});
  percent = sized(10, 10, 10);
  percent.outOfRangePercent = -1;
  cases.push_back({"outOfRangePercent -1", percent});
  for (const BadCase& c : cases) EXPECT_THROW(buildSampleDatabase(c.options), RunFailure) << c.what;
}

// ---------------------------------------------------------------- reproducibility

TEST(SampleDbSeed, SameSeedGivesTheSameBytesAndAnotherSeedOthers) {
  SampleFiles first = buildSampleDatabase(sized(500, 700, 300, 42));
  SampleFiles again = buildSampleDatabase(sized(500, 700, 300, 42));
  // Differs in the seed alone, and each of the three files must change with it.
  SampleFiles other = buildSampleDatabase(sized(500, 700, 300, 43));
  EXPECT_EQ(first.names, again.names);
  EXPECT_EQ(first.individuals, again.individuals);
  EXPECT_EQ(first.marriages, again.marriages);
  EXPECT_NE(first.names, other.names);
  EXPECT_NE(first.individuals, other.individuals);
  EXPECT_NE(first.marriages, other.marriages);
}

TEST(SampleDbSeed, SameSeedGivesTheSameFilesOnDisk) {
  ScratchFolder first;
  ScratchFolder second;
  const std::string& one = first.path;
  const std::string& two = second.path;
  makeSampleDatabase(sized(300, 400, 200, 7), one);
  makeSampleDatabase(sized(300, 400, 200, 7), two);
  for (const char* file : {fileNames::names, fileNames::individuals, fileNames::marriages})
    EXPECT_EQ(readFileBytes(one + file), readFileBytes(two + file)) << file;
}

// The names must come out the same whatever the other two counts are, so no random draw whose
// number depends on those counts may come ahead of the drawing of names.
TEST(SampleDbSeed, NamesDoNotDependOnTheOtherCounts) {
  SampleFiles few = buildSampleDatabase(sized(800, 10, 10, 5));
  SampleFiles many = buildSampleDatabase(sized(800, 9000, 4000, 5));
  EXPECT_EQ(few.names, many.names);
}

// ---------------------------------------------------------------- references

TEST(SampleDbReferences, LargestDatabaseHasAFewVeryPopularNamesAndManyRareOnes) {
  SampleFiles files = buildSampleDatabase(sized(32767, 32767, 32767));
  SlotSurvey survey = surveyOf(files, 32767);
  int most = 0;
  int rare = 0;
  int popular = 0;
  // Names that are never referenced have no entry here, so they do not count as rare.
  for (const auto& [number, count] : survey.liveCounts) {
    most = std::max(most, count);
    if (count <= 5) ++rare;
    if (count >= 1000) ++popular;
  }
  EXPECT_GE(most, 1000);
  EXPECT_GE(popular, 1);
  EXPECT_LE(popular, 100) << "only a few names are used thousands of times";
  // Multiplying instead of dividing keeps the test exact: of 1001 referenced names, at least 501
  // must be rare.
  EXPECT_GT(2 * rare, static_cast<int>(survey.liveCounts.size()))
      << "most referenced names have few references";
  EXPECT_GT(3 * survey.emptySlots, survey.liveSlots) << "many slots are 0";
  // Only negative numbers are expected as out of range here: with 32767 names, a 16-bit slot
  // cannot hold a number above the count.
  EXPECT_GT(survey.negative, 0);
}

TEST(SampleDbReferences, DefaultDatabaseHoldsEveryKindOfOddity) {
  SampleOptions options;
  SampleFiles files = buildSampleDatabase(options);
  SlotSurvey survey = surveyOf(files, options.names);
  EXPECT_GT(survey.negative, 0);
  EXPECT_GT(survey.aboveCount, 0);
  EXPECT_GT(survey.emptySlots, 0);
  EXPECT_GT(survey.deletedIndividuals, 0);
  EXPECT_GT(survey.deletedMarriages, 0);
  EXPECT_GT(survey.smallDIndividuals, 0);
  EXPECT_GT(survey.smallDMarriages, 0);
  EXPECT_GT(survey.recordsWithRepeat, 0);
  // Deleted records are the small share they are meant to be.
  EXPECT_LT(survey.deletedIndividuals, options.individuals / 10);
  // Most names are referenced from somewhere.
  EXPECT_GT(2 * static_cast<int>(survey.liveCounts.size()), options.names);
}

TEST(SampleDbReferences, ShapingOptionsChangeTheShares) {
  SampleOptions clean = sized(1000, 2000, 500);
  clean.deletedPercent = 0;
  clean.smallDeletedPercent = 0;
  clean.outOfRangePercent = 0;
  SlotSurvey tidy = surveyOf(buildSampleDatabase(clean), clean.names);
  // Tallies are never below zero, so a sum of 0 proves that each part is 0.
  EXPECT_EQ(tidy.deletedIndividuals + tidy.deletedMarriages, 0);
  EXPECT_EQ(tidy.smallDIndividuals + tidy.smallDMarriages, 0);
  EXPECT_EQ(tidy.negative + tidy.aboveCount, 0);

  // Copied from `clean`, so the share of 'd' records stays at 0 and just the two percentages below
  // differ.
  SampleOptions messy = clean;
  messy.deletedPercent = 50;
  messy.outOfRangePercent = 50;
  SlotSurvey wild = surveyOf(buildSampleDatabase(messy), messy.names);
  // Half of 2000 individuals would be about 1000; the limit of 666 leaves room for chance.
  EXPECT_GT(wild.deletedIndividuals, messy.individuals / 3);
  EXPECT_GT(wild.negative + wild.aboveCount, wild.liveSlots / 10);
}

TEST(SampleDbReferences, NoNamesLeavesNoValidReference) {
  SampleFiles files = buildSampleDatabase(sized(0, 200, 100));
  // With a name count of 0, every positive slot value falls under aboveCount, so out-of-range
  // references must still be made when there are no names to refer to.
  SlotSurvey survey = surveyOf(files, 0);
  EXPECT_TRUE(survey.liveCounts.empty());
  EXPECT_GT(survey.negative + survey.aboveCount, 0);
}

TEST(SampleDbRecords, NonReferenceFieldsVaryAndHoldNegativeValues) {
  SampleOptions options;
  SampleFiles files = buildSampleDatabase(options);
  bool negativeTail = false;
  bool negativeLast = false;
  std::set<std::string> tags;
  std::set<std::string> tailTexts;
  for (int n = 1; n <= options.individuals; ++n) {
    IndividualRecord record;
    decodeIndividual(recordAt(files.individuals, kIndividualRecordLength, n), record);
    // The flags are joined with "or" over all records: one negative word anywhere is enough.
    for (std::int16_t word : record.tailWords) negativeTail = negativeTail || word < 0;
    negativeLast = negativeLast || record.lastWord < 0;
    // The length is given because these are raw bytes with no terminator to rely on.
    tags.insert(std::string(reinterpret_cast<const char*>(record.groups[0].tag), 4));
    tailTexts.insert(std::string(reinterpret_cast<const char*>(record.tailText), 10));
  }
  bool negativeMarriageWord = false;
  bool leadIsPerson = false;
  for (int n = 1; n <= options.marriages; ++n) {
    MarriageRecord record;
    decodeMarriage(recordAt(files.marriages, kMarriageRecordLength, n), record);
    for (std::int16_t word : record.tailWords)
      negativeMarriageWord = negativeMarriageWord || word < 0;
    // Looks for a first lead word that could be the number of an individual in this database; one
    // such marriage is enough.
    leadIsPerson =
        leadIsPerson || (record.leadWords[0] >= 1 && record.leadWords[0] <= options.individuals);
  }
  EXPECT_TRUE(negativeTail);
  EXPECT_TRUE(negativeLast);
  EXPECT_TRUE(negativeMarriageWord);
  EXPECT_TRUE(leadIsPerson);
  // A set keeps different values only, so constant filler would leave a size of 1.
  EXPECT_GT(tags.size(), 20u);
  EXPECT_GT(tailTexts.size(), 100u);
}

// ---------------------------------------------------------------- names

TEST(SampleDbNames, HoldsTheCaseVariantsAndSpecialForms) {
  SampleFiles files = buildSampleDatabase(SampleOptions{});
  std::set<std::string> names;
  // The set drops duplicates, so a count of 1 below means that the form occurs, not that it occurs
  // once. The match is exact: "Smith   " with its blanks is a different entry from "Smith".
  for (const std::uint8_t* field : nameFieldsOf(files.names)) names.insert(nameOfField(field));
  for (const char* form : {"SMITH", "smith", "Smith", "Smyth", "Smithe", "Johnson", "Jonson",
                           "McDONALD", "macdonald", "O'NEIL", "de la cruz", "SMITH'S FERRY", "iii",
                           "usa", "smith-jones", "[UNKNOWN]", "Smith   ", ""})
    EXPECT_EQ(names.count(form), 1u) << "[" << form << "]";
}

TEST(SampleDbNames, FieldsShowEveryLengthAndPadding) {
  SampleFiles files = buildSampleDatabase(SampleOptions{});
  int fullLength = 0;
  int highBytes = 0;
  int empty = 0;
  int trailingBlank = 0;
  int nulFilled = 0;
  int nulThenBlanks = 0;
  int nulThenGarbage = 0;
  for (const std::uint8_t* field : nameFieldsOf(files.names)) {
    std::string name = nameOfField(field);
    // A name that fills the field leaves no room for a terminating NUL.
    if (name.size() == kNameFieldLength) ++fullLength;
    if (name.empty()) ++empty;
    if (!name.empty() && name.back() == ' ') ++trailingBlank;
    if (std::any_of(name.begin(), name.end(), [](char c) { return (c & 0x80) != 0; })) ++highBytes;
    if (name.size() + 1 >= kNameFieldLength) continue;  // no room behind the NUL
    const std::uint8_t* rest = field + name.size() + 1;
    const std::uint8_t* end = field + kNameFieldLength;
    // At least one byte is left to look at here. Without the skip above, all_of would be true for
    // an empty range and count the field as filled with NULs.
    if (std::all_of(rest, end, [](std::uint8_t b) { return b == 0; }))
      ++nulFilled;
    else if (std::all_of(rest, end, [](std::uint8_t b) { return b == ' '; }))
      ++nulThenBlanks;
    else
      ++nulThenGarbage;
  }
  EXPECT_GT(fullLength, 5);
  EXPECT_GT(highBytes, 5);
  EXPECT_GT(empty, 2);
  EXPECT_GT(trailingBlank, 5);
  EXPECT_GT(nulFilled, 100);
  EXPECT_GT(nulThenBlanks, 100);
  EXPECT_GT(nulThenGarbage, 100);
}

TEST(SampleDbNames, CapitalisationBringsSpellingsTogether) {
  SampleFiles files = buildSampleDatabase(SampleOptions{});
  std::set<std::string> raw;
  std::map<std::string, std::set<std::string>> spellings;
  for (const std::uint8_t* field : nameFieldsOf(files.names)) {
    std::string name = nameOfField(field);
    raw.insert(name);
    // capitalizeName changes its argument in place, so it gets a copy and `name` keeps the
    // spelling as stored.
    std::string standard = name;
    capitalizeName(standard, CapitalsMode::all);
    spellings[standard].insert(name);
  }
  // Requires fewer than 80 standard texts for every 100 different stored spellings. It has to come
  // before the lookups below, because operator[] adds an entry for a missing key.
  EXPECT_LT(spellings.size() * 10, raw.size() * 8) << "case variants fold into one text";
  EXPECT_GE(spellings["Smith"].size(), 3u);
  EXPECT_GE(spellings["McDonald"].size(), 2u);
}

TEST(SampleDbNames, OldLinksAreNamesOrZero) {
  SampleOptions options;
  SampleFiles files = buildSampleDatabase(options);
  int zero = 0;
  int inRange = 0;
  for (int k = 1; k <= options.names; ++k) {
    const std::uint8_t* record = recordAt(files.names, kNameRecordLength, k);
    for (int offset : {kNameRecordLeftLinkOffset, kNameRecordRightLinkOffset}) {
      std::int16_t link = decodeInt16(record + offset);
      if (link == 0) ++zero;
      if (link >= 1 && link <= options.names) ++inRange;
    }
  }
  // Each name has two links. A link that is negative or above the name count falls in neither
  // tally and makes the sum too small.
  EXPECT_EQ(zero + inRange, 2 * options.names);
  EXPECT_GT(zero, 0);
  EXPECT_GT(inRange, 0);
}

// ---------------------------------------------------------------- the command

TEST(SampleDbCommand, WritesTheDatabaseOfItsOptionsIntoANewDirectory) {
  ScratchFolder scratch;
  // Neither of the two folder levels exists yet. The path ends in a slash because file names are
  // appended to it directly.
  std::string dir = scratch.path + "made/here/";
  std::string error;
  // Mixes both ways of giving a value, "--names 25" and "--individuals=7", with the directory
  // last.
  int status = runChild(MENDER_SAMPLEDB_EXE,
                        {"--names", "25", "--individuals=7", "--marriages", "3", "--seed", "99",
                         "--deleted-percent", "20", dir},
                        &error);
  ASSERT_EQ(status, 0) << error;
  SampleOptions options = sized(25, 7, 3, 99);
  options.deletedPercent = 20;
  SampleFiles built = buildSampleDatabase(options);
  EXPECT_EQ(readFileBytes(dir + fileNames::names), built.names);
  EXPECT_EQ(readFileBytes(dir + fileNames::individuals), built.individuals);
  EXPECT_EQ(readFileBytes(dir + fileNames::marriages), built.marriages);
}

TEST(SampleDbCommand, DefaultsMatchTheDefaultOptions) {
  ScratchFolder scratch;
  const std::string& dir = scratch.path;
  // Gives the directory alone, one that already exists, so each option takes its default.
  ASSERT_EQ(runChild(MENDER_SAMPLEDB_EXE, {dir}), 0);
  EXPECT_EQ(readFileBytes(dir + fileNames::individuals),
            buildSampleDatabase(SampleOptions{}).individuals);
}

TEST(SampleDbCommand, HelpSucceedsAndWritesNothing) {
  ScratchFolder scratch;
  const std::string& dir = scratch.path;
  // A directory is given too, so help must win over making the database.
  EXPECT_EQ(runChild(MENDER_SAMPLEDB_EXE, {"--help", dir}), 0);
  EXPECT_FALSE(pathExists(dir + fileNames::names));
}

TEST(SampleDbCommand, UsageErrorsExitWithTwoAndWriteNothing) {
  ScratchFolder scratch;
  const std::string& dir = scratch.path;
  // Covers a missing directory, values out of range or not numeric, an option that finds the
  // directory where its number belongs, an unknown option and two directories. 4294967296 is 2 to
  // the 32nd, one more than a 32-bit seed can hold.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--names", "32768", dir},
      {"--names", "-1", dir},
      {"--names", "12x", dir},
      {"--marriages", dir},
      {"--seed", "4294967296", dir},
      {"--deleted-percent", "101", dir},
      {"--colour", "3", dir},
      {dir, dir},
  };
  for (const auto& args : cases) {
    std::string error;
    std::string shown;
    // Joins the arguments into one text, so a failure shows which command line caused it.
    for (const std::string& arg : args) shown += arg + " ";
    EXPECT_EQ(runChild(MENDER_SAMPLEDB_EXE, args, &error), 2) << shown;
    EXPECT_NE(error.find("Usage"), std::string::npos) << shown;
  }
  // One check after the loop is enough, since every case that names a directory names this one.
  EXPECT_FALSE(pathExists(dir + fileNames::names));
}

}  // namespace
