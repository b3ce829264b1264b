// The --check mode of both programs: a database that a whole run with
// decisions has just written checks sound, at every size; each planted fault
// is named, with exit status 1; what is only worth knowing leaves it sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "datafiles/codec.h"
#include "datafiles/data_files.h"
#include "datafiles/name_record.h"
#include "tests/test_support.h"
#include "tools/sampledb.h"

namespace {

// The report's lines that start with `prefix`.
std::vector<std::string> linesStarting(const std::string& report, const std::string& prefix) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // A line counts only once its newline is found: of "a\nb" just "a" is looked at, and text after
  // the last newline is dropped. The condition sets `end` before the body or the step reads it.
  for (std::size_t end; (end = report.find('\n', start)) != std::string::npos; start = end + 1)
    if (report.compare(start, prefix.size(), prefix) == 0)
      lines.push_back(report.substr(start, end - start));
  return lines;
}

class CheckAfterRuns : public testing::TestWithParam<const ProgramConstants*> {};

TEST_P(CheckAfterRuns, AWholeRunWithDecisionsLeavesASoundDatabase) {
  // Deletions, a merge into a neighbour and a new text that sorts elsewhere.
  const std::string keys =
      "F1 Down Down Ctrl+F10 Down Down Enter \"Smith\" Enter End Enter \"Aaron\" Enter "
      "PageDown Ctrl+F10 Esc";
  struct Case {
    int names, individuals, marriages;
    std::uint32_t seed;
  } cases[] = {
      // Without names every filled slot of the generator lies out of range.
      {0, 0, 0, 1},
      {1, 30, 10, 2},
      {2, 40, 10, 3},
      {7, 100, 30, 4},
      {1001, 3000, 1000, 5},
      {2000, 3000, 1000, 1},  // the demo's database
      {32767, 32767, 32767, 5},
  };
  for (const Case& c : cases) {
    int names = c.names;
    std::string dir = scratchDir();
    SampleOptions options;
    options.names = c.names;
    options.individuals = c.individuals;
    options.marriages = c.marriages;
    options.seed = c.seed;
    options.outOfRangePercent = 0;  // a run keeps such references as they are
    options.searchTree = true;
    makeSampleDatabase(options, dir);
    std::string before, after;
    EXPECT_EQ(runChild(programExe(*GetParam()), {"--check", dir}, nullptr, &before), 0) << before;
    ASSERT_EQ(runInProcess(*GetParam(), dir, keys), 0) << names << " names";
    EXPECT_EQ(runChild(programExe(*GetParam()), {"--check", dir}, nullptr, &after), 0)
        << names << " names:\n"
        << after;
    EXPECT_EQ(linesStarting(after, "sound:").size(), 1u) << after;
    EXPECT_EQ(linesStarting(after, "NAME2.DAT: " + std::to_string(names) + " name").size(), 1u)
        << after;
  }
}

// References beyond the name count are carried through a run unchanged: the
// tree the run writes checks sound, and --check still names those references,
// before the run and after it alike.
TEST_P(CheckAfterRuns, ReferencesBeyondTheNameCountStayAndAreTheOneProblemLeft) {
  std::string dir = scratchDir();
  SampleOptions options;
  options.names = 300;
  options.individuals = 400;
  options.marriages = 150;
  options.seed = 6;
  options.outOfRangePercent = 5;
  makeSampleDatabase(options, dir);
  const Bytes people = readFileBytes(dir + "INDIV2.DAT");
  std::string before, after;
  EXPECT_EQ(runChild(programExe(*GetParam()), {"--check", dir}, nullptr, &before), 1);
  const std::vector<std::string> outside = linesStarting(before, "problem: ");
  ASSERT_FALSE(outside.empty()) << before;
  ASSERT_EQ(runInProcess(*GetParam(), dir, "F1 Esc"), 0);
  EXPECT_EQ(readFileBytes(dir + "INDIV2.DAT"), people) << "no decision: INDIV2.DAT untouched";
  EXPECT_EQ(runChild(programExe(*GetParam()), {"--check", dir}, nullptr, &after), 1);
  std::vector<std::string> problems = linesStarting(after, "problem: ");
  for (const std::string& problem : problems) {
    EXPECT_EQ(problem.find("NAME2.DAT"), std::string::npos) << "the tree is sound: " << after;
    EXPECT_NE(problem.find("live reference"), std::string::npos) << after;
  }
  // The same references as before: every problem line of the run's result
  // stood in the report before it (the tree's own problems, if any, gone).
  for (const std::string& problem : problems)
    EXPECT_NE(std::find(outside.begin(), outside.end(), problem), outside.end()) << problem;
  EXPECT_FALSE(problems.empty()) << after;
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, CheckAfterRuns, testing::Values(&kMemProgram, &kDiskProgram),
                         programParamName);

// A sound fixture: names 1 to 4 "Jones", "Adams", "Smith", "Brown" in a tree
// with Jones at the root (Adams left, Smith right, Brown right of Adams); one
// individual refers to every name, a deleted one to number 99, a marriage to
// Smith.
struct Fixture {
  std::vector<std::string> names = {"Jones", "Adams", "Smith", "Brown"};
  // Entry k holds the left and right links of name k + 1, with 0 for no child. Walked in order
  // from name 1 they give 2, 4, 1, 3: Adams, Brown, Jones, Smith.
  std::vector<std::pair<std::int16_t, std::int16_t>> links = {{2, 3}, {0, 4}, {0, 0}, {0, 0}};
  std::vector<IndividualRecord> people;
  std::vector<MarriageRecord> marriages;
  Fixture() {
    people.assign(2, blankIndividual());
    // References 1 to 4 in one live individual mean that the unplanted fixture has no unreferenced
    // name; clearing slot 1 leaves name 2 without any.
    for (int k = 0; k < 4; ++k) people[0].nameRefs[k] = static_cast<std::int16_t>(k + 1);
    people[1].status = 'D';
    // Number 99 lies outside 0 to 4, yet must not be reported, because only live records count.
    people[1].nameRefs[0] = 99;
    marriages.assign(1, blankMarriage());
    marriages[0].shortGroup.ref = 3;
  }
  // `dir` must end in a slash, since file names are appended to it directly. `links` needs an
  // entry for each name, as both are read with the same index.
  void write(const std::string& dir) const {
    Bytes file = headerBytes(static_cast<int>(names.size()), kNameRecordLength);
    for (std::size_t k = 0; k < names.size(); ++k) {
      std::uint8_t record[kNameRecordLength];
      encodeNameRecord(links[k].first, names[k], links[k].second, NamePadding::nulFill, record);
      file.insert(file.end(), record, record + kNameRecordLength);
    }
    writeFileBytes(dir + "NAME2.DAT", file);
    writeIndividuals(dir, people);
    writeMarriages(dir, marriages);
  }
};

void cutFile(const std::string& path, std::size_t bytes) {
  Bytes file = readFileBytes(path);
  ASSERT_LE(bytes, file.size()) << path;
  file.erase(file.end() - static_cast<std::ptrdiff_t>(bytes), file.end());
  writeFileBytes(path, file);
}

// The header count stays as it was, so the added bytes lie beyond it. With 21-byte name records 42
// bytes make two whole records, and 20 bytes only a partial one.
void growFile(const std::string& path, std::size_t bytes) {
  Bytes file = readFileBytes(path);
  file.resize(file.size() + bytes, 'x');
  writeFileBytes(path, file);
}

TEST(CheckMode, NamesEachPlantedFault) {
  // The cases with status 1 raise exactly one problem each. Swapping Adams and Brown, for
  // instance, makes the walk 2, 4, 1, 3 read Brown, Adams, Jones, Smith, so order breaks once, at
  // name 4. The sound tree is 3 deep along Jones, Adams, Brown, and two levels could hold only 3
  // of the 4 names.
  struct Case {
    const char* what;
    void (*plant)(Fixture&);            // on the fixture before it is written
    void (*after)(const std::string&);  // on the written files
    int status;
    // A text here also demands that there is exactly one problem line, while an empty one demands
    // the "sound" line.
    std::string problem;  // a text the one problem line holds; "" for none
    std::string note;     // a text a note holds; "" for none looked for
  } cases[] = {
      {"the sound fixture", nullptr, nullptr, 0, "",
       "the tree is 3 names deep; the best possible for 4 names is 3"},
      {"a broken link", [](Fixture& f) { f.links[3].first = 5; }, nullptr, 1,
       "NAME2.DAT: 1 name has a link outside 0 to 4: name 4", ""},
      {"a negative link", [](Fixture& f) { f.links[2].second = -2; }, nullptr, 1,
       "link outside 0 to 4: name 3", ""},
      {"a cycle", [](Fixture& f) { f.links[3].first = 1; }, nullptr, 1,
       "reaches 1 name a second time (a cycle or a shared branch): name 1", ""},
      {"a shared branch", [](Fixture& f) { f.links[2].first = 4; }, nullptr, 1,
       "a second time (a cycle or a shared branch): name 4", ""},
      {"an unreachable name", [](Fixture& f) { f.links[1].second = 0; }, nullptr, 1,
       "1 name is never reached from the root name 1: name 4", ""},
      {"names out of order", [](Fixture& f) { std::swap(f.names[1], f.names[3]); }, nullptr, 1,
       "in-order walk of the tree leaves name order at 1 name: name 4", ""},
      {"a short name file", nullptr, [](const std::string& dir) { cutFile(dir + "NAME2.DAT", 1); },
       1,
       "NAME2.DAT is shorter than its header count promises: 3 whole records after the header, "
       "the count says 4",
       ""},
      {"a short individual file", nullptr,
       [](const std::string& dir) { cutFile(dir + "INDIV2.DAT", 92); }, 1,
       "INDIV2.DAT is shorter than its header count promises: 1 whole record", ""},
      {"a header cut short", nullptr,
       [](const std::string& dir) { writeFileBytes(dir + "MARR2.DAT", Bytes(20, ' ')); }, 1,
       "MARR2.DAT: Input past end of file", ""},
      {"an out-of-range reference", [](Fixture& f) { f.people[0].groups[2].refs[1] = 5; }, nullptr,
       1, "1 live reference outside 0 to 4 in 1 individual: individual 1", ""},
      {"a negative reference in a marriage", [](Fixture& f) { f.marriages[0].group.refs[0] = -1; },
       nullptr, 1, "1 live reference outside 0 to 4 in 1 marriage: marriage 1", ""},
      {"whole name records beyond the count", nullptr,
       [](const std::string& dir) { growFile(dir + "NAME2.DAT", 42); }, 1,
       "NAME2.DAT holds 2 whole records beyond its count of 4, which a run would not keep", ""},
      {"a count out of range", nullptr,
       [](const std::string& dir) {
         Bytes file = readFileBytes(dir + "NAME2.DAT");
         // Ten characters replace the count field, without the literal's closing NUL. 40000 is
         // above 32767, the largest value a signed 16-bit name number can hold.
         std::memcpy(&file[1], "     40000", 10);
         writeFileBytes(dir + "NAME2.DAT", file);
       },
       1, "NAME2.DAT: Record count out of range in NAME2.DAT", ""},
      {"no marriage file", nullptr,
       [](const std::string& dir) { std::remove((dir + "MARR2.DAT").c_str()); }, 1,
       "MARR2.DAT: File not found", ""},
      {"individuals beyond their count", nullptr,
       [](const std::string& dir) { growFile(dir + "INDIV2.DAT", 92 * 3 + 5); }, 0, "",
       "INDIV2.DAT holds 3 whole records beyond its count of 2, which no run reads"},
      {"a partial name record at the end", nullptr,
       [](const std::string& dir) { growFile(dir + "NAME2.DAT", 20); }, 0, "",
       "NAME2.DAT ends in 20 bytes short of a whole record"},
      {"an unreferenced name", [](Fixture& f) { f.people[0].nameRefs[1] = 0; }, nullptr, 0, "",
       "1 name no live record refers to: name 2"},
      {"names equal but for case",
       [](Fixture& f) {
         f.names[3] = "ADAMS";  // right of Adams: in order, as equal names may be
       },
       nullptr, 0, "", "1 group of names equal but for letter case, 2 names in all"},
  };
  for (const Case& c : cases) {
    std::string dir = scratchDir();
    Fixture fixture;
    if (c.plant) c.plant(fixture);
    fixture.write(dir);
    if (c.after) c.after(dir);
    for (const char* exe : {MENDER_MEM_EXE, MENDER_DISK_EXE}) {
      std::string report;
      EXPECT_EQ(runChild(exe, {"--check", dir}, nullptr, &report), c.status) << c.what << "\n"
                                                                             << report;
      std::vector<std::string> problems = linesStarting(report, "problem: ");
      if (c.problem.empty()) {
        EXPECT_TRUE(problems.empty()) << c.what << "\n" << report;
        EXPECT_EQ(linesStarting(report, "sound: no problem found").size(), 1u) << c.what;
      } else {
        // This must stop the test on failure, because problems[0] is read next.
        ASSERT_EQ(problems.size(), 1u) << c.what << "\n" << report;
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << c.what << "\n" << report;
        EXPECT_EQ(linesStarting(report, "1 problem found").size(), 1u) << c.what;
      }
      if (!c.note.empty()) {
        bool found = false;
        for (const std::string& note : linesStarting(report, "note: "))
          found = found || note.find(c.note) != std::string::npos;
        EXPECT_TRUE(found) << c.what << "\n" << report;
      }
    }
  }
}

// The names a run would recapitalise, under each mode: a note, never a
// problem.
TEST(CheckMode, NotesTheNamesARunWouldRecapitalise) {
  std::string dir = scratchDir();
  Fixture fixture;
  fixture.names = {"Jones", "ADAMS", "Macon", "Brown"};  // in order, as the links need
  fixture.write(dir);
  struct Case {
    std::vector<std::string> options;
    std::string note;  // "" for no such note
  } cases[] = {
      {{}, "1 name a run would recapitalise (--capitals=uniform): name 2"},
      {{"--capitals=uniform"}, "1 name a run would recapitalise (--capitals=uniform): name 2"},
      {{"--capitals=all"}, "2 names a run would recapitalise (--capitals=all): name 2, 3"},
      {{"--capitals=none"}, ""},
  };
  for (const Case& c : cases) {
    for (const char* exe : {MENDER_MEM_EXE, MENDER_DISK_EXE}) {
      std::vector<std::string> args = {"--check", dir};
      args.insert(args.end(), c.options.begin(), c.options.end());
      std::string report;
      EXPECT_EQ(runChild(exe, args, nullptr, &report), 0) << report;
      std::vector<std::string> notes;
      for (const std::string& note : linesStarting(report, "note: "))
        if (note.find("recapitalise") != std::string::npos) notes.push_back(note);
      if (c.note.empty()) {
        EXPECT_TRUE(notes.empty()) << report;
      } else {
        ASSERT_EQ(notes.size(), 1u) << report;
        EXPECT_NE(notes[0].find(c.note), std::string::npos) << report;
      }
    }
  }
}

TEST(CheckMode, ADirectoryThatIsNotThereIsAProblemAndAMissingArgumentAUsageError) {
  std::string report;
  // A folder that cannot be found is a result of the check, status 1 with a line in the report,
  // whereas a missing argument gives status 2 and its message on stderr.
  EXPECT_EQ(runChild(MENDER_MEM_EXE, {"--check", scratchDir() + "none/"}, nullptr, &report), 1);
  EXPECT_NE(report.find("problem: Path not found: "), std::string::npos) << report;
  EXPECT_NE(report.find("none"), std::string::npos) << "the folder is named: " << report;
  std::string err;
  EXPECT_EQ(runChild(MENDER_DISK_EXE, {"--check"}, &err), 2);
  EXPECT_NE(err.find("--check needs a directory"), std::string::npos) << err;
}

}  // namespace
