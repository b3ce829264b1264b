// Whole runs of both programs against the independent review model
// (tests/review/review_model.h): on generated databases full of spellings
// that sound alike, equal but for case, or have no code, random sessions of
// F4, deletions, takings back, paging and highlight moves must show at every
// key the screen the model shows, cell for cell with the key bar of row 25,
// and beep where the model beeps; and the files they leave must equal, byte
// for byte, those of a run that makes the model's decisions without F4, by
// moving to each name from the first page.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "datafiles/data_files.h"
#include "driver/phases.h"
#include "names/name_table.h"
#include "platform/codepage437.h"
#include "tests/review/review_model.h"
#include "tests/test_support.h"

namespace {

using review_model::ModelReview;
using review_model::ModelScreen;

// Spellings in families of one code, some equal but for case once
// capitalised, a few with no letter at all.
const std::vector<std::string> kSpellings = {
    "Smith",     "SMITH",  "Smyth", "Schmidt", "Smithe", "Miller",   "Muller",  "Mueller",
    "M\x81ller", "MILLER", "Aaron", "Aaronn",  "Aron",   "Arin",     "Abigail", "Abgail",
    "Lee",       "Lea",    "Leigh", "Thomson", "Tomson", "Van Dyke", "Vandyke", "O'Neil",
    "Oneal",     "1881",   "--",    "Pfister", "Fister", "Zed",      "zed",     "Ashcroft",
};

// A database of `names` names drawn from kSpellings and made-up lone ones,
// with individuals and marriages referring to them at random.
void writeDatabase(const std::string& dir, int names, std::mt19937& random) {
  std::vector<std::string> texts;
  for (int k = 0; k < names; ++k) {
    if (random() % 3 == 0) {
      std::string made = "Q";
      for (int i = 0; i < 2 + static_cast<int>(random() % 6); ++i)
        made += static_cast<char>('a' + random() % 26);
      texts.push_back(made);
    } else {
      texts.push_back(kSpellings[random() % kSpellings.size()]);
    }
  }
  writeNameFile(dir, texts);
  std::vector<IndividualRecord> people(static_cast<std::size_t>(names) * 2, blankIndividual());
  for (IndividualRecord& person : people)
    for (std::int16_t& ref : person.nameRefs)
      ref = random() % 3 == 0 ? 0 : static_cast<std::int16_t>(1 + random() % names);
  writeIndividuals(dir, people);
  std::vector<MarriageRecord> marriages(static_cast<std::size_t>(names) / 2, blankMarriage());
  writeMarriages(dir, marriages);
}

// The review's names and counts as a run shows them first, gathered reading
// only.
ModelReview modelOf(const ProgramConstants& program, const std::string& dir) {
  NameTable table;
  DataFileSet files;
  std::int16_t individualCount = 0, marriageCount = 0;
  const DataFolder folder = settleDataDirectory(dir, dir, FolderUse::look);
  gatherNames(program, folder, TableUse::readOnly, CapitalsMode::uniform, files, table,
              individualCount, marriageCount);
  ModelReview model;
  model.names.push_back("");
  model.counts.push_back(0);
  for (int p = 1; p <= table.size; ++p) {
    NameEntry entry = fetchEntry(table, static_cast<std::int16_t>(p));
    model.names.push_back(entry.name);
    model.counts.push_back(entry.count);
  }
  closeNameTable(table);
  closeDataFiles(files);
  return model;
}

struct NamedKey {
  const char* name;
  KeyCode code;
};

std::vector<NamedKey> randomKeys(std::mt19937& random, int count) {
  const NamedKey kKeys[] = {
      {"F4", keys::f4},
      {"F4", keys::f4},
      {"F4", keys::f4},
      {"Down", keys::down},
      {"Down", keys::down},
      {"Up", keys::up},
      {"Right", keys::right},
      {"Left", keys::left},
      {"Home", keys::home},
      {"End", keys::end},
      {"PageUp", keys::pageUp},
      {"PageDown", keys::pageDown},
      {"Ctrl+F10", keys::ctrlF10},
      {"F9", keys::f9},
  };
  std::vector<NamedKey> keys;
  for (int k = 0; k < count; ++k)
    keys.push_back(kKeys[random() % (sizeof kKeys / sizeof kKeys[0])]);
  return keys;
}

struct Snapshot {
  std::string header;
  std::vector<std::string> rows;        // 25 rows of UTF-8 glyphs
  std::vector<std::string> attributes;  // 25 rows of 160 hexadecimal digits
};

std::vector<Snapshot> readLog(const std::string& path) {
  std::ifstream in(path);
  std::vector<Snapshot> snapshots;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("@", 0) == 0) {
      snapshots.push_back({line, {}, {}});
    } else if (snapshots.back().rows.size() < 25) {
      snapshots.back().rows.push_back(line);
    } else {
      snapshots.back().attributes.push_back(line);
    }
  }
  return snapshots;
}

int tonesOf(const Snapshot& s) {
  return std::stoi(s.header.substr(s.header.find("tones=") + 6));
}

// The first difference between a logged screen and the model's, or "".
std::string screenDifference(const Snapshot& logged, const ModelScreen& model) {
  static const char* kHex = "0123456789ABCDEF";
  for (int r = 0; r < 25; ++r) {
    std::string glyphs, attributes;
    for (int c = 0; c < 80; ++c) {
      appendUtf8(glyphs, glyphOf(model.character[r][c]));
      attributes += kHex[model.attribute[r][c] >> 4];
      attributes += kHex[model.attribute[r][c] & 15];
    }
    if (logged.rows[static_cast<std::size_t>(r)] != glyphs)
      return "row " + std::to_string(r + 1) + ":\n" + logged.rows[static_cast<std::size_t>(r)] +
             "\n" + glyphs;
    if (logged.attributes[static_cast<std::size_t>(r)] != attributes)
      return "colours of row " + std::to_string(r + 1) + ":\n" +
             logged.attributes[static_cast<std::size_t>(r)] + "\n" + attributes;
  }
  return "";
}

// Keys that move the highlight to `position` from anywhere: the first page,
// then Page Down and Down.
std::string keysTo(int position) {
  std::string keys = " Home";
  for (int k = 0; k < (position - 1) / 80; ++k) keys += " PageDown";
  for (int k = 0; k < (position - 1) % 80; ++k) keys += " Down";
  return keys;
}

class SoundsAlikeRun : public testing::TestWithParam<const ProgramConstants*> {};

TEST_P(SoundsAlikeRun, EveryScreenIsTheModelsAndTheFilesThoseOfTheSameDecisions) {
  const ProgramConstants& program = *GetParam();
  struct Session {
    int names;
    std::uint32_t seed;
  } sessions[] = {{1, 1}, {12, 2}, {45, 3}, {80, 4}, {81, 5}, {170, 6}, {333, 7}};
  int found = 0, beeps = 0, decisions = 0;
  for (const Session& session : sessions) {
    SCOPED_TRACE("names " + std::to_string(session.names));
    std::mt19937 random(session.seed);
    const std::string withF4 = scratchDir(), byHand = scratchDir();
    writeDatabase(withF4, session.names, random);
    for (const char* file : {fileNames::names, fileNames::individuals, fileNames::marriages})
      writeFileBytes(byHand + file, readFileBytes(withF4 + file));
    ModelReview model = modelOf(program, withF4);
    ASSERT_EQ(model.size(), session.names);
    for (std::int32_t count : model.counts) ASSERT_LT(count, 1000) << "an entry too wide";

    const std::vector<NamedKey> keys = randomKeys(random, 200);
    std::string script = "F1";
    for (const NamedKey& key : keys) script += std::string(" ") + key.name;
    script += " Esc";
    const std::string log = scratchDir() + "screen.log";
    ASSERT_EQ(runInProcess(program, withF4, script, log), 0);
    const std::vector<Snapshot> snapshots = readLog(log);
    // F1, the review's keys, Esc, and the end.
    ASSERT_EQ(snapshots.size(), keys.size() + 3);
    const int tonesBefore = tonesOf(snapshots[1]);
    for (std::size_t k = 0; k <= keys.size(); ++k) {
      const Snapshot& shown = snapshots[k + 1];
      const std::string difference = screenDifference(shown, review_model::modelScreen(model));
      ASSERT_EQ(difference, "") << "at review key " << k + 1 << " ("
                                << (k > 0 ? keys[k - 1].name : "none") << " before it)";
      ASSERT_EQ(tonesOf(shown) - tonesBefore, model.tones) << "at review key " << k + 1;
      if (k < keys.size()) review_model::modelPress(model, keys[k].code);
    }
    found += model.found;
    beeps += model.tones;
    decisions += static_cast<int>(model.actions.size());

    // The same decisions without F4.
    std::string replay = "F1";
    for (int action : model.actions) replay += action > 0 ? keysTo(action) + " Ctrl+F10" : " F9";
    replay += " Esc";
    ASSERT_EQ(runInProcess(program, byHand, replay), 0);
    for (const char* file : {fileNames::names, fileNames::individuals, fileNames::marriages})
      EXPECT_EQ(readFileBytes(withF4 + file), readFileBytes(byHand + file)) << file;
    EXPECT_EQ(directoryListing(withF4), directoryListing(byHand));
  }
  // The sessions did what they are for.
  EXPECT_GT(found, 100);
  EXPECT_GT(beeps, 10);
  EXPECT_GT(decisions, 30);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, SoundsAlikeRun, testing::Values(&kMemProgram, &kDiskProgram),
                         programParamName);

}  // namespace
