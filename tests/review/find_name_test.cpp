// The F3 prompt takes a whole name of 17 characters, and a 17-character text
// finds the name it spells, not the name of its first 16 characters.
#include "review/find_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/speaker.h"
#include "tests/review/review_tables.h"
#include "textui/keys.h"

namespace {

using namespace review_test;

TEST(FindName, ThePromptTakes17CharactersAndBeepsAtThe18th) {
  resetConsole();
  resetSpeaker();
  std::vector<KeyCode> keys = typedKeys("Santa Rosa-Petaluma");
  keys.push_back(keys::enter);
  useKeyScript(keys);
  EXPECT_EQ(readFindText(), "Santa Rosa-Petalu");
  EXPECT_EQ(toneCount(), 2) << "the 18th and the 19th character";
  EXPECT_FALSE(takeFinalKey()) << "keys left over";
}

class FindNameTest : public ::testing::TestWithParam<const ProgramConstants*> {};

TEST_P(FindNameTest, A17CharacterTextFindsItsName) {
  ReviewTables tables(*GetParam(), {{"Santa Rosa", 3, 4},
                                    {"Santa Rosa-Petal", 1, 2},
                                    {"Santa Rosa-Petalu", 2, 9},
                                    {"Sebastopol", 4, 1}});
  EXPECT_EQ(findPosition(tables.table, "santa rosa-petalu"), 3);
  EXPECT_EQ(findPosition(tables.table, "santa rosa-petal"), 2);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, FindNameTest, ::testing::Values(&kMemProgram, &kDiskProgram),
                         programParamName);

}  // namespace
