// Start-up: the command line and its tail, the location menu and the typed
// directory, DOS drives, and the screens the screen log shows at each key.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "driver/command_line.h"
#include "platform/codepage437.h"
#include "platform/key_codes.h"
#include "review/screen_layout.h"
#include "tests/test_support.h"

namespace {

// Blanks in front are dropped, and a tail of nothing but blanks gives an empty directory, without
// a backslash. A final backslash is not doubled, but a forward slash does not count as one. Only a
// to z are raised: byte E9 comes back as it was.
TEST(CommandTail, GivesTheDirectoryInCapitalsWithAFinalBackslash) {
  struct Case {
    const char* tail;
    const char* directory;
  } cases[] = {
      {"", ""},
      {"   ", ""},
      {"  c:\\kcb\\data", "C:\\KCB\\DATA\\"},
      {"d:\\x\\", "D:\\X\\"},
      {"/some/where", "/SOME/WHERE\\"},
      {"a b ", "A B \\"},  // trailing blanks stay
      {"\xe9t\xe9", "\xe9T\xe9\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(directoryOfTail(c.tail), c.directory) << c.tail;
}

// A lone "--" ends the options, so the second "--keys" in that case is an ordinary word of the
// tail. The words left over are joined by one blank each, and where there is an error the other
// fields are expected to be empty.
TEST(CommandLine, TakesOptionsAnywhereAndJoinsTheOtherWords) {
  struct Case {
    std::vector<std::string> words;
    std::string keys, log, tail, error;
  } cases[] = {
      {{"--keys", "k", "dir"}, "k", "", "dir", ""},
      {{"--screen-log", "s", "--keys", "k", "--", "--keys", "x"}, "k", "s", "--keys x", ""},
      {{"my", "data", "dir"}, "", "", "my data dir", ""},
      {{"dir", "--keys", "k"}, "k", "", "dir", ""},
      {{"--bogus"}, "", "", "", "unknown option --bogus; did you mean --keys?"},
      {{"--keys"}, "", "", "", "--keys needs a file"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words = {"mender-mem"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    // The pointers lead into the strings of words, so they are taken only once that vector is
    // complete; a later insertion could move the strings and leave argv dangling.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    CommandLine line = parseCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(line.keysPath, c.keys);
    EXPECT_EQ(line.screenLogPath, c.log);
    EXPECT_EQ(line.tail, c.tail);
    EXPECT_EQ(line.error, c.error);
  }
}

// Callers take a changed NAME2.DAT as the sign that a run worked in this folder, so these names
// must not already stand in the form a run leaves behind.
void writeSmallDatabase(const std::string& dir) {
  writeNameFile(dir, std::vector<std::string>{"SMITH", "jones"});
  std::vector<IndividualRecord> people(1, blankIndividual());
  people[0].nameRefs[0] = 1;
  writeIndividuals(dir, people);
  writeMarriages(dir, std::vector<MarriageRecord>{});
}

// The snapshots of a screen log, each as its 51 lines.
std::vector<std::vector<std::string>> snapshotsOf(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::vector<std::string>> snapshots;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("@", 0) == 0) snapshots.emplace_back();
    // Lines ahead of the first "@" header are dropped, which also keeps back() from being called
    // on an empty vector.
    if (!snapshots.empty()) snapshots.back().push_back(line);
  }
  return snapshots;
}

// The glyphs of screen row `row` (1-25) of a snapshot, as UTF-8.
const std::string& glyphRow(const std::vector<std::string>& snapshot, int row) {
  // Index 0 holds the header line, so rows counted from 1 need no adjustment.
  return snapshot[static_cast<std::size_t>(row)];
}

// The glyph at (row, column) of a snapshot, as UTF-8.
std::string glyphAt(const std::vector<std::string>& snapshot, int row, int column) {
  const std::string& line = glyphRow(snapshot, row);
  std::size_t pos = 0;
  // A glyph may take one to three bytes, so a column is not a byte offset and the glyphs before it
  // have to be decoded one by one. In a row that starts with "▓╔", column 2 is reached at byte 3.
  for (int c = 1; c < column; ++c) decodeUtf8(line, pos);
  std::size_t start = pos;
  decodeUtf8(line, pos);
  return line.substr(start, pos - start);
}

// The attribute byte at (row, column) of a snapshot.
int attributeAt(const std::vector<std::string>& snapshot, int row, int column) {
  // The header and the 25 glyph rows come first, so the attributes of row 1 are at index 26 and
  // those of row 25 at index 50. Each cell has two hexadecimal digits: column 14 starts at offset
  // 26.
  const std::string& hex = snapshot[static_cast<std::size_t>(25 + row)];
  return std::stoi(hex.substr(static_cast<std::size_t>(column - 1) * 2, 2), nullptr, 16);
}

class StartUp : public testing::TestWithParam<const ProgramConstants*> {};

TEST_P(StartUp, LocationMenuChoiceThreeUsesDriveC) {
  std::string drive = scratchDir();
  // The folders are made as kcb/Data while the menu names C:\KCB\DATA, so the run reaches the
  // database only if the lookup disregards case.
  mkdir((drive + "kcb").c_str(), 0755);
  mkdir((drive + "kcb/Data").c_str(), 0755);
  std::string dir = drive + "kcb/Data/";
  writeSmallDatabase(dir);
  Bytes old = readFileBytes(dir + "NAME2.DAT");
  setenv("MENDER_DRIVE_C", drive.c_str(), 1);
  std::string log = scratchDir() + "screen.log";
  EXPECT_EQ(runInProcess(*GetParam(), "", "F1 \"3\" Esc", log), 0);
  // Removed directly after the run, so that later tests in this process do not find a drive C.
  unsetenv("MENDER_DRIVE_C");
  EXPECT_NE(readFileBytes(dir + "NAME2.DAT"), old) << "the run reached the database";

  auto snapshots = snapshotsOf(log);
  // A snapshot shows the screen as it stands when its key is read, before the key acts. The menu
  // opened by F1 is therefore in snapshot 1, the one taken for "3".
  ASSERT_EQ(snapshots.size(), 4u);  // F1, 3, Esc, end
  const auto& menu = snapshots[1];
  int left = screenLayoutOf(*GetParam()).menuLeft;
  // The double frame at row 15 from the menu's left column, over the title.
  EXPECT_EQ(glyphAt(menu, 15, left - 1), "▓");
  EXPECT_EQ(glyphAt(menu, 15, left), "╔");
  EXPECT_EQ(glyphAt(menu, 20, left), "╚");
  EXPECT_NE(glyphRow(menu, 15).find(" Where is NAME2.DAT located? "), std::string::npos);
  EXPECT_NE(glyphRow(menu, 16).find("1.  A:"), std::string::npos);
  EXPECT_NE(glyphRow(menu, 18).find("3.  C:\\KCB\\DATA"), std::string::npos);
  EXPECT_NE(glyphRow(menu, 20).find(" <Character> ↑ ↓ ◄─┘ or use mouse "), std::string::npos);
  // The high digit of an attribute is the background and the low one the foreground: 7E is 14 on
  // 7.
  EXPECT_EQ(attributeAt(menu, 15, left), 0x7E) << "frame 14 on 7";
  EXPECT_EQ(attributeAt(menu, 16, left + 2), 0x0F) << "first line highlighted 15 on 0";
  EXPECT_EQ(attributeAt(menu, 17, left + 2), 0x70) << "other lines 0 on 7";
  EXPECT_EQ(attributeAt(menu, 1, 1), 0x07) << "the shaded title backdrop";
}

TEST_P(StartUp, EscInTheMenuAsksForADirectoryToType) {
  std::string dir = scratchDir();
  writeSmallDatabase(dir);
  Bytes old = readFileBytes(dir + "NAME2.DAT");
  std::string log = scratchDir() + "screen.log";
  // Typed without the final slash; the program appends its backslash.
  std::string typed = dir.substr(0, dir.size() - 1);
  EXPECT_EQ(runInProcess(*GetParam(), "", "F1 Esc \"" + typed + "\" Enter Esc", log), 0);
  EXPECT_NE(readFileBytes(dir + "NAME2.DAT"), old);
  auto snapshots = snapshotsOf(log);
  // The number of snapshots grows with the length of the scratch path, so only a minimum is asked
  // for: F1, Esc and the first typed character.
  ASSERT_GE(snapshots.size(), 3u);
  // At the first typed key the prompt stands at row 21, column 25.
  EXPECT_EQ(glyphRow(snapshots[2], 21).substr(24, 23), "Location of NAME2.DAT: ");
}

TEST_P(StartUp, ATypedFolderNameIsLookedUpInTheLocalesEncoding) {
  // "Renée" and "Łódź": é has a code page 437 code (130), Ł and ź have none:
  // typed at the terminal they beep and are not kept.
  std::string parent = scratchDir();
  // The literal is split after A9 because a hexadecimal escape takes in every hexadecimal digit
  // that follows, and the "e" would become part of it.
  std::string dir = parent +
                    "Ren\xC3\xA9"
                    "e/";
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  writeSmallDatabase(dir);
  Bytes old = readFileBytes(dir + "NAME2.DAT");
  std::string log = scratchDir() + "screen.log";
  const char* saved = std::getenv("LC_ALL");
  // Copied before setenv, which may invalidate the pointer that getenv returned.
  std::string savedValue = saved ? saved : "";
  setenv("LC_ALL", "C.UTF-8", 1);
  // The key goes into the script as a plain decimal number; the unsigned 16-bit type rules out a
  // minus sign.
  std::string uncoded = std::to_string(static_cast<std::uint16_t>(keys::uncodedCharacter));
  std::string keys =
      "F1 Esc \"" + parent + "Ren\" " + uncoded + " \"\xC3\xA9\" " + uncoded + " \"e\" Enter Esc";
  // The status is kept and LC_ALL restored before the checks, since a failing ASSERT leaves the
  // test at once and would leave the changed locale to the tests after it.
  int status = runInProcess(*GetParam(), "", keys, log);
  if (saved)
    setenv("LC_ALL", savedValue.c_str(), 1);
  else
    unsetenv("LC_ALL");
  EXPECT_EQ(status, 0);
  EXPECT_NE(readFileBytes(dir + "NAME2.DAT"), old) << "the run found the folder";
  auto snapshots = snapshotsOf(log);
  ASSERT_GE(snapshots.size(), 7u);
  // With a parent path of 10 characters this is 15, the snapshot for the first uncoded key, still
  // without a beep. The next one, for é, shows the first beep, the one for "e" the second, and the
  // one for Enter the whole typed line.
  std::size_t afterN = 2 + parent.size() + 3;  // F1, Esc, the folder and "Ren"
  EXPECT_NE(snapshots[afterN][0].find("tones=0"), std::string::npos) << snapshots[afterN][0];
  EXPECT_NE(snapshots[afterN + 1][0].find("tones=1"), std::string::npos) << "the beep";
  EXPECT_NE(snapshots[afterN + 3][0].find("tones=2"), std::string::npos);
  EXPECT_NE(glyphRow(snapshots[afterN + 4], 21).find("Location of NAME2.DAT: " + parent + "Renée"),
            std::string::npos)
      << "nothing kept of the characters without a code";
}

TEST(TypedFolderName, InTheLocalesEncoding) {
  const char* saved = std::getenv("LC_ALL");
  std::string savedValue = saved ? saved : "";
  setenv("LC_ALL", "C.UTF-8", 1);
  // Bytes 82, 8E and E1 are é, Ä and ß in code page 437; the backslashes pass through unchanged.
  // LC_ALL changes between the two calls, so the locale must be looked up anew in each.
  EXPECT_EQ(localeTextOf("C:\\Ren\x82"
                         "e\\\x8E\xE1"),
            "C:\\Ren\xC3\xA9"
            "e\\\xC3\x84\xC3\x9F");
  setenv("LC_ALL", "C", 1);
  EXPECT_EQ(localeTextOf("Ren\x82"
                         "e"),
            "Ren\x82"
            "e")
      << "no form in the locale: the byte stays";
  if (saved)
    setenv("LC_ALL", savedValue.c_str(), 1);
  else
    unsetenv("LC_ALL");
}

TEST_P(StartUp, OtherAndAnEmptyTypedLineGiveTheRootWhereNoDatabaseIs) {
  std::string log = scratchDir() + "screen.log";
  EXPECT_EQ(runInProcess(*GetParam(), "", "F1 \"4\" Enter Enter", log), 1);
  auto snapshots = snapshotsOf(log);
  // Snapshot 3 belongs to the second Enter, the key the failure report waits for, so the report is
  // in view there.
  ASSERT_EQ(snapshots.size(), 5u);  // F1, 4, Enter, the report's key, end
  EXPECT_EQ(glyphRow(snapshots[3], 24).substr(0, 14), "File not found");
}

TEST_P(StartUp, ADriveWithoutItsVariableIsPathNotFound) {
  // The environment the tests are started from might define this drive, and then the path would be
  // found.
  unsetenv("MENDER_DRIVE_A");
  std::string log = scratchDir() + "screen.log";
  EXPECT_EQ(runInProcess(*GetParam(), "", "F1 \"1\" Enter", log), 1);
  auto snapshots = snapshotsOf(log);
  ASSERT_FALSE(snapshots.empty());
  const auto& last = snapshots.back();
  EXPECT_EQ(glyphRow(last, 24).substr(0, 14), "Path not found");
  EXPECT_EQ(glyphRow(last, 25).substr(0, 31), "Hit any key to return to system");
}

TEST_P(StartUp, TheWarningScreenAndThePhaseWindowInTheLog) {
  std::string dir = scratchDir();
  writeSmallDatabase(dir);
  // INDIV2.DAT claims three individuals but holds one: the counting phase
  // fails, and its window stays in view behind the failure report.
  Bytes people = readFileBytes(dir + "INDIV2.DAT");
  Bytes header = headerBytes(3, kIndividualRecordLength);
  // Only the header is overwritten; the single record and the length of the file stay, so reading
  // a second individual runs past the end.
  std::copy(header.begin(), header.end(), people.begin());
  writeFileBytes(dir + "INDIV2.DAT", people);
  std::string log = scratchDir() + "screen.log";
  EXPECT_EQ(runInProcess(*GetParam(), dir, "F1 Enter", log), 1);
  auto snapshots = snapshotsOf(log);
  ASSERT_EQ(snapshots.size(), 3u);  // F1, the report's key, end

  const auto& warning = snapshots[0];
  EXPECT_EQ(warning[0].rfind("@key 1 cursor=", 0), 0u);
  for (int column : {10, 50}) {
    EXPECT_EQ(glyphRow(warning, 5).substr(static_cast<std::size_t>(column - 1), 19),
              "W A R N I N G ! ! !");
    // CE is 4E with the top bit set, the blink bit; the steady text lines below have plain 4E.
    EXPECT_EQ(attributeAt(warning, 5, column), 0xCE) << "blinking 14 on 4";
  }
  EXPECT_EQ(glyphRow(warning, 20).substr(13, 52),
            "Push the F1 key to continue, any other key to abort.");
  EXPECT_EQ(attributeAt(warning, 20, 14), 0x4E) << "text lines do not blink";
  EXPECT_EQ(attributeAt(warning, 1, 1), 0x4E) << "the whole screen red";

  const auto& report = snapshots[1];
  const std::string title = "Search each individual and count the names";
  // The window is centred on its title: 42 characters give 38 - 21 = 17 for the corner, and after
  // the frame and a blank the title starts at column 19, which is left + 2.
  int left = 38 - static_cast<int>(title.size()) / 2;
  EXPECT_EQ(glyphAt(report, 21, left), "┌");
  EXPECT_NE(glyphRow(report, 22).find("│ " + title + " │"), std::string::npos);
  EXPECT_EQ(attributeAt(report, 21, left), 0x1E) << "frame 14 on 1";
  EXPECT_EQ(attributeAt(report, 22, left + 2), 0x1F) << "title 15 on 1";
  EXPECT_NE(glyphRow(report, 6).find(" * Name Mender * "), std::string::npos)
      << "the title backdrop behind the window";
  EXPECT_EQ(glyphRow(report, 24).substr(0, 22), "Input past end of file");
  EXPECT_NE(report[0].find("bells=0"), std::string::npos) << "no bell before the review";
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, StartUp, testing::Values(&kMemProgram, &kDiskProgram),
                         programParamName);

TEST(ProgramExit, UsageErrorsAndHelpFromTheBuiltPrograms) {
  std::string dir = scratchDir();
  writeSmallDatabase(dir);
  Bytes old = readFileBytes(dir + "NAME2.DAT");
  std::string badKeys = dir + "bad.keys";
  // The temporary stream is closed at the end of this statement, so the script is completely on
  // disk before a child process opens it.
  std::ofstream(badKeys) << "F1 Sideways";
  for (const char* exe : {MENDER_MEM_EXE, MENDER_DISK_EXE}) {
    std::string err;
    EXPECT_EQ(runChild(exe, {dir}, &err), 2) << "no terminal and no key script";
    EXPECT_NE(err.find("terminal"), std::string::npos) << err;
    EXPECT_EQ(runChild(exe, {"--keys", badKeys, dir}, &err), 2);
    EXPECT_NE(err.find("Sideways"), std::string::npos) << err;
    EXPECT_EQ(runChild(exe, {"--help"}), 0);
    EXPECT_EQ(runChild(exe, {"--version"}), 0);
    EXPECT_EQ(runChild(exe, {"--frobnicate"}), 2);
    EXPECT_EQ(readFileBytes(dir + "NAME2.DAT"), old) << "usage errors touch nothing";
  }
  std::string keys = dir + "ok.keys";
  std::ofstream(keys) << "F1 Esc";
  std::remove((dir + "MARR2.DAT").c_str());
  std::string err;
  // A sound command line whose run fails ends with status 1, apart from the 2 of the usage errors
  // above. The missing file is named with its full path after the program's name.
  EXPECT_EQ(runChild(MENDER_MEM_EXE, {"--keys", keys, dir}, &err), 1);
  EXPECT_EQ(err, "mender-mem: File not found: " + dir + "MARR2.DAT\n");
}

}  // namespace
