// Both programs against the run model (review_run_model.h) on generated
// databases and reviews, under each capitalisation mode: names in every mix
// of capitals (some equal but for letter case, some 17 characters long, some
// with trailing blanks or bytes above 127), references in live and deleted
// records, and key sequences of highlight moves, deletions, F2, F9 and texts
// typed into the change box (the text of another name in other capitals,
// the highlighted name's own text, new texts, 17 characters, nothing). The
// files a run leaves must equal the model's byte for byte, and the screen
// before every key of the review the model's cell for cell.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "datafiles/data_files.h"
#include "platform/codepage437.h"
#include "tests/driver/review_run_model.h"
#include "tests/test_support.h"

namespace {

using runmodel::KeyKind;
using runmodel::ReviewKey;
using runmodel::Screen;

// The screens of a screen log taken at each key (not the one at the end),
// as code page 437 characters and attributes.
std::vector<Screen> loggedScreens(const std::string& path) {
  std::vector<Screen> screens;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("@key ", 0) != 0) continue;
    Screen screen;
    for (int row = 0; row < 25 && std::getline(in, line); ++row) {
      std::string chars;
      for (std::size_t pos = 0; pos < line.size();)
        chars += static_cast<char>(codeOfGlyph(static_cast<char32_t>(decodeUtf8(line, pos))));
      screen.chars[row] = chars;
    }
    for (int row = 0; row < 25 && std::getline(in, line); ++row) {
      std::string attributes;
      for (std::size_t c = 0; c + 1 < line.size(); c += 2)
        attributes += static_cast<char>(std::stoi(line.substr(c, 2), nullptr, 16));
      screen.attributes[row] = attributes;
    }
    screens.push_back(screen);
  }
  return screens;
}

// Where two screens differ first, or "" when they do not.
std::string firstDifference(const Screen& expected, const Screen& seen) {
  for (int r = 0; r < 25; ++r) {
    for (std::size_t c = 0; c < 80; ++c) {
      const bool charOk = c < seen.chars[r].size() && seen.chars[r][c] == expected.chars[r][c];
      const bool attrOk =
          c < seen.attributes[r].size() && seen.attributes[r][c] == expected.attributes[r][c];
      if (!charOk || !attrOk)
        return "row " + std::to_string(r + 1) + ", column " + std::to_string(c + 1) +
               ": expected\n" + expected.chars[r] + "\nseen\n" + seen.chars[r];
    }
  }
  return "";
}

// A generated database and review.
struct Generated {
  runmodel::Database db;
  std::vector<ReviewKey> keys;
};

// A spelling of `name` in other capitals: all capitals, all small letters,
// or each letter flipped at random.
std::string respelled(const std::string& name, std::mt19937& random) {
  std::string text = name;
  const unsigned how = random() % 4;
  for (char& c : text) {
    const bool small = c >= 'a' && c <= 'z', capital = c >= 'A' && c <= 'Z';
    if (!small && !capital) continue;
    if (how == 0 || (how == 2 && random() % 2)) c = static_cast<char>(small ? c - 32 : c);
    if (how == 1 || (how == 3 && random() % 2)) c = static_cast<char>(capital ? c + 32 : c);
  }
  return text;
}

Generated generate(std::uint32_t seed) {
  std::mt19937 random(seed);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const std::vector<std::string> bases = {"Smith",
                                          "Macon",
                                          "DeKalb",
                                          "LeRoy",
                                          "McDonald",
                                          "Mack",
                                          "O'Brien",
                                          "von Zielinski",
                                          "Fond du Lac",
                                          "Jones",
                                          "Santa Rosa-Petal",
                                          "Washington DC",
                                          "de la Cruz",
                                          "Iv",
                                          "Jo",
                                          "Baker",
                                          "Santa Rosa-Petalu"};
  Generated g;
  const int n = 6 + pick(55);
  for (int k = 0; k < n; ++k) {
    std::string name;
    const int kind = pick(10);
    if (kind < 7) {
      name =
          respelled(bases[static_cast<std::size_t>(pick(static_cast<int>(bases.size())))], random);
    } else if (kind < 9) {
      for (int i = 1 + pick(12); i > 0; --i) name += "abcXYZ -'.\x81\x9A"[pick(12)];
    } else {
      name = "Name" + std::to_string(pick(100));
    }
    if (pick(6) == 0 && name.size() < 15) name += "  ";  // trailing blanks
    g.db.names.push_back(name.substr(0, 17));
  }
  // At most nine references a name, so that every count has one digit.
  std::vector<int> refs(static_cast<std::size_t>(n) + 1, 0);
  auto reference = [&]() -> std::int16_t {
    const int r = pick(20);
    if (r == 0) return static_cast<std::int16_t>(n + 1 + pick(3));  // out of range
    if (r == 1) return -1;
    const int v = 1 + pick(n);
    if (refs[static_cast<std::size_t>(v)] >= 4) return 0;
    return static_cast<std::int16_t>(v);
  };
  for (int i = pick(8); i >= 0; --i) {
    IndividualRecord person = blankIndividual();
    person.status = pick(6) == 0 ? 'D' : ' ';
    for (std::int16_t* slot : individualSlots(person)) {
      if (pick(3) != 0) continue;
      *slot = reference();
      if (person.status != 'D' && *slot >= 1 && *slot <= n) ++refs[static_cast<std::size_t>(*slot)];
    }
    g.db.people.push_back(person);
  }
  for (int m = pick(5); m >= 0; --m) {
    MarriageRecord marriage = blankMarriage();
    marriage.status = pick(6) == 0 ? 'D' : ' ';
    for (std::int16_t* slot : marriageSlots(marriage)) {
      if (pick(2) != 0) continue;
      *slot = reference();
      if (marriage.status != 'D' && *slot >= 1 && *slot <= n)
        ++refs[static_cast<std::size_t>(*slot)];
    }
    g.db.marriages.push_back(marriage);
  }
  // The review: moves, decisions and typed texts.
  for (int k = 10 + pick(40); k > 0; --k) {
    const int r = pick(20);
    if (r < 7) {
      g.keys.push_back({pick(4) == 0 ? KeyKind::up : KeyKind::down, ""});
    } else if (r < 8) {
      g.keys.push_back({pick(2) ? KeyKind::home : KeyKind::end, ""});
    } else if (r < 10) {
      g.keys.push_back({KeyKind::f2, ""});
    } else if (r < 11) {
      g.keys.push_back({KeyKind::f9, ""});
    } else if (r < 12) {
      g.keys.push_back({KeyKind::ctrlF10, ""});
    } else {
      // A text typed: another stored name respelled, a base name, a new text,
      // a 17-character one, or nothing.
      std::string typed;
      const int t = pick(6);
      if (t < 2) {
        typed = g.db.names[static_cast<std::size_t>(pick(n))];
        while (!typed.empty() && typed.back() == ' ') typed.pop_back();
        if (typed.find_first_of("\x81\x9A") != std::string::npos) typed = "Smyth";
        typed = respelled(typed, random);
      } else if (t < 3) {
        typed = respelled(bases[static_cast<std::size_t>(pick(static_cast<int>(bases.size())))],
                          random);
      } else if (t < 4) {
        typed = "New" + std::to_string(pick(50));
      } else if (t < 5) {
        typed = respelled("Santa Rosa-Petalu", random);
      }
      g.keys.push_back({KeyKind::enter, typed});
    }
  }
  return g;
}

// The key script of a review: F1, the keys, Esc.
std::string scriptOf(const std::vector<ReviewKey>& keys) {
  std::string script = "F1";
  for (const ReviewKey& key : keys) {
    switch (key.kind) {
      case KeyKind::down:
        script += " Down";
        break;
      case KeyKind::up:
        script += " Up";
        break;
      case KeyKind::home:
        script += " Home";
        break;
      case KeyKind::end:
        script += " End";
        break;
      case KeyKind::ctrlF10:
        script += " Ctrl+F10";
        break;
      case KeyKind::f2:
        script += " F2";
        break;
      case KeyKind::f9:
        script += " F9";
        break;
      case KeyKind::enter:
        script += " Enter";
        if (!key.typed.empty()) script += " \"" + key.typed + "\"";
        script += " Enter";
        break;
    }
  }
  return script + " Esc\n";
}

class GeneratedReview : public testing::TestWithParam<const ProgramConstants*> {};

TEST_P(GeneratedReview, TheProgramDoesWhatTheModelDoes) {
  const ProgramConstants& program = *GetParam();
  const bool workFile = &program == &kDiskProgram;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    const Generated g = generate(seed);
    for (CapitalsMode mode : {CapitalsMode::uniform, CapitalsMode::all, CapitalsMode::none}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", --capitals=" + capitalsModeText(mode));
      std::string dir = scratchDir();
      writeNameFile(dir, g.db.names);
      writeIndividuals(dir, g.db.people);
      writeMarriages(dir, g.db.marriages);
      runmodel::Database db = g.db;
      const Bytes names = readFileBytes(dir + fileNames::names);
      db.nameHeader.assign(names.begin(), names.begin() + 21);
      const Bytes people = readFileBytes(dir + fileNames::individuals);
      db.individualHeader.assign(people.begin(), people.begin() + kIndividualRecordLength);
      const Bytes marriages = readFileBytes(dir + fileNames::marriages);
      db.marriageHeader.assign(marriages.begin(), marriages.begin() + kMarriageRecordLength);
      const runmodel::Outcome expected = runmodel::runReview(db, mode, workFile, g.keys);

      const std::string log = scratchDir() + "screen.log";
      ASSERT_EQ(runInProcessWithLog(
                    program, dir, scriptOf(g.keys),
                    {"--quiet", std::string("--capitals=") + capitalsModeText(mode)}, log),
                0);
      EXPECT_EQ(readFileBytes(dir + fileNames::names), expected.names);
      EXPECT_EQ(readFileBytes(dir + fileNames::individuals), expected.people);
      EXPECT_EQ(readFileBytes(dir + fileNames::marriages), expected.marriages);
      // The first screen is the warning screen, at F1.
      std::vector<Screen> screens = loggedScreens(log);
      ASSERT_EQ(screens.size(), expected.screens.size() + 1) << scriptOf(g.keys);
      for (std::size_t k = 0; k < expected.screens.size(); ++k) {
        const std::string difference = firstDifference(expected.screens[k], screens[k + 1]);
        ASSERT_EQ(difference, "") << "before review key " << k + 1 << " of " << scriptOf(g.keys);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, GeneratedReview,
                         testing::Values(&kMemProgram, &kDiskProgram), programParamName);

}  // namespace
