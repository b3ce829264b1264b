// Tests of the header record: the count read from bytes 2-11, its range, and
// readHeaderCount over missing and short files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "datafiles/data_files.h"
#include "platform/files.h"
#include "platform/run_end.h"
#include "tests/support/file_faults.h"
#include "tests/test_support.h"

namespace {

// A 21-byte header whose bytes 2-11 hold `countText` (exactly 10 bytes).
Bytes headerWith(const std::string& countText) {
  // Bytes are counted from 1 in the names and comments here, so bytes 2-11 are header[1] to
  // header[10]. The copy takes ten bytes whatever the length of the text, so a shorter one would
  // be read past its end.
  Bytes header(kHeaderBytes, 'x');
  header[0] = '\x01';
  std::memcpy(&header[1], countText.data(), 10);
  return header;
}

// The text of the RunFailure that headerCountOf throws, or "" when it returns a count; an empty
// result therefore means the header was accepted.
std::string failureText(const Bytes& header, const char* fileName) {
  try {
    headerCountOf(header.data(), fileName);
  } catch (const RunFailure& failure) {
    return failure.text;
  }
  return "";
}

TEST(HeaderCountTest, ReadsTheNumberInBytes2To11) {
  struct Case {
    const char* text;  // bytes 2-11
    std::int16_t count;
  };
  // Leading blanks are skipped and digits taken up to the first other character. When no digit
  // comes first the count is 0, not a failure, even for bytes above 127.
  const Case cases[] = {
      {"        12", 12},     // right-aligned
      {"12        ", 12},     // left-aligned
      {"    12    ", 12},     //
      {"0000000012", 12},     // leading zeros
      {"12x4567890", 12},     // ends at the first character that is not a digit
      {"1 2       ", 1},      // a blank ends it too
      {"     32767", 32767},  // the largest count
      {"         0", 0},      //
      {"          ", 0},      // no number
      {"abc       ", 0},      //
      {"  x12     ", 0},      //
      {"\x7f\x80\xff       ", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(headerCountOf(headerWith(c.text).data(), "NAME2.DAT"), c.count)
        << "\"" << c.text << "\"";
}

TEST(HeaderCountTest, BytesOutsideTheCountFieldAreIgnored) {
  // Reading byte 1 as well would give 9, since the blank after it ends the number; reading on into
  // byte 12 would give 123.
  Bytes header = headerWith("        12");
  header[0] = '9';   // byte 1
  header[11] = '3';  // byte 12 would continue the number if it were read
  EXPECT_EQ(headerCountOf(header.data(), "INDIV2.DAT"), 12);
}

TEST(HeaderCountTest, ACountOutsideSixteenBitsEndsTheRunNamingTheFile) {
  // 32768 is one above the largest count and 9999999999 does not fit 32 bits either. Negative
  // numbers are refused too, including -32768, which a signed 16-bit value could hold.
  const char* cases[] = {"     32768", "     99999", "9999999999", "        -1", "    -32768"};
  for (const char* text : cases) {
    std::string failure = failureText(headerWith(text), "MARR2.DAT");
    EXPECT_NE(failure, "") << text;
    EXPECT_NE(failure.find("MARR2.DAT"), std::string::npos) << text << ": " << failure;
  }
}

// How many descriptors this process has open.
class ReadHeaderTest : public testing::Test {
 protected:
  void SetUp() override {
    setFileFault(0);
    dir = scratchDir();
    folder = settleDataDirectory(dir, dir, FolderUse::look);
  }
  // As failureText, but through the file: the count is dropped, and "" means the header was read
  // without a failure.
  std::string readFailure(const char* fileName) {
    try {
      readHeaderCount(folder, fileName);
    } catch (const RunFailure& failure) {
      return failure.text;
    }
    return "";
  }
  std::string dir;
  DataFolder folder;
};

TEST_F(ReadHeaderTest, ReturnsTheCountAndAll21BytesAndLeavesTheFileAlone) {
  Bytes image = headerBytes(345, 92);
  // The bytes after the header make the file longer than what is read, and must neither disturb
  // the count nor be changed.
  image.insert(image.end(), 92, 0xEE);
  writeFileBytes(dir + "INDIV2.DAT", image);
  HeaderRecord header = readHeaderCount(folder, "INDIV2.DAT");
  EXPECT_EQ(header.count, 345);
  // The header is handed back byte for byte, not only the number parsed from it.
  EXPECT_EQ(Bytes(header.bytes, header.bytes + kHeaderBytes),
            Bytes(image.begin(), image.begin() + kHeaderBytes));
  EXPECT_EQ(readFileBytes(dir + "INDIV2.DAT"), image);
}

TEST_F(ReadHeaderTest, AFileOfExactly21BytesIsEnough) {
  writeFileBytes(dir + "NAME2.DAT", headerBytes(0, 21));
  EXPECT_EQ(readHeaderCount(folder, "NAME2.DAT").count, 0);
}

TEST_F(ReadHeaderTest, AMissingFileIsNotFoundAndNotCreated) {
  EXPECT_EQ(readFailure("MARR2.DAT"), "File not found");
  // Looking for a file must not leave an empty one behind, which a later run would take for a
  // short file.
  EXPECT_FALSE(pathExists(dir + "MARR2.DAT"));
}

TEST_F(ReadHeaderTest, AShortFileEndsTheRunWithInputPastEndOfFile) {
  // Twenty bytes already hold the whole count field, yet the file is refused: all 21 bytes must be
  // there before the count is used.
  for (int length : {0, 1, 20}) {
    Bytes image = headerBytes(5, 21);
    image.resize(static_cast<std::size_t>(length));
    writeFileBytes(dir + "MARR2.DAT", image);
    EXPECT_EQ(readFailure("MARR2.DAT"), "Input past end of file") << length << " bytes";
    EXPECT_EQ(readFileBytes(dir + "MARR2.DAT"), image);
  }
}

TEST_F(ReadHeaderTest, AFailedReadLeavesNoFileOpen) {
  writeFileBytes(dir + "MARR2.DAT", Bytes(10, ' '));
  // This header is complete but its count is out of range, so the failure comes only after a
  // successful read, while MARR2.DAT fails during the read and INDIV2.DAT, never written, at
  // opening.
  writeFileBytes(dir + "NAME2.DAT", headerBytes(40000, 21));
  int before = openFileCount();
  // Three rounds over the three ways to fail; a descriptor left open in any of them would raise
  // the number compared below.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(readFailure("MARR2.DAT"), "Input past end of file");
    EXPECT_NE(readFailure("NAME2.DAT"), "");
    EXPECT_EQ(readFailure("INDIV2.DAT"), "File not found");
  }
  EXPECT_EQ(openFileCount(), before);
}

TEST_F(ReadHeaderTest, ACountTooLargeNamesTheFile) {
  writeFileBytes(dir + "NAME2.DAT", headerBytes(40000, 21));
  std::string failure = readFailure("NAME2.DAT");
  // The name given to readHeaderCount has to reach the failure text, so that the user learns which
  // data file is at fault.
  EXPECT_NE(failure.find("NAME2.DAT"), std::string::npos) << failure;
}

}  // namespace
