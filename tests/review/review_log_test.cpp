// The review as the screen log shows it in a whole run: the page with its
// highlight, the change box, and the line editor's cursor place and shape at
// each key, for both programs.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/codepage437.h"
#include "review/screen_layout.h"
#include "tests/test_support.h"

namespace {

struct Snapshot {
  std::string header;
  std::vector<std::u32string> rows;  // 25 rows of glyphs
  std::vector<std::string> attributes;
};

std::vector<Snapshot> readLog(const std::string& path) {
  std::ifstream in(path);
  std::vector<Snapshot> snapshots;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("@", 0) == 0) {
      snapshots.push_back({line, {}, {}});
      continue;
    }
    Snapshot& s = snapshots.back();
    if (s.rows.size() < 25) {
      std::u32string row;
      for (std::size_t pos = 0; pos < line.size();)
        row += static_cast<char32_t>(decodeUtf8(line, pos));
      s.rows.push_back(row);
    } else {
      s.attributes.push_back(line);
    }
  }
  return snapshots;
}

std::string text(const Snapshot& s, int row, int column, int length) {
  std::string out;
  for (int c = column; c < column + length; ++c) appendUtf8(out, s.rows[row - 1][c - 1]);
  return out;
}

int attribute(const Snapshot& s, int row, int column) {
  return std::stoi(s.attributes[row - 1].substr((column - 1) * 2, 2), nullptr, 16);
}

// Checks that row 25 of a snapshot is the key bar: its text, the six key
// names yellow on blue (1E), every other cell light grey on blue (17).
void expectKeyBar(const Snapshot& s, const std::string& where) {
  const std::string bar =
      " F2 Merge same  F3 Find  F4 Sounds alike  F9 Undo  Esc Save & end  Ctrl+C Quit  ";
  EXPECT_EQ(text(s, 25, 1, 80), bar) << where;
  std::string colours;
  for (int column = 1; column <= 80; ++column)
    colours += attribute(s, 25, column) == 0x1E ? 'K' : '.';
  EXPECT_EQ(colours,
            ".KK.............KK.......KK...............KK.......KKK.............KKKKKK.......")
      << where;
  for (int column = 1; column <= 80; ++column) {
    const int a = attribute(s, 25, column);
    EXPECT_TRUE(a == 0x1E || a == 0x17) << where << ": column " << column;
  }
}

// A whole run of `program` with `keys` on five names (Brown, Jones, Jones,
// Smith, Smyth once sorted) and `people`; the snapshots of its screen log.
std::vector<Snapshot> loggedRun(const ProgramConstants& program,
                                const std::vector<IndividualRecord>& people,
                                const std::string& keys) {
  std::string dir = scratchDir();
  writeNameFile(dir, std::vector<std::string>{"Smith", "Jones", "SMYTH", "jones", "Brown"});
  writeIndividuals(dir, people);
  writeMarriages(dir, std::vector<MarriageRecord>{});
  std::string log = scratchDir() + "screen.log";
  EXPECT_EQ(runInProcess(program, dir, keys, log), 0);
  return readLog(log);
}

class ReviewLog : public testing::TestWithParam<const ProgramConstants*> {};

TEST_P(ReviewLog, PageHighlightChangeBoxAndEditorCursor) {
  const ProgramConstants& program = *GetParam();
  std::vector<IndividualRecord> people(1, blankIndividual());
  people[0].nameRefs[0] = 2;
  people[0].nameRefs[1] = 2;
  std::vector<Snapshot> s =
      loggedRun(program, people, "F1 Down Enter \"x\" Insert \"y\" Enter Esc");
  ASSERT_EQ(s.size(), 9u);

  // @key 3 (Enter): the page, Brown first, the highlight moved to Jones(2).
  const Snapshot& page = s[2];
  EXPECT_EQ(text(page, 1, 1, 8), "Brown 0 ");
  EXPECT_EQ(text(page, 2, 1, 8), "Jones 2 ");
  EXPECT_EQ(attribute(page, 1, 1), 0x17) << "plain 7 on 1";
  EXPECT_EQ(attribute(page, 2, 1), 0x4E) << "highlight 14 on 4";
  EXPECT_EQ(attribute(page, 2, 7), 0x4E) << "the count in the entry's colours";
  EXPECT_EQ(text(page, 23, 10, 14), "<Esc> to quit,");
  expectKeyBar(page, "the page");

  // @key 4 ("x"): the change box, the editor waiting with an underline cursor.
  const Snapshot& box = s[3];
  EXPECT_EQ(
      text(box, 10, 25, 31), "┌" + [] {
        std::string line;
        for (int i = 0; i < 29; ++i) line += "─";
        return line;
      }() + "┐");
  EXPECT_EQ(text(box, 11, 27, 15), "Old Name: Jones");
  EXPECT_EQ(text(box, 12, 27, 12), "Number:    2");
  EXPECT_EQ(attribute(box, 10, 25), 0x0E) << "frame 14 on 0";
  EXPECT_EQ(attribute(box, 11, 27), 0x17);
  expectKeyBar(box, "under the change box");
  int column = screenLayoutOf(program).changeEntryColumn;
  EXPECT_EQ(text(box, 14, 27, 10), std::string(screenLayoutOf(program).changeEntryLabel).empty()
                                       ? std::string(10, ' ')
                                       : std::string("New Name: "));
  EXPECT_NE(box.header.find("cursor=14," + std::to_string(column) + " shown shape=6-7"),
            std::string::npos)
      << box.header;

  // @key 5 (Insert): "x" typed, the cursor after it.
  EXPECT_NE(s[4].header.find("cursor=14," + std::to_string(column + 1) + " shown shape=6-7"),
            std::string::npos)
      << s[4].header;
  EXPECT_EQ(text(s[4], 14, column, 1), "x");
  // @key 6 ("y"): overwrite mode shows a block.
  EXPECT_NE(s[5].header.find("shape=1-7"), std::string::npos) << s[5].header;

  // @key 8 (Esc): "xy" sorts after every name, so it took Jones's place.
  const Snapshot& after = s[7];
  EXPECT_EQ(text(after, 2, 1, 5), "xy 2 ");
  EXPECT_EQ(attribute(after, 2, 1), 0x4E) << "the highlight restored";
  expectKeyBar(after, "the page after the change box");
  EXPECT_EQ(s[8].header.rfind("@end", 0), 0u);
}

TEST_P(ReviewLog, FindPromptOnRowTwentyFive) {
  const ProgramConstants& program = *GetParam();
  std::vector<Snapshot> s = loggedRun(program, std::vector<IndividualRecord>(1, blankIndividual()),
                                      "F1 Down F3 \"s\" \"m\" Enter Esc");
  ASSERT_EQ(s.size(), 8u);

  // @key 4 ("s"): the prompt, the editor waiting behind it.
  const Snapshot& prompt = s[3];
  EXPECT_EQ(text(prompt, 25, 1, 80), "Find: " + std::string(74, ' '));
  for (int column = 1; column <= 80; ++column)
    EXPECT_EQ(attribute(prompt, 25, column), 0x17) << column;
  EXPECT_NE(prompt.header.find("cursor=25,7 shown shape=6-7"), std::string::npos) << prompt.header;
  EXPECT_EQ(text(prompt, 2, 1, 8), "Jones 0 ") << "the page stays under the prompt";
  EXPECT_EQ(attribute(prompt, 2, 1), 0x4E);
  // @key 6 (Enter): the typed text.
  EXPECT_EQ(text(s[5], 25, 1, 9), "Find: sm ");

  // @key 7 (Esc): the key bar on row 25 again, the page drawn from Smith.
  const Snapshot& found = s[6];
  expectKeyBar(found, "the page after F3");
  EXPECT_EQ(text(found, 1, 1, 8), "Smith 0 ");
  EXPECT_EQ(text(found, 2, 1, 8), "Smyth 0 ");
  EXPECT_EQ(text(found, 3, 1, 8), std::string(8, ' '));
  EXPECT_EQ(attribute(found, 1, 1), 0x4E);
  EXPECT_EQ(attribute(found, 2, 1), 0x17);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ReviewLog, testing::Values(&kMemProgram, &kDiskProgram),
                         programParamName);

}  // namespace
