// Tests of the individual, marriage and name record layouts: every slot at
// its offset and in its visiting order, status bytes, byte-identical round
// trips, the record routines over INDIV2.DAT and MARR2.DAT, and the name
// field's padding and cutting.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>

#include "datafiles/codec.h"
#include "datafiles/data_files.h"
#include "datafiles/individual_record.h"
#include "datafiles/marriage_record.h"
#include "datafiles/name_record.h"
#include "platform/run_end.h"
#include "tests/support/file_faults.h"
#include "tests/support/whole_records.h"
#include "tests/test_support.h"

namespace {

// The test keeps its own list of offsets, so a change to the production table fails the first loop
// below. A slot takes two bytes, and the gaps belong to other fields: slot 4 ends at byte 9, the
// status is byte 10, a four-byte tag takes 11 to 14, and slot 5 starts at 15.
constexpr std::array<int, 24> kIndividualSlots = {0,  2,  4,  6,  8,  15, 17, 19, 21, 27, 29, 31,
                                                  33, 39, 41, 43, 45, 51, 53, 55, 57, 62, 67, 72};
constexpr std::array<int, 5> kMarriageSlots = {10, 12, 14, 16, 21};

// A distinct, negative value for slot i, so that a swapped or shifted slot
// shows up.
std::int16_t slotValue(int i) {
  // Slot 0 gets 0x8101, slot 1 gets 0x8203 and slot 23 gets 0x982F: the low byte is 2i + 1, the
  // high byte 0x81 + i. Over these 24 slots no byte value occurs twice, so a read that is one byte
  // off or has its halves swapped cannot match.
  return static_cast<std::int16_t>(-0x7F00 + i * 0x0102 + 1);
}

// mt19937 yields the same sequence for a seed on every platform, so a failing case can be repeated
// from its seed. The cast keeps the low eight bits of each draw.
Bytes randomBytes(std::size_t length, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(length);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}

// A record file image: header, then `records` in order.
Bytes fileImage(int recordLength, const std::vector<Bytes>& records) {
  // The header is as long as one record, so record n, counted from 1, starts at n * recordLength.
  // Each entry must already have that length, since nothing here pads or cuts it.
  Bytes image = headerBytes(static_cast<int>(records.size()), recordLength);
  for (const Bytes& record : records) image.insert(image.end(), record.begin(), record.end());
  return image;
}

// Decoding and encoding are checked separately against fixed offsets, because a round trip would
// still succeed if both used the same wrong offset.
TEST(RecordLayoutTest, IndividualSlotsLieAtTheirOffsetsInVisitingOrder) {
  for (int i = 0; i < 24; ++i) EXPECT_EQ(kIndividualSlotOffsets[i], kIndividualSlots[i]) << i;
  EXPECT_EQ(kIndividualStatusOffset, 10);

  // Decoding: slot i reads the two bytes at its offset, low byte first.
  Bytes bytes(kIndividualRecordLength, 0);
  for (int i = 0; i < 24; ++i) encodeInt16(slotValue(i), &bytes[kIndividualSlots[i]]);
  IndividualRecord record;
  decodeIndividual(bytes.data(), record);
  auto slots = individualSlots(record);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(*slots[i], slotValue(i)) << "slot " << i;

  // Encoding: setting slot i changes exactly the two bytes at its offset.
  IndividualRecord blank = blankIndividual();
  Bytes before(kIndividualRecordLength);
  encodeIndividual(blank, before.data());
  for (int i = 0; i < 24; ++i) {
    // Every pass starts from a fresh copy, since a slot left set by an earlier pass would count as
    // a touched byte. individualSlots returns pointers into the record it is given, so the
    // assignment through one changes the copy itself.
    IndividualRecord changed = blank;
    *individualSlots(changed)[i] = slotValue(i);
    Bytes after(kIndividualRecordLength);
    encodeIndividual(changed, after.data());
    for (int at = 0; at < kIndividualRecordLength; ++at) {
      if (at == kIndividualSlots[i] || at == kIndividualSlots[i] + 1) continue;
      EXPECT_EQ(after[at], before[at]) << "slot " << i << " touched byte " << at;
    }
    EXPECT_EQ(decodeInt16(&after[kIndividualSlots[i]]), slotValue(i)) << "slot " << i;
  }
}

TEST(RecordLayoutTest, IndividualFieldsOutsideTheSlotsLieAtTheirOffsets) {
  Bytes bytes = randomBytes(kIndividualRecordLength, 7);
  bytes[10] = 'D';
  IndividualRecord record;
  decodeIndividual(bytes.data(), record);
  EXPECT_EQ(record.status, 'D');
  EXPECT_EQ(record.groups[0].tag[0], bytes[11]);
  // A group is a four-byte tag and four two-byte references, 12 bytes in all. Group 1 therefore
  // starts at 11 + 12 = 23, and its last tag byte is 26.
  EXPECT_EQ(record.groups[1].tag[3], bytes[26]);
  EXPECT_EQ(record.groups[3].tag[0], bytes[47]);
  EXPECT_EQ(record.shortGroups[0].tag[0], bytes[59]);
  EXPECT_EQ(record.shortGroups[2].tag[2], bytes[71]);
  EXPECT_EQ(record.tailWords[0], decodeInt16(&bytes[74]));
  EXPECT_EQ(record.tailWords[1], decodeInt16(&bytes[76]));
  EXPECT_EQ(record.tailWords[2], decodeInt16(&bytes[78]));
  // The text is ten raw bytes, 80 to 89. It may hold a zero byte anywhere and need not end with
  // one, so it is compared by length and not as a string.
  EXPECT_EQ(0, std::memcmp(record.tailText, &bytes[80], 10));
  EXPECT_EQ(record.lastWord, decodeInt16(&bytes[90]));
}

TEST(RecordLayoutTest, MarriageSlotsLieAtTheirOffsetsInVisitingOrder) {
  for (int i = 0; i < 5; ++i) EXPECT_EQ(kMarriageSlotOffsets[i], kMarriageSlots[i]) << i;
  EXPECT_EQ(kMarriageStatusOffset, 27);

  Bytes bytes(kMarriageRecordLength, 0);
  for (int i = 0; i < 5; ++i) encodeInt16(slotValue(i), &bytes[kMarriageSlots[i]]);
  bytes[27] = 'D';
  MarriageRecord record;
  decodeMarriage(bytes.data(), record);
  auto slots = marriageSlots(record);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(*slots[i], slotValue(i)) << "slot " << i;
  EXPECT_EQ(record.status, 'D');

  MarriageRecord blank = blankMarriage();
  Bytes before(kMarriageRecordLength);
  encodeMarriage(blank, before.data());
  for (int i = 0; i < 5; ++i) {
    MarriageRecord changed = blank;
    *marriageSlots(changed)[i] = slotValue(i);
    Bytes after(kMarriageRecordLength);
    encodeMarriage(changed, after.data());
    for (int at = 0; at < kMarriageRecordLength; ++at) {
      if (at == kMarriageSlots[i] || at == kMarriageSlots[i] + 1) continue;
      EXPECT_EQ(after[at], before[at]) << "slot " << i << " touched byte " << at;
    }
    EXPECT_EQ(decodeInt16(&after[kMarriageSlots[i]]), slotValue(i)) << "slot " << i;
  }
}

// With the five slots, these fields cover bytes 0 to 27 without a gap: three words, a tag at 6 to
// 9, references at 10 to 17, a tag at 18 to 20, a reference at 21, words at 23 and 25, and the
// status.
TEST(RecordLayoutTest, MarriageWordsOutsideTheSlotsLieAtTheirOffsets) {
  Bytes bytes = randomBytes(kMarriageRecordLength, 11);
  MarriageRecord record;
  decodeMarriage(bytes.data(), record);
  EXPECT_EQ(record.leadWords[0], decodeInt16(&bytes[0]));
  EXPECT_EQ(record.leadWords[1], decodeInt16(&bytes[2]));
  EXPECT_EQ(record.leadWords[2], decodeInt16(&bytes[4]));
  EXPECT_EQ(0, std::memcmp(record.group.tag, &bytes[6], 4));
  EXPECT_EQ(0, std::memcmp(record.shortGroup.tag, &bytes[18], 3));
  EXPECT_EQ(record.tailWords[0], decodeInt16(&bytes[23]));
  EXPECT_EQ(record.tailWords[1], decodeInt16(&bytes[25]));
  EXPECT_EQ(record.status, bytes[27]);
}

TEST(RecordLayoutTest, AnyBytesRoundTripByteForByte) {
  for (unsigned seed = 1; seed <= 200; ++seed) {
    Bytes individual = randomBytes(kIndividualRecordLength, seed);
    IndividualRecord person;
    decodeIndividual(individual.data(), person);
    // The output starts as 0x5A throughout, so a byte that encodeIndividual leaves unwritten keeps
    // that value and differs from the random input for nearly every seed.
    Bytes again(kIndividualRecordLength, 0x5A);
    encodeIndividual(person, again.data());
    ASSERT_EQ(again, individual) << "seed " << seed;

    Bytes marriage = randomBytes(kMarriageRecordLength, seed + 1000);
    MarriageRecord couple;
    decodeMarriage(marriage.data(), couple);
    Bytes back(kMarriageRecordLength, 0x5A);
    encodeMarriage(couple, back.data());
    ASSERT_EQ(back, marriage) << "seed " << seed;
  }
}

TEST(RecordLayoutTest, NegativeValuesAtOddOffsetsSurviveARoundTrip) {
  // High bits set in every byte: each integer is negative, 15-57 and 67 odd.
  Bytes bytes(kIndividualRecordLength);
  // Byte i holds 0x80 + i, so a value tells where it was read. Offset 15 holds 0x8F and 0x90,
  // which gives 0x908F with the low byte first.
  for (int i = 0; i < kIndividualRecordLength; ++i) bytes[i] = static_cast<std::uint8_t>(0x80 + i);
  IndividualRecord record;
  decodeIndividual(bytes.data(), record);
  EXPECT_EQ(record.groups[0].refs[0], static_cast<std::int16_t>(0x908F));   // offset 15
  EXPECT_EQ(record.shortGroups[1].ref, static_cast<std::int16_t>(0xC4C3));  // offset 67
  EXPECT_LT(record.tailWords[1], 0);
  Bytes again(kIndividualRecordLength);
  encodeIndividual(record, again.data());
  EXPECT_EQ(again, bytes);
}

// Each test works in its own scratch folder through one DataFileSet. The set points at the
// fixture's `folder`, which must stay alive for as long as the set is used.
class RecordFileTest : public testing::Test {
 protected:
  void SetUp() override {
    setFileFault(0);
    dir = scratchDir();
    folder = settleDataDirectory(dir, dir, FolderUse::look);
    files.folder = &folder;
  }
  // Some tests have already closed the set themselves to look at the file, so closeDataFiles must
  // accept a second call.
  void TearDown() override { closeDataFiles(files); }

  std::string dir;
  DataFolder folder;
  DataFileSet files;
};

TEST_F(RecordFileTest, IndividualOneIsTheSecondRecordAndTheHeaderIsNeverTouched) {
  std::vector<Bytes> records = {randomBytes(kIndividualRecordLength, 21),
                                randomBytes(kIndividualRecordLength, 22),
                                randomBytes(kIndividualRecordLength, 23)};
  Bytes image = fileImage(kIndividualRecordLength, records);
  writeFileBytes(dir + fileNames::individuals, image);

  // The header takes the place of a record 0, so individual n is compared with records[n - 1].
  for (std::int16_t n = 1; n <= 3; ++n) {
    IndividualRecord record;
    readIndividual(files, n, record);
    Bytes bytes(kIndividualRecordLength);
    encodeIndividual(record, bytes.data());
    EXPECT_EQ(bytes, records[n - 1]) << "individual " << n;
  }

  IndividualRecord changed;
  decodeIndividual(records[0].data(), changed);
  changed.nameRefs[0] = 4321;
  writeIndividual(files, 1, changed);
  // The set is closed before the file is read back, so the checks below see what is in the file
  // and not a block held in memory.
  closeDataFiles(files);

  Bytes after = readFileBytes(dir + fileNames::individuals);
  ASSERT_EQ(after.size(), image.size());
  Bytes header(after.begin(), after.begin() + kIndividualRecordLength);
  EXPECT_EQ(header, headerBytes(3, kIndividualRecordLength));
  EXPECT_EQ(decodeInt16(&after[kIndividualRecordLength]), 4321);
  // Copying the two changed bytes, 0xE1 and 0x10 for 4321, into the old image lets a single
  // comparison show that the header, the rest of individual 1 and the other two records are as
  // before.
  image[kIndividualRecordLength] = after[kIndividualRecordLength];
  image[kIndividualRecordLength + 1] = after[kIndividualRecordLength + 1];
  EXPECT_EQ(after, image);
}

TEST_F(RecordFileTest, MarriageOneIsTheSecondRecordAndTheHeaderIsNeverTouched) {
  std::vector<Bytes> records = {randomBytes(kMarriageRecordLength, 31),
                                randomBytes(kMarriageRecordLength, 32)};
  Bytes image = fileImage(kMarriageRecordLength, records);
  writeFileBytes(dir + fileNames::marriages, image);

  for (std::int16_t n = 1; n <= 2; ++n) {
    MarriageRecord record;
    readMarriage(files, n, record);
    Bytes bytes(kMarriageRecordLength);
    encodeMarriage(record, bytes.data());
    EXPECT_EQ(bytes, records[n - 1]) << "marriage " << n;
  }

  MarriageRecord changed;
  decodeMarriage(records[1].data(), changed);
  changed.shortGroup.ref = -2;
  writeMarriage(files, 2, changed);
  closeDataFiles(files);

  Bytes after = readFileBytes(dir + fileNames::marriages);
  ASSERT_EQ(after.size(), image.size());
  // Marriage 2 lies behind the header and marriage 1, and its shortGroup.ref is 21 bytes in. The
  // value -2 is 0xFFFE, stored as 0xFE and then 0xFF.
  std::size_t at = 2 * kMarriageRecordLength + 21;
  EXPECT_EQ(after[at], 0xFE);
  EXPECT_EQ(after[at + 1], 0xFF);
  image[at] = 0xFE;
  image[at + 1] = 0xFF;
  EXPECT_EQ(after, image);
}

// The set is not closed between a write and the read after it, so serving an old block from memory
// would fail here.
TEST_F(RecordFileTest, AWriteIsSeenByTheNextReadThroughTheSameSet) {
  writeIndividuals(dir, std::vector<IndividualRecord>(4, blankIndividual()));
  writeMarriages(dir, std::vector<MarriageRecord>(4, blankMarriage()));

  IndividualRecord person;
  readIndividual(files, 3, person);  // loads the block holding every record
  *individualSlots(person)[23] = 17;
  person.status = 'D';
  writeIndividual(files, 3, person);
  IndividualRecord back;
  readIndividual(files, 3, back);
  EXPECT_EQ(*individualSlots(back)[23], 17);
  EXPECT_EQ(back.status, 'D');

  MarriageRecord couple;
  readMarriage(files, 4, couple);
  couple.group.refs[3] = 99;
  writeMarriage(files, 4, couple);
  MarriageRecord again;
  readMarriage(files, 4, again);
  EXPECT_EQ(again.group.refs[3], 99);

  // A record past the old end of the file is written and read back as well.
  writeMarriage(files, 5, couple);
  // The file was made with four marriages, so number 5 starts where it ended. `couple` still
  // carries the 99 set before the write to marriage 4.
  MarriageRecord fifth;
  readMarriage(files, 5, fifth);
  EXPECT_EQ(fifth.group.refs[3], 99);
}

TEST_F(RecordFileTest, SlotReadsGiveTheSlotsAndStatusOfTheWholeRecord) {
  std::vector<IndividualRecord> people;
  std::vector<MarriageRecord> marriages;
  for (int k = 0; k < 4; ++k) {
    IndividualRecord person;
    // The temporary Bytes lives until the end of this statement, so its data() pointer is valid
    // during the decode call and no longer.
    decodeIndividual(randomBytes(kIndividualRecordLength, 40 + k).data(), person);
    people.push_back(person);
    MarriageRecord marriage;
    decodeMarriage(randomBytes(kMarriageRecordLength, 50 + k).data(), marriage);
    marriages.push_back(marriage);
  }
  people[2].status = 'D';
  writeIndividuals(dir, people);
  writeMarriages(dir, marriages);
  for (std::int16_t n = 1; n <= 4; ++n) {
    IndividualRecord person;
    readIndividual(files, n, person);
    std::uint8_t status = 0;
    std::int16_t slots[kIndividualSlotCount];
    readIndividualSlots(files, n, status, slots);
    EXPECT_EQ(status, person.status);
    auto expected = individualSlots(person);
    for (int s = 0; s < kIndividualSlotCount; ++s)
      EXPECT_EQ(slots[s], *expected[s]) << n << " " << s;
    MarriageRecord marriage;
    readMarriage(files, n, marriage);
    std::int16_t marriageSlotValues[kMarriageSlotCount];
    // `status` still holds the individual's value at this point, so the call has to overwrite it
    // for the next check to hold, unless the two happen to be equal.
    readMarriageSlots(files, n, status, marriageSlotValues);
    EXPECT_EQ(status, marriage.status);
    auto expectedMarriage = marriageSlots(marriage);
    for (int s = 0; s < kMarriageSlotCount; ++s)
      EXPECT_EQ(marriageSlotValues[s], *expectedMarriage[s]) << n << " " << s;
  }
}

TEST_F(RecordFileTest, TheDatabaseFilesAreNeverCreated) {
  IndividualRecord person;
  try {
    readIndividual(files, 1, person);
    // FAIL records a failure and returns from the test without throwing, so the catch below
    // handles just what readIndividual throws.
    FAIL() << "no failure";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.text, "File not found");
  }
  EXPECT_FALSE(pathExists(dir + fileNames::individuals));
  try {
    writeMarriage(files, 1, blankMarriage());
    FAIL() << "no failure";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.text, "File not found");
  }
  EXPECT_FALSE(pathExists(dir + fileNames::marriages));
}

// Name fields -------------------------------------------------------------

Bytes field(std::string_view name, NamePadding padding) {
  // 0x77 is neither NUL nor blank, so a byte that fillNameField leaves unset shows up in the
  // comparison.
  Bytes bytes(kNameFieldLength, 0x77);
  fillNameField(name, padding, bytes.data());
  return bytes;
}

Bytes text(std::string_view s) {
  // A string_view carries its length, so NULs inside a std::string are kept. A bare literal would
  // end at its first NUL, hence the std::string pieces in the callers.
  return Bytes(s.begin(), s.end());
}

TEST(NameFieldTest, PaddingOfEachForm) {
  struct Case {
    const char* name;
    NamePadding padding;
    Bytes expected;
  };
  // Every expected field has 17 bytes. Smith takes 5 letters, a NUL and 11 blanks, or 5 letters
  // and 12 NULs. A name of 16 letters leaves room for one NUL under either padding, one of 17 for
  // none, and one of 21 loses its last four letters.
  const Case cases[] = {
      {"Smith", NamePadding::nulThenBlanks, text(std::string("Smith") + '\0' + "           ")},
      {"Smith", NamePadding::nulFill, text(std::string("Smith") + std::string(12, '\0'))},
      {"", NamePadding::nulThenBlanks, text(std::string(1, '\0') + std::string(16, ' '))},
      {"", NamePadding::nulFill, Bytes(17, 0)},
      {"Abcdefghijklmnop", NamePadding::nulThenBlanks,
       text(std::string("Abcdefghijklmnop") + '\0')},
      {"Abcdefghijklmnop", NamePadding::nulFill, text(std::string("Abcdefghijklmnop") + '\0')},
      {"Abcdefghijklmnopq", NamePadding::nulThenBlanks, text("Abcdefghijklmnopq")},
      {"Abcdefghijklmnopq", NamePadding::nulFill, text("Abcdefghijklmnopq")},
      {"Abcdefghijklmnopqrstu", NamePadding::nulThenBlanks, text("Abcdefghijklmnopq")},
      {"Abcdefghijklmnopqrstu", NamePadding::nulFill, text("Abcdefghijklmnopq")},
  };
  for (const Case& c : cases) {
    Bytes got = field(c.name, c.padding);
    EXPECT_EQ(got, c.expected) << "\"" << c.name << "\" padding " << int(c.padding);
    std::string name(c.name);
    // A full field has no NUL to stop at, so nameOfField must stop after 17 bytes, which is also
    // where `got` ends.
    EXPECT_EQ(nameOfField(got.data()), name.substr(0, 17)) << c.name;
  }
}

TEST(NameFieldTest, NameRecordPutsTheNameInBytes3To19) {
  std::uint8_t bytes[kNameRecordLength];
  // The test's name counts bytes from 1, the indexes here from 0. The number 258 is 0x0102, stored
  // as 0x02, 0x01; the 16 letters take indexes 2 to 17, the NUL 18, and the -1 takes 19 and 20.
  encodeNameRecord(258, "Abcdefghijklmnop", -1, NamePadding::nulThenBlanks, bytes);
  EXPECT_EQ(bytes[0], 0x02);
  EXPECT_EQ(bytes[1], 0x01);
  EXPECT_EQ(bytes[2], 'A');
  EXPECT_EQ(bytes[17], 'p');
  EXPECT_EQ(bytes[18], 0);  // byte 19
  EXPECT_EQ(bytes[19], 0xFF);
  EXPECT_EQ(bytes[20], 0xFF);

  // The 17th letter now stands where the NUL was, directly before the low byte of the 2. Reading
  // one byte too many would add that byte to the name.
  encodeNameRecord(1, "Abcdefghijklmnopq", 2, NamePadding::nulFill, bytes);
  EXPECT_EQ(bytes[18], 'q');
  EXPECT_EQ(nameOfField(bytes + 2), "Abcdefghijklmnopq");
  EXPECT_EQ(decodeInt16(bytes + 19), 2);
}

TEST(NameFieldTest, NameOfFieldCutsAtTheFirstNul) {
  Bytes empty = text(std::string(1, '\0') + "Smith" + std::string(11, ' '));
  EXPECT_EQ(nameOfField(empty.data()), "");
  Bytes inner = text(std::string("Ab") + '\0' + "cd" + std::string(12, '\0'));
  EXPECT_EQ(nameOfField(inner.data()), "Ab");
  // Bytes above 0x7F must come back unchanged. The escape \xFF ends before the n, which is no hex
  // digit, so the literal has 2 + 15 = 17 bytes and fills the field without a NUL.
  Bytes high = text("\x82\xFFnamewithout_nul");
  ASSERT_EQ(high.size(), 17u);
  EXPECT_EQ(nameOfField(high.data()), "\x82\xFFnamewithout_nul");
}

TEST(NameFieldTest, WorkNameRecordLayout) {
  WorkNameRecord record{"Smith", 300, -1, 7};
  std::uint8_t bytes[kWorkNameRecordLength];
  encodeWorkName(record, bytes);
  Bytes expected = text(std::string("Smith") + std::string(12, '\0'));
  // The integers follow the 17-byte name, low byte first: 300 is 0x012C, -1 is 0xFFFF and 7 is
  // 0x0007, which makes 23 bytes in all.
  expected.insert(expected.end(), {0x2C, 0x01, 0xFF, 0xFF, 0x07, 0x00});
  EXPECT_EQ(Bytes(bytes, bytes + kWorkNameRecordLength), expected);

  WorkNameRecord back;
  decodeWorkName(bytes, back);
  EXPECT_EQ(back.name, "Smith");
  EXPECT_EQ(back.number, 300);
  EXPECT_EQ(back.leftLink, -1);
  EXPECT_EQ(back.rightLink, 7);

  // A full name stands right against the number's bytes, and the number and left link take both
  // ends of the 16-bit range. `back` is reused, so decoding has to replace the old name and not
  // append to it.
  WorkNameRecord full{"Abcdefghijklmnopq", -32768, 32767, 0};
  encodeWorkName(full, bytes);
  decodeWorkName(bytes, back);
  EXPECT_EQ(back.name, "Abcdefghijklmnopq");
  EXPECT_EQ(back.number, -32768);
  EXPECT_EQ(back.leftLink, 32767);
}

}  // namespace
