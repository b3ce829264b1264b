// Damaged databases: random bytes, random lengths and random header counts in
// the three files must end every run either completed or with the failure
// report, never with a crash or a hang (the sanitizer build checks memory).
#include <gtest/gtest.h>

#include <random>

#include "tests/test_support.h"

namespace {

Bytes randomFile(std::mt19937& random, int recordLength, int maxRecords) {
  int records = static_cast<int>(random() % static_cast<unsigned>(maxRecords + 1));
  // Sometimes a header that claims more or fewer records than there are, or
  // a file cut in the middle of a record.
  int claimed = random() % 4 == 0 ? static_cast<int>(random() % 40000) : records;
  Bytes file = headerBytes(claimed, recordLength);
  if (random() % 8 == 0)
    for (int i = 1; i < 11; ++i)
      file[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(random());
  for (int i = 0; i < records * recordLength; ++i)
    file.push_back(static_cast<std::uint8_t>(random()));
  if (random() % 6 == 0 && !file.empty()) file.resize(random() % file.size());
  return file;
}

class MalformedFiles : public testing::TestWithParam<const ProgramConstants*> {};

TEST_P(MalformedFiles, EndCleanly) {
  std::mt19937 random(GetParam() == &kMemProgram ? 11 : 12);
  for (int round = 0; round < 150; ++round) {
    std::string dir = scratchDir();
    writeFileBytes(dir + "NAME2.DAT", randomFile(random, 21, 60));
    writeFileBytes(dir + "INDIV2.DAT", randomFile(random, 92, 40));
    writeFileBytes(dir + "MARR2.DAT", randomFile(random, 28, 40));
    // A few decisions on whatever the review shows.
    const char* keys =
        round % 2 ? "F1 Esc" : "F1 Down Ctrl+F10 Down Enter \"Zz\" Enter Esc Esc Esc";
    int status = runInProcess(*GetParam(), dir, keys);
    EXPECT_TRUE(status == 0 || status == 1) << "round " << round << " ended with " << status;
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, MalformedFiles, testing::Values(&kMemProgram, &kDiskProgram),
                         programParamName);

}  // namespace
