// Loading NAME2.DAT into the NameTable and counting the references of the
// individuals and marriages, in both programs: where a name is cut, what the
// mender-disk work file holds, which slots and records count, and the runs
// that end on a short or missing file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "datafiles/data_files.h"
#include "datafiles/name_record.h"
#include "names/capitalize.h"
#include "names/name_table.h"
#include "names/reference_count.h"
#include "platform/files.h"
#include "platform/run_end.h"
#include "tests/support/file_faults.h"
#include "tests/test_support.h"

namespace {

// A 17-byte name field given byte by byte.
Bytes field(const char* bytes) {
  // Copies a fixed 17 bytes instead of stopping at a NUL, since most fields here have one inside.
  // A literal passed in must therefore supply at least 17 bytes, its own terminating NUL included;
  // a shorter one would be read past its end.
  Bytes out(kNameFieldLength);
  std::memcpy(out.data(), bytes, kNameFieldLength);
  return out;
}

// Works on its own copy, because capitalizeName changes the text in place. Expected values built
// with this show that the table agrees with capitalizeName, not that the capitals themselves are
// right.
std::string capitalised(std::string text) {
  capitalizeName(text, CapitalsMode::all);
  return text;
}

// Every test runs against a directory of its own and one table. TearDown closes the table even
// when an ASSERT leaves the test early. It also runs after a failed load and after a test that has
// already closed the table, so closeNameTable has to accept both.
class LoadNameTableTest : public testing::TestWithParam<const ProgramConstants*> {
 protected:
  void SetUp() override { dir = scratchDir(); }
  void TearDown() override { closeNameTable(table); }
  std::string dir;
  NameTable table;
};

TEST_P(LoadNameTableTest, CutsEachNameAtItsFirstNulAndNumbersTheEntries) {
  const std::vector<Bytes> fields = {
      field("ABCDEFGHIJKLMNOPQ"),              // no NUL: all 17 bytes
      field("\0BCDEFGHIJKLMNOPQ"),             // NUL first: the empty name
      field("JONES\0XYZ\0\0\0\0\0\0\0\0"),     // junk after the NUL is dropped
      field("smith\0\0\0\0\0\0\0\0\0\0\0\0"),  // capitalised
      field("O'NEIL VAN DYKE\0Q"),             // NUL at byte 16
  };
  writeNameFile(dir, fields);
  const DataFolder folder = settleDataDirectory(dir, dir, FolderUse::look);
  loadNameTable(table, *GetParam(), folder, CapitalsMode::all);
  // Fatal on a wrong size, so that the loop below doesn't fetch entries the table lacks.
  ASSERT_EQ(table.size, 5);
  const std::string raw[] = {"ABCDEFGHIJKLMNOPQ", "", "JONES", "smith", "O'NEIL VAN DYKE"};
  // Entries are numbered from 1 and `raw` from 0, hence k - 1: entry 3 is checked against raw[2],
  // "JONES".
  for (int k = 1; k <= 5; ++k) {
    NameEntry entry = fetchEntry(table, static_cast<std::int16_t>(k));
    EXPECT_EQ(entry.name, capitalised(raw[k - 1])) << "name " << k;
    EXPECT_EQ(entry.number, k);
    EXPECT_EQ(entry.count, 0);
    EXPECT_EQ(entry.leftLink, 0);
    EXPECT_EQ(entry.rightLink, 0);
  }
  // A field without a NUL must keep its 17th byte; room for only 16 and a terminator would lose
  // the Q.
  EXPECT_EQ(fetchEntry(table, 1).name.size(), 17u);
  // A literal check beside the loop, which takes its expected names from capitalizeName itself.
  EXPECT_EQ(fetchEntry(table, 4).name, "Smith");
  Bytes file = readFileBytes(dir + fileNames::names);
  EXPECT_TRUE(std::equal(file.begin(), file.begin() + kHeaderBytes, table.header.bytes))
      << "the header is kept as read";
  EXPECT_EQ(table.header.count, 5);
}

TEST_P(LoadNameTableTest, AViewSeesTheNameUpToItsFirstNulAtEveryLength) {
  // For each length 0 to 17 a field of bytes that are no letters (so that
  // capitalising keeps them), some with the top bit set or just above NUL,
  // cut by a NUL at that length and followed by junk.
  const std::uint8_t kBytes[] = {0x01, 0x80, 0xFF, '1', '-', 0x7F, '9', 0x81};
  std::vector<Bytes> fields;
  std::vector<std::string> expected;
  // Length 17 is included, which makes 18 fields. For length 3 the bytes start at kBytes[3]: '1',
  // '-', 0x7F, then the NUL in place of '9', then 0x81 as the first junk byte. The expected name
  // is the three bytes before the NUL.
  for (std::size_t length = 0; length <= kNameFieldLength; ++length) {
    Bytes bytes(kNameFieldLength);
    for (std::size_t i = 0; i < kNameFieldLength; ++i)
      bytes[i] = kBytes[(i + length) % std::size(kBytes)];
    // At length 17 there is no byte left for a NUL; the name ends with the field.
    if (length < kNameFieldLength) bytes[length] = 0;
    fields.push_back(bytes);
    expected.emplace_back(reinterpret_cast<const char*>(bytes.data()), length);
  }
  writeNameFile(dir, fields);
  const DataFolder folder = settleDataDirectory(dir, dir, FolderUse::look);
  loadNameTable(table, *GetParam(), folder, CapitalsMode::all);
  ASSERT_EQ(table.size, static_cast<std::int16_t>(fields.size()));
  // Field k was built with length k - 1, which is why the messages report that number.
  for (int k = 1; k <= table.size; ++k) {
    // The viewed name is copied into a string before fetchEntry makes the next call on the table.
    const std::string viewed(viewEntry(table, static_cast<std::int16_t>(k)).name);
    EXPECT_EQ(viewed, expected[static_cast<std::size_t>(k - 1)]) << "length " << k - 1;
    EXPECT_EQ(viewed, fetchEntry(table, static_cast<std::int16_t>(k)).name) << "length " << k - 1;
  }
}

// mender-disk keeps copies of the records it viewed last: every view must
// show the work file as it stands after renames, stored links and entries
// and a sort, wherever they fall among the views. Each seed interleaves a
// few hundred of them on a table of 700 names.
TEST(WorkFileViewTest, AViewShowsTheRecordAsTheWorkFileHoldsIt) {
  // Fixed seeds make a failing run repeatable: the seed and step in the message lead back to the
  // same sequence.
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    std::mt19937 random(seed);
    std::vector<std::string> names;
    // Only 90 different names for 700 entries, so the sorts below meet many equal names.
    for (int k = 0; k < 700; ++k)
      names.push_back(std::string("N").append(std::to_string(random() % 90)));
    const std::string dir = scratchDir();
    writeNameFile(dir, names);
    NameTable table;
    const DataFolder folder = settleDataDirectory(dir, dir, FolderUse::look);
    loadNameTable(table, kDiskProgram, folder, CapitalsMode::all);
    auto position = [&] { return static_cast<std::int16_t>(1 + random() % 700); };
    // The expected record is read straight from the work file, past the copies the views may use,
    // so a copy left stale by a change shows up as a difference. Nothing is remembered from
    // earlier steps, since a sort can put another record at position p.
    auto expectAsHeld = [&](std::int16_t p, int step) {
      WorkNameRecord record;
      readWorkName(table.workFile.file, p, record);
      const EntryView view = viewEntry(table, p);
      EXPECT_EQ(std::string(view.name), record.name) << "seed " << seed << " step " << step;
      EXPECT_EQ(view.number, record.number);
      EXPECT_EQ(view.leftLink, record.leftLink);
      EXPECT_EQ(view.rightLink, record.rightLink);
      EXPECT_EQ(fetchEntry(table, p).name, record.name);
    };
    for (int step = 0; step < 400; ++step) {
      // A view of p and of a neighbour before the change, and after it.
      const std::int16_t p = position();
      // The record after p, or 699 when p is 700, so that the neighbour is always within the
      // table.
      const auto near = static_cast<std::int16_t>(p < 700 ? p + 1 : p - 1);
      // Viewing both records before the change gives the table the chance to keep copies of them;
      // without this, the checks after the change could pass merely because nothing had been kept.
      expectAsHeld(p, step);
      expectAsHeld(near, step);
      switch (random() % 3) {
        case 0:
          renameEntry(table, p, std::string("R").append(std::to_string(step)));
          break;
        case 1:
          storeEntryLinks(table, p, static_cast<std::int16_t>(step), position());
          break;
        default:
          // Sorts on steps 0, 20, 40 and so on, when this branch is drawn: at most 20 sorts in 400
          // steps. On other steps this branch changes nothing, and the views are simply repeated.
          if (step % 20 == 0) alphabetizeNames(table);
      }
      expectAsHeld(p, step);
      expectAsHeld(near, step);
      // A position unrelated to p, to catch a change that disturbed some other record.
      expectAsHeld(position(), step);
    }
    closeNameTable(table);
  }
}

TEST_P(LoadNameTableTest, AStretchOfViewsIsTheViewsOneByOne) {
  // Stretches at both ends of the table and across it, of one entry to the
  // most a call takes, after renames and stored links.
  std::vector<std::string> names;
  // Steps of 37 modulo 101 scatter the names: N0, N37, N74, N10 and so on. All 101 values occur,
  // each five or six times, so the table starts out of order and with repeats.
  for (int k = 0; k < 600; ++k)
    names.push_back(std::string("N").append(std::to_string((k * 37) % 101)));
  writeNameFile(dir, names);
  const DataFolder folder = settleDataDirectory(dir, dir, FolderUse::look);
  loadNameTable(table, *GetParam(), folder, CapitalsMode::all);
  // The sort comes first, so the rename and the links are applied to positions 7 and 9 of the
  // sorted table. Both lie in the stretches that start at 1 or 2 and run on past them.
  alphabetizeNames(table);
  renameEntry(table, 7, "Renamed");
  storeEntryLinks(table, 9, 3, 4);
  // Loading leaves every count at 0; this gives the table one that differs, and a negative one.
  table.counts[5] = -12;
  struct Stretch {
    int from, count;
  };
  // 521 with 80 entries ends exactly at 600, the last entry, and 2 with 79 ends at 80. The stretch
  // from 345 fits only while kEntryStretch is at most 256, so raising that constant or shrinking
  // the table means changing these numbers too.
  for (const Stretch& s : {Stretch{1, 1}, Stretch{1, kEntryStretch}, Stretch{600, 1},
                           Stretch{345, kEntryStretch}, Stretch{521, 80}, Stretch{2, 79}}) {
    std::vector<EntryView> views(static_cast<std::size_t>(s.count));
    viewEntries(table, static_cast<std::int16_t>(s.from), static_cast<std::int16_t>(s.count),
                views.data());
    // The names copied before the next call on the table.
    std::vector<std::string> texts;
    for (const EntryView& view : views) texts.emplace_back(view.name);
    for (int i = 0; i < s.count; ++i) {
      const EntryView one = viewEntry(table, static_cast<std::int16_t>(s.from + i));
      // Only the names had to be copied; the number, count and links are read from the view
      // itself, even after further calls on the table.
      const EntryView& got = views[static_cast<std::size_t>(i)];
      ASSERT_EQ(texts[static_cast<std::size_t>(i)], one.name) << "position " << s.from + i;
      EXPECT_EQ(got.number, one.number);
      EXPECT_EQ(got.count, one.count);
      EXPECT_EQ(got.leftLink, one.leftLink);
      EXPECT_EQ(got.rightLink, one.rightLink);
    }
  }
}

TEST_P(LoadNameTableTest, NoNamesGiveAnEmptyTable) {
  // The element type is spelled out because writeNameFile takes both texts and raw fields, and a
  // bare {} would not say which. The file does exist here, which sets this case apart from the
  // missing file below.
  writeNameFile(dir, std::vector<std::string>{});
  const DataFolder folder = settleDataDirectory(dir, dir, FolderUse::look);
  loadNameTable(table, *GetParam(), folder, CapitalsMode::all);
  EXPECT_EQ(table.size, 0);
}

TEST_P(LoadNameTableTest, FewerRecordsThanTheCountEndTheRunAtTheFirstMissingOne) {
  // A cut of 0 ends the file exactly between two records, a cut of 10 inside the fourth. Both must
  // end the run alike, without a partial name being stored as an entry.
  for (std::size_t cut : {std::size_t{0}, std::size_t{10}}) {
    // A header for 5 names, 3 whole records and `cut` bytes of the fourth.
    writeNameFile(dir, std::vector<std::string>{"ADAMS", "BAKER", "CLARK", "DEAN", "EVANS"});
    Bytes file = readFileBytes(dir + fileNames::names);
    // The header takes up the length of one record, so four lengths keep the header and names 1 to
    // 3, although the header still promises 5.
    file.resize(4 * kNameRecordLength + cut);
    writeFileBytes(dir + fileNames::names, file);
    try {
      const DataFolder folder = settleDataDirectory(dir, dir, FolderUse::look);
      loadNameTable(table, *GetParam(), folder, CapitalsMode::all);
      ADD_FAILURE() << "the load went on past the end of the file";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.text, "Input past end of file");
    }
    // Closed here and not left to TearDown, because the work file is read next and the second pass
    // loads into the same table.
    closeNameTable(table);
    // Only a table kept in a work file leaves something on disk to check.
    if (GetParam()->table == TableKind::workFile) {
      EXPECT_EQ(readFileBytes(dir + fileNames::workNames).size(), 3u * kWorkNameRecordLength)
          << "NAME2.NEW holds the entries written so far";
    }
  }
}

TEST_P(LoadNameTableTest, AMissingNameFileEndsTheRun) {
  try {
    // Settling the folder is inside the try as well, so the test holds whichever of the two calls
    // reports the missing file.
    const DataFolder folder = settleDataDirectory(dir, dir, FolderUse::look);
    loadNameTable(table, *GetParam(), folder, CapitalsMode::all);
    ADD_FAILURE() << "no failure";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.text, "File not found");
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, LoadNameTableTest,
                         testing::Values(&kMemProgram, &kDiskProgram), programParamName);

TEST(LoadWorkFileTest, HoldsTheNamesFilledWithNulAndTheirNumbers) {
  std::string dir = scratchDir();
  NameTable table;
  // The third field has 0xFF in every byte after its NUL, so junk copied through to the work file
  // would be visible there.
  writeNameFile(dir,
                std::vector<Bytes>{field("ABCDEFGHIJKLMNOPQ"), field("\0BCDEFGHIJKLMNOPQ"),
                                   field("smith\0\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF")});
  const DataFolder folder = settleDataDirectory(dir, dir, FolderUse::look);
  loadNameTable(table, kDiskProgram, folder, CapitalsMode::all);
  closeNameTable(table);
  Bytes work = readFileBytes(dir + fileNames::workNames);
  ASSERT_EQ(work.size(), 3u * kWorkNameRecordLength);
  std::string first = capitalised("ABCDEFGHIJKLMNOPQ");
  Bytes expected;
  // Builds the record expected on disk: the name from byte 0, its number in byte 17, zeros
  // elsewhere. The number is a single byte, so this helper serves only entries up to 255; the
  // random test below fills byte 18 too.
  auto append = [&](const std::string& name, std::uint8_t number) {
    Bytes record(kWorkNameRecordLength, 0);
    std::memcpy(record.data(), name.data(), name.size());
    record[17] = number;
    expected.insert(expected.end(), record.begin(), record.end());
  };
  append(first, 1);
  append("", 2);
  append("Smith", 3);
  EXPECT_EQ(work, expected);
}

// Random fields, their bytes after the name's NUL random too, over more
// records than one block of the work file takes: each record holds the name
// cut at its NUL and capitalised as a text, NUL bytes after it, its number.
TEST(LoadWorkFileTest, RandomFieldsHoldTheirNamesCapitalisedAsTexts) {
  const char* const pieces[] = {" ",  "  ", "or ", "OF ", "mc", "MAC",  "de ",  "iii",  "USA",
                                "'s", "-",  "(",   "x",   "AB", "\x80", "\xE9", "smith"};
  for (unsigned seed : {1u, 2u, 3u}) {
    std::mt19937 random(seed);
    std::vector<Bytes> fields;
    Bytes expected;
    // Going past 255 brings the number's high byte into use: entry 3100 is stored as 28 then 12,
    // as 12 * 256 + 28 = 3100.
    for (int k = 1; k <= 3100; ++k) {
      std::string text;
      const std::size_t length = random() % 18;
      while (text.size() < length) text += pieces[random() % std::size(pieces)];
      // The last piece may overshoot, so the text is cut to the length drawn: for length 4, "MAC"
      // and "de " give "MACd". Pieces can thus end in the middle.
      text.resize(length);
      Bytes bytes(kNameFieldLength);
      // The order matters: random bytes everywhere, then the text over them, then the NUL. No
      // piece contains a NUL, so the one placed after the text is the first in the field, while
      // the random bytes behind it may hold more.
      for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
      std::memcpy(bytes.data(), text.data(), text.size());
      if (text.size() < kNameFieldLength) bytes[text.size()] = 0;
      fields.push_back(bytes);
      Bytes record(kWorkNameRecordLength, 0);
      const std::string name = capitalised(text);
      std::memcpy(record.data(), name.data(), name.size());
      record[17] = static_cast<std::uint8_t>(k & 0xFF);
      record[18] = static_cast<std::uint8_t>(k >> 8);
      expected.insert(expected.end(), record.begin(), record.end());
    }
    std::string dir = scratchDir();
    writeNameFile(dir, fields);
    NameTable table;
    const DataFolder folder = settleDataDirectory(dir, dir, FolderUse::look);
    loadNameTable(table, kDiskProgram, folder, CapitalsMode::all);
    closeNameTable(table);
    EXPECT_EQ(readFileBytes(dir + fileNames::workNames), expected) << "seed " << seed;
  }
}

// One name-reference slot of a fixture record: record (from 1), slot index in
// visiting order (individuals 0-23, marriages 0-4), value.
struct Slot {
  int record;
  int slot;
  std::int16_t value;
};

// The sizes of the two status lists decide how many records are written and counted, so each slot
// must name a record within them. `counts` is compared whole and needs all five values.
struct CountCase {
  const char* why;
  std::vector<char> individualStatus;  // one per individual
  std::vector<Slot> individualSlots;
  std::vector<char> marriageStatus;  // one per marriage
  std::vector<Slot> marriageSlots;
  std::vector<std::int32_t> counts;  // of names 1 to 5
};

// GoogleTest finds this overload by argument type and prints the reason in place of the raw bytes
// of the case.
void PrintTo(const CountCase& c, std::ostream* out) {
  *out << c.why;
}

std::vector<Slot> everySlot(int record, int slots, std::int16_t value) {
  std::vector<Slot> out;
  for (int s = 0; s < slots; ++s) out.push_back({record, s, value});
  return out;
}

// The table always holds five names, so 6 is the first value beyond it. In the last case
// individuals 1, 3 and 4 give name 1 two references, name 2 two and name 5 one; marriages 2 and 3
// add one to each. That makes 3, 3, 0, 0, 2, with individual 2 and marriage 1 skipped for their
// status D.
const CountCase kCountCases[] = {
    {"an individual with status D adds nothing",
     {'D'},
     everySlot(1, 24, 1),
     {},
     {},
     {0, 0, 0, 0, 0}},
    {"status d is a live individual", {'d'}, {{1, 0, 1}}, {}, {}, {1, 0, 0, 0, 0}},
    {"every one of the 24 slots counts", {' '}, everySlot(1, 24, 2), {}, {}, {0, 24, 0, 0, 0}},
    {"a marriage holding 3, 3, 0, 3 and nameCount + 1",
     {},
     {},
     {' '},
     {{1, 0, 3}, {1, 1, 3}, {1, 2, 0}, {1, 3, 3}, {1, 4, 6}},
     {0, 0, 3, 0, 0}},
    {"every one of the 5 marriage slots counts",
     {},
     {},
     {' '},
     everySlot(1, 5, 4),
     {0, 0, 0, 5, 0}},
    {"a marriage with status D adds nothing", {}, {}, {'D'}, everySlot(1, 5, 4), {0, 0, 0, 0, 0}},
    {"status d is a live marriage", {}, {}, {'d'}, {{1, 4, 5}}, {0, 0, 0, 0, 1}},
    {"values outside 1 to nameCount pass unnoticed",
     {' '},
     {{1, 0, -5}, {1, 1, 0}, {1, 2, 6}, {1, 3, 32767}, {1, 4, -32768}, {1, 23, -1}},
     {' '},
     {{1, 0, -5}, {1, 4, 6}},
     {0, 0, 0, 0, 0}},
    {"records add up, the deleted ones in between skipped",
     {' ', 'D', ' ', 'd'},
     {{1, 0, 1}, {1, 5, 2}, {1, 23, 2}, {2, 0, 1}, {3, 10, 1}, {4, 20, 5}},
     {'D', ' ', ' '},
     {{1, 0, 1}, {2, 3, 2}, {3, 4, 1}, {3, 0, 5}},
     {3, 3, 0, 0, 2}},
};

class CountReferencesTest
    : public testing::TestWithParam<std::tuple<const ProgramConstants*, CountCase>> {};

TEST_P(CountReferencesTest, CountsTheLiveSlotsThatNameEachName) {
  const ProgramConstants& program = *std::get<0>(GetParam());
  const CountCase& c = std::get<1>(GetParam());
  std::string dir = scratchDir();
  writeNameFile(dir, std::vector<std::string>{"Adams", "Baker", "Clark", "Dean", "Evans"});
  // Slots a case doesn't list keep what the blank record holds, and the expected counts rely on
  // those adding nothing.
  std::vector<IndividualRecord> people(c.individualStatus.size(), blankIndividual());
  for (std::size_t i = 0; i < people.size(); ++i) people[i].status = c.individualStatus[i];
  for (const Slot& s : c.individualSlots)
    *individualSlots(
        people[static_cast<std::size_t>(s.record - 1)])[static_cast<std::size_t>(s.slot)] = s.value;
  writeIndividuals(dir, people);
  std::vector<MarriageRecord> marriages(c.marriageStatus.size(), blankMarriage());
  for (std::size_t i = 0; i < marriages.size(); ++i) marriages[i].status = c.marriageStatus[i];
  for (const Slot& s : c.marriageSlots)
    *marriageSlots(
        marriages[static_cast<std::size_t>(s.record - 1)])[static_cast<std::size_t>(s.slot)] =
        s.value;
  writeMarriages(dir, marriages);

  NameTable table;
  DataFileSet files;
  const DataFolder folder = settleDataDirectory(dir, dir, FolderUse::look);
  // `files` keeps only a pointer, so `folder` has to outlive its use.
  files.folder = &folder;
  loadNameTable(table, program, folder, CapitalsMode::all);
  // Both calls add to the same counts, which loading set to 0. The marriage pass must not start
  // afresh: the last case expects the sum of the two.
  countIndividualReferences(files, static_cast<std::int16_t>(people.size()), table);
  countMarriageReferences(files, static_cast<std::int16_t>(marriages.size()), table);
  std::vector<std::int32_t> counts;
  for (std::int16_t k = 1; k <= 5; ++k) counts.push_back(fetchEntry(table, k).count);
  EXPECT_EQ(counts, c.counts) << c.why;
  closeNameTable(table);
  closeDataFiles(files);
}

INSTANTIATE_TEST_SUITE_P(Cases, CountReferencesTest,
                         testing::Combine(testing::Values(&kMemProgram, &kDiskProgram),
                                          testing::ValuesIn(kCountCases)),
                         [](const auto& info) {
                           // Test names allow no blanks, so the `why` text can't serve as one. The
                           // index runs over all combinations of program and case, which keeps
                           // each name unique.
                           return programTag(std::get<0>(info.param)) + "_" +
                                  std::to_string(info.index);
                         });

class CountWithoutRecordsTest : public testing::TestWithParam<const ProgramConstants*> {};

TEST_P(CountWithoutRecordsTest, NoIndividualsAndNoMarriagesReadNothingAndCountNothing) {
  // There is no INDIV2.DAT and no MARR2.DAT: a single read would end the run.
  std::string dir = scratchDir();
  writeNameFile(dir, std::vector<std::string>{"Adams", "Baker"});
  NameTable table;
  DataFileSet files;
  const DataFolder folder = settleDataDirectory(dir, dir, FolderUse::look);
  files.folder = &folder;
  loadNameTable(table, *GetParam(), folder, CapitalsMode::all);
  // Taken after the load, whose own file operations must not be included. The comparison below
  // comes before the fetches, since fetching an entry may itself read the work file.
  std::int64_t operations = fileOperationCount();
  countIndividualReferences(files, 0, table);
  countMarriageReferences(files, 0, table);
  EXPECT_EQ(fileOperationCount(), operations);
  EXPECT_EQ(fetchEntry(table, 1).count, 0);
  EXPECT_EQ(fetchEntry(table, 2).count, 0);
  closeNameTable(table);
}

TEST_P(CountWithoutRecordsTest, ACountBeyondTheFileEndsTheRun) {
  std::string dir = scratchDir();
  writeNameFile(dir, std::vector<std::string>{"Adams"});
  writeIndividuals(dir, std::vector<IndividualRecord>(2, blankIndividual()));
  NameTable table;
  DataFileSet files;
  const DataFolder folder = settleDataDirectory(dir, dir, FolderUse::look);
  files.folder = &folder;
  loadNameTable(table, *GetParam(), folder, CapitalsMode::all);
  try {
    // The count passed in decides how many records are read, not the size of the file: individuals
    // 1 and 2 are there, and the read of the third must end the run instead of returning a shorter
    // count.
    countIndividualReferences(files, 3, table);
    ADD_FAILURE() << "individual 3 was not missed";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.text, "Input past end of file");
  }
  closeNameTable(table);
  closeDataFiles(files);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, CountWithoutRecordsTest,
                         testing::Values(&kMemProgram, &kDiskProgram), programParamName);

}  // namespace
