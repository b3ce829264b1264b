// Tests of the two key readers.
#include "textui/keys.h"

#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "platform/run_end.h"

namespace {

TEST(KeysTest, PollKeyReturnsEachKeyOnceAndZeroForNoKey) {
  // A 0 in the script stands for a moment without a key, and each poll uses up one entry.
  useKeyScript({0, keys::ctrlF10, 'a', 0, keys::f1});
  EXPECT_EQ(pollKey(), 0);
  EXPECT_EQ(pollKey(), 0x6700);
  EXPECT_EQ(pollKey(), 97);
  EXPECT_EQ(pollKey(), 0);
  EXPECT_EQ(pollKey(), 0x3B00);
}

TEST(KeysTest, WaitKeyPassesOverNoKeyAndNeverReturnsZero) {
  useKeyScript({0, 0, keys::ctrlF10, 0, 'a', 255});
  EXPECT_EQ(waitKey(), 0x6700);
  EXPECT_EQ(waitKey(), 97);
  EXPECT_EQ(waitKey(), 255);
}

// Once the script is empty, waitKey throws instead of waiting forever for a key.
TEST(KeysTest, UsedUpScriptEndsTheRun) {
  useKeyScript({0});
  EXPECT_THROW(waitKey(), RunFailure);
}

}  // namespace
