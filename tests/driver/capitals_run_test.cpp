// Whole runs of both programs under the capitalisation modes: names written
// in mixed case come out of an F1 Esc run as they were stored, and a second
// run leaves every byte as the first wrote it; --capitals=all gives every
// name the full rule and the summary counts what it changed; the ties of
// --merge-duplicates keep the same member in both programs, so that they
// write the same INDIV2.DAT and MARR2.DAT; a mode that is not one of the
// three is a usage error that touches nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "datafiles/data_files.h"
#include "tests/names/capitalize_model.h"
#include "tests/test_support.h"

namespace {

// Names written with care, each holding a capital and a small letter.
const std::vector<std::string> kMixedCaseNames = {
    "Macon",   "DeKalb", "LeRoy",  "von Zielinski",     "Washington DC", "Fond du Lac",
    "O'Brien", "DuBois", "Macomb", "Santa Rosa-Petalu", "LeAnn",         "Mack"};

// The text of name k (from 1) of a name file image, up to its first NUL.
std::string storedText(const Bytes& file, int k) {
  const Bytes record = nameRecordOf(file, k);
  std::string text(record.begin() + 2, record.begin() + 19);
  return text.substr(0, text.find('\0'));
}

void writeReferences(const std::string& dir, int names) {
  std::vector<IndividualRecord> people(3, blankIndividual());
  for (int k = 1; k <= names; ++k)
    *individualSlots(people[static_cast<std::size_t>(k % 3)])[static_cast<std::size_t>(k % 20)] =
        static_cast<std::int16_t>(k);
  writeIndividuals(dir, people);
  std::vector<MarriageRecord> marriages(1, blankMarriage());
  marriages[0].group.refs[0] = 2;
  writeMarriages(dir, marriages);
}

// Runs F1 Esc with `options` and returns the summary.
std::string runF1Esc(const ProgramConstants& program, const std::string& dir,
                     const std::vector<std::string>& options) {
  beginStdoutCapture();
  const int status = runInProcessWithOptions(program, dir, "F1 Esc", options);
  const std::string summary = endStdoutCapture();
  EXPECT_EQ(status, 0);
  return summary;
}

std::string summaryStart(std::size_t names, int recapitalised) {
  return std::to_string(names) + " names: " + std::to_string(recapitalised) +
         (recapitalised == 1 ? " name" : " names") + " recapitalised, 0 deletions";
}

class CapitalsRun : public testing::TestWithParam<const ProgramConstants*> {};

TEST_P(CapitalsRun, MixedCaseNamesComeBackAsStored) {
  const ProgramConstants& program = *GetParam();
  std::string dir = scratchDir();
  writeNameFile(dir, kMixedCaseNames);
  writeReferences(dir, static_cast<int>(kMixedCaseNames.size()));
  const Bytes people = readFileBytes(dir + fileNames::individuals);
  const Bytes marriages = readFileBytes(dir + fileNames::marriages);

  std::string summary = runF1Esc(program, dir, {});
  EXPECT_EQ(summary.rfind(summaryStart(kMixedCaseNames.size(), 0), 0), 0u) << summary;
  const Bytes first = readFileBytes(dir + fileNames::names);
  for (std::size_t k = 0; k < kMixedCaseNames.size(); ++k)
    EXPECT_EQ(storedText(first, static_cast<int>(k + 1)), kMixedCaseNames[k]);

  // The file the first run wrote is this program's own: the second run
  // writes it again byte for byte.
  summary = runF1Esc(program, dir, {"--capitals=uniform"});
  EXPECT_EQ(summary.rfind(summaryStart(kMixedCaseNames.size(), 0), 0), 0u) << summary;
  EXPECT_EQ(readFileBytes(dir + fileNames::names), first);
  EXPECT_EQ(readFileBytes(dir + fileNames::individuals), people);
  EXPECT_EQ(readFileBytes(dir + fileNames::marriages), marriages);

  summary = runF1Esc(program, dir, {"--capitals=none"});
  EXPECT_EQ(readFileBytes(dir + fileNames::names), first);
}

TEST_P(CapitalsRun, EachModeWritesItsTexts) {
  const ProgramConstants& program = *GetParam();
  // Mixed case, one case only, trailing blanks, short names.
  const std::vector<std::string> names = {"Macon", "MACON", "macon  ", "DeKalb", "SMITH  ",
                                          "Smith", "de la", "JO",      "iv",     "Fond du Lac"};
  for (CapitalsMode mode : {CapitalsMode::uniform, CapitalsMode::all, CapitalsMode::none}) {
    SCOPED_TRACE(capitalsModeText(mode));
    std::string dir = scratchDir();
    writeNameFile(dir, names);
    writeReferences(dir, static_cast<int>(names.size()));
    const std::string summary =
        runF1Esc(program, dir, {std::string("--capitals=") + capitalsModeText(mode)});
    const Bytes file = readFileBytes(dir + fileNames::names);
    int changed = 0;
    for (std::size_t k = 0; k < names.size(); ++k) {
      std::string expected = names[k];
      capitalizemodel::capitalizeUnder(expected, mode);
      EXPECT_EQ(storedText(file, static_cast<int>(k + 1)), expected) << names[k];
      if (names[k].compare(0, expected.size(), expected) != 0) ++changed;
    }
    EXPECT_EQ(summary.rfind(summaryStart(names.size(), changed), 0), 0u) << summary;
  }
}

// Groups of names equal but for letter case whose members tie on the most
// references. Names past 255 make mender-disk order equal names by the low
// byte of their numbers (257 before 2), and the Shell sort of mender-mem
// leaves them in an order of its own: kept by table order, the two programs
// would keep different members.
struct TieFixture {
  std::vector<std::string> names;
  std::vector<std::vector<int>> groups;  // NameNumbers, the lowest first
};

// Spellings that stay apart after the loading (SMith, JoNes, Mcdonald) and
// ones it makes equal (SMITH and smith are Smith).
TieFixture tieFixture() {
  TieFixture fixture;
  for (int k = 1; k <= 300; ++k) fixture.names.push_back("Filler" + std::to_string(k));
  const std::vector<std::vector<std::pair<int, const char*>>> groups = {
      {{2, "Smith"}, {257, "SMITH"}, {40, "SMith"}, {290, "smith"}},
      {{7, "JoNes"}, {263, "Jones"}},
      {{12, "McDonald"}, {268, "Mcdonald"}, {100, "MCDONALD"}}};
  for (const auto& group : groups) {
    std::vector<int> numbers;
    for (const auto& [number, name] : group) {
      fixture.names[static_cast<std::size_t>(number - 1)] = name;
      numbers.push_back(number);
    }
    std::sort(numbers.begin(), numbers.end());
    fixture.groups.push_back(numbers);
  }
  return fixture;
}

TEST(CapitalsRunTies, MergeDuplicatesKeepsTheSameMemberInBothPrograms) {
  const TieFixture fixture = tieFixture();
  Bytes people[2], marriages[2];
  const ProgramConstants* programs[2] = {&kMemProgram, &kDiskProgram};
  for (int p = 0; p < 2; ++p) {
    std::string dir = scratchDir();
    writeNameFile(dir, fixture.names);
    // Each member of a group has two references, so that all tie.
    std::vector<IndividualRecord> individuals;
    for (const std::vector<int>& group : fixture.groups) {
      for (int number : group) {
        IndividualRecord person = blankIndividual();
        person.nameRefs[0] = static_cast<std::int16_t>(number);
        person.groups[1].refs[2] = static_cast<std::int16_t>(number);
        individuals.push_back(person);
      }
    }
    writeIndividuals(dir, individuals);
    std::vector<MarriageRecord> weddings(1, blankMarriage());
    writeMarriages(dir, weddings);
    runF1Esc(*programs[p], dir, {"--merge-duplicates"});
    people[p] = readFileBytes(dir + fileNames::individuals);
    marriages[p] = readFileBytes(dir + fileNames::marriages);
    // Every reference now names the lowest number of its group.
    IndividualRecord person;
    std::size_t i = 0;
    for (const std::vector<int>& group : fixture.groups) {
      for (std::size_t m = 0; m < group.size(); ++m, ++i) {
        decodeIndividual(&people[p][kIndividualRecordLength * (i + 1)], person);
        EXPECT_EQ(person.nameRefs[0], group.front()) << programTag(programs[p]) << " " << group[m];
        EXPECT_EQ(person.groups[1].refs[2], group.front());
      }
    }
  }
  EXPECT_EQ(people[0], people[1]);
  EXPECT_EQ(marriages[0], marriages[1]);
}

TEST_P(CapitalsRun, AnUnknownModeIsAUsageErrorThatTouchesNothing) {
  const char* exe = programExe(*GetParam());
  std::string dir = scratchDir();
  writeNameFile(dir, kMixedCaseNames);
  writeReferences(dir, static_cast<int>(kMixedCaseNames.size()));
  const std::string before = directoryState(dir);
  for (const char* word : {"--capitals=proper", "--capitals", "--capitals=ALL"}) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{word, dir}, {"--list", dir, word}, {"--check", dir, word}}) {
      std::string err, out;
      EXPECT_EQ(runChild(exe, args, &err, &out), 2) << word;
      EXPECT_NE(err.find("uniform, all or none"), std::string::npos) << err;
      EXPECT_EQ(out, "");
    }
  }
  EXPECT_EQ(directoryState(dir), before);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, CapitalsRun, testing::Values(&kMemProgram, &kDiskProgram),
                         programParamName);

}  // namespace
