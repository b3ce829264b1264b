// Shared test helpers; see test_support.h.
#include "tests/test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "datafiles/codec.h"
#include "datafiles/data_files.h"
#include "driver/run.h"
#include "platform/console.h"
#include "platform/files.h"
#include "tests/support/file_faults.h"

namespace {

// The scratch folders this test process made. They are removed when the
// process ends, unless a test failed (they are kept to look at) or
// MENDER_KEEP_SCRATCH is set. A child forked without exec that ends through
// exit() leaves them to the process that made them.
struct ScratchFolders {
  // Set when the list is first made. A forked child inherits this value while its own getpid()
  // differs, which is how the destructor tells the two apart.
  pid_t owner = getpid();
  std::vector<std::string> paths;
  ~ScratchFolders() {
    // Only the variable's presence counts; even an empty value keeps the folders.
    if (getpid() != owner || std::getenv("MENDER_KEEP_SCRATCH")) return;
    if (const testing::UnitTest* test = testing::UnitTest::GetInstance(); test && test->Failed())
      return;
    for (const std::string& path : paths) {
      // The error_code form does not report a failed removal by throwing, which in a destructor
      // would end the process.
      std::error_code error;
      std::filesystem::remove_all(path, error);
    }
  }
};

// Made at first use and destroyed at normal process exit, which is when the folders are removed. A
// child forked before the first use gets a list of its own and cleans up after itself.
ScratchFolders& scratchFolders() {
  static ScratchFolders folders;
  return folders;
}

}  // namespace

std::string scratchDir() {
  // Capitals and digits only: the runs put a directory given on the command
  // line into capitals and look it up blind to case, so a name that differs
  // from another scratch folder's only in case must not exist.
  static std::mt19937_64 random(std::random_device{}() ^ static_cast<unsigned>(getpid()));
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (;;) {
    std::string name = testing::TempDir() + "MENDER-";
    // 26 letters and 10 digits make 36; the array also holds a closing NUL, which the modulus
    // leaves out.
    for (int i = 0; i < 10; ++i) name += letters[random() % 36];
    std::error_code error;
    // create_directory returns false without an error when the folder already exists. The loop
    // then tries another name, so a folder is never shared with an earlier run.
    if (std::filesystem::create_directory(name, error)) {
      std::filesystem::permissions(name, std::filesystem::perms::owner_all, error);
      scratchFolders().paths.push_back(name);
      // The separator at the end lets callers append a file name directly.
      return name + static_cast<char>(std::filesystem::path::preferred_separator);
    }
    // ADD_FAILURE marks the test failed but does not stop it, so the caller still gets a path,
    // though no folder stands behind it.
    if (error) {
      ADD_FAILURE() << "cannot make " << name;
      return name + "/";
    }
  }
}

// Removes the folder even when the test failed or MENDER_KEEP_SCRATCH is set. Its path stays in
// the process's list, which does no harm: remove_all on a missing path is not an error.
ScratchFolder::~ScratchFolder() {
  std::error_code error;
  std::filesystem::remove_all(path, error);
}

// Binary mode keeps line ends and control bytes as they are. A file that cannot be opened gives an
// empty result, not a failure.
Bytes readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

DataFileBytes dataFilesOf(const std::string& dir) {
  return {readFileBytes(dir + "NAME2.DAT"), readFileBytes(dir + "INDIV2.DAT"),
          readFileBytes(dir + "MARR2.DAT")};
}

// The references add up to 1, 2, 3, 2 and 1 for names 1 to 5. Name 3, for example, is named by
// individuals 1 and 2 and by the marriage. Tests that expect these counts depend on every slot set
// here.
void writeFiveNameDatabase(const std::string& dir) {
  writeNameFile(dir, std::vector<std::string>{"Smith", "Jones", "SMYTH", "jones", "Brown"});
  std::vector<IndividualRecord> people(3, blankIndividual());
  for (int i = 0; i < 5; ++i) people[0].nameRefs[i] = static_cast<std::int16_t>(i + 1);
  people[1].nameRefs[0] = 3;
  people[1].groups[1].refs[2] = 4;
  people[2].shortGroups[0].ref = 2;
  writeIndividuals(dir, people);
  std::vector<MarriageRecord> marriages(1, blankMarriage());
  marriages[0].group.refs[0] = 3;
  writeMarriages(dir, marriages);
}

// The programs are told apart by address, so a copy of kMemProgram would be taken for the disk
// program.
const char* programExe(const ProgramConstants& program) {
  return &program == &kMemProgram ? MENDER_MEM_EXE : MENDER_DISK_EXE;
}

void writeFileBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// stat follows links: a folder counts as existing, a link whose target is gone does not.
bool pathExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// `length` must be at least 11 to hold the marker and the ten-character count. A count of 5 gives
// 'H', nine spaces, '5', then '#' to the end.
Bytes headerBytes(int count, int length) {
  Bytes header(static_cast<std::size_t>(length), '#');
  char digits[16];
  std::snprintf(digits, sizeof digits, "%10d", count);
  header[0] = 'H';
  // Copies the ten characters without snprintf's closing NUL, so the filler follows the count
  // directly.
  std::memcpy(&header[1], digits, 10);
  return header;
}

// k goes to readRecord unchanged, with no 1 added for a header as readIndividual does.
void readWorkName(FileHandle& workFile, std::int32_t k, WorkNameRecord& record) {
  std::uint8_t bytes[kWorkNameRecordLength];
  readRecord(workFile, k, bytes);
  decodeWorkName(bytes, record);
}

Bytes nameField(const std::string& name) {
  // The field starts as all NUL bytes, so a shorter name is padded by what the copy leaves. The
  // name may have at most kNameFieldLength bytes.
  Bytes field(kNameFieldLength, 0);
  std::memcpy(field.data(), name.data(), name.size());
  return field;
}

// Each record is a two-byte link, the name field and another two-byte link, 21 bytes in all. Every
// field must have its full 17 bytes, or all later records would shift.
void writeNameFile(const std::string& dir, const std::vector<Bytes>& nameFields) {
  Bytes file = headerBytes(static_cast<int>(nameFields.size()), kNameRecordLength);
  int k = 0;
  for (const Bytes& field : nameFields) {
    ++k;
    std::uint8_t link[2];
    // The junk differs from record to record and is never 0 in a small file: name 2 gets 17 in
    // front and -2 behind.
    encodeInt16(static_cast<std::int16_t>(k * 7 + 3), link);
    file.insert(file.end(), link, link + 2);
    file.insert(file.end(), field.begin(), field.end());
    encodeInt16(static_cast<std::int16_t>(-k), link);
    file.insert(file.end(), link, link + 2);
  }
  writeFileBytes(dir + fileNames::names, file);
}

void writeNameFile(const std::string& dir, const std::vector<std::string>& names) {
  std::vector<Bytes> fields;
  for (const std::string& name : names) fields.push_back(nameField(name));
  writeNameFile(dir, fields);
}

// The filler gives each of the 92 bytes its own value, 0xA0 to 0xFB, so a byte that is lost or
// moved shows up in a comparison. Decoding the filler, rather than setting members, also fills the
// fields that are not name references.
IndividualRecord blankIndividual() {
  Bytes bytes(kIndividualRecordLength);
  for (int i = 0; i < kIndividualRecordLength; ++i) bytes[i] = static_cast<std::uint8_t>(0xA0 + i);
  IndividualRecord record;
  decodeIndividual(bytes.data(), record);
  // individualSlots yields pointers into `record`, so writing through them clears the slots in
  // place.
  for (std::int16_t* slot : individualSlots(record)) *slot = 0;
  record.status = ' ';
  return record;
}

MarriageRecord blankMarriage() {
  Bytes bytes(kMarriageRecordLength);
  // 28 bytes from 0xC0 run to 0xDB, again without a repeat.
  for (int i = 0; i < kMarriageRecordLength; ++i) bytes[i] = static_cast<std::uint8_t>(0xC0 + i);
  MarriageRecord record;
  decodeMarriage(bytes.data(), record);
  for (std::int16_t* slot : marriageSlots(record)) *slot = 0;
  record.status = ' ';
  return record;
}

// The header is as long as one record, so individual n starts at byte n * kIndividualRecordLength.
// An empty list writes a header with count 0 and nothing more.
void writeIndividuals(const std::string& dir, const std::vector<IndividualRecord>& records) {
  Bytes file = headerBytes(static_cast<int>(records.size()), kIndividualRecordLength);
  for (const IndividualRecord& record : records) {
    std::uint8_t bytes[kIndividualRecordLength];
    encodeIndividual(record, bytes);
    file.insert(file.end(), bytes, bytes + kIndividualRecordLength);
  }
  writeFileBytes(dir + fileNames::individuals, file);
}

void writeMarriages(const std::string& dir, const std::vector<MarriageRecord>& records) {
  Bytes file = headerBytes(static_cast<int>(records.size()), kMarriageRecordLength);
  for (const MarriageRecord& record : records) {
    std::uint8_t bytes[kMarriageRecordLength];
    encodeMarriage(record, bytes);
    file.insert(file.end(), bytes, bytes + kMarriageRecordLength);
  }
  writeFileBytes(dir + fileNames::marriages, file);
}

namespace {
// Declared ahead for the wrappers below. The default for `options` stands here and so may not be
// repeated at the definition.
int runArmed(const ProgramConstants& program, const std::string& dir, const std::string& keys,
             const std::string& screenLog, std::int64_t faultAt, bool crash, int error,
             const std::vector<std::string>& options = {});
}  // namespace

int runInProcess(const ProgramConstants& program, const std::string& dir, const std::string& keys,
                 const std::string& screenLog) {
  // A `faultAt` of 0 arms no fault; the two values after it then have nothing to act on.
  return runArmed(program, dir, keys, screenLog, 0, false, 0);
}

int runInProcessWithFault(const ProgramConstants& program, const std::string& dir,
                          const std::string& keys, std::int64_t faultAt, bool crash, int error) {
  return runArmed(program, dir, keys, "", faultAt, crash, error);
}

int runInProcessWithOptions(const ProgramConstants& program, const std::string& dir,
                            const std::string& keys, const std::vector<std::string>& options,
                            std::int64_t faultAt, bool crash, int error) {
  return runArmed(program, dir, keys, "", faultAt, crash, error, options);
}

int runInProcessWithLog(const ProgramConstants& program, const std::string& dir,
                        const std::string& keys, const std::vector<std::string>& options,
                        const std::string& screenLog) {
  return runArmed(program, dir, keys, screenLog, 0, false, 0, options);
}

namespace {
// All in-process runs come through here: it writes the key script to a file, builds a command line
// as a shell would pass it, and calls runMender between arming and disarming the fault. When a
// fault is armed to crash, the process ends inside runMender and nothing after that call happens.
int runArmed(const ProgramConstants& program, const std::string& dir, const std::string& keys,
             const std::string& screenLog, std::int64_t faultAt, bool crash, int error,
             const std::vector<std::string>& options) {
  static int runs = 0;
  // One folder serves all runs and lies apart from `dir`, so the key file never appears among the
  // data files a test compares. The running number gives each run its own file.
  static const std::string keyFolder = scratchDir();
  std::string keyPath = keyFolder + "keys-" + std::to_string(++runs) + ".txt";
  {
    // The inner block closes the stream, which puts the script on disk before the run opens it.
    std::ofstream out(keyPath, std::ios::trunc);
    out << keys;
  }
  std::vector<std::string> words = {program.programName, "--keys", keyPath};
  if (!screenLog.empty()) {
    words.push_back("--screen-log");
    words.push_back(screenLog);
  }
  words.insert(words.end(), options.begin(), options.end());
  // Ends the options, so that whatever follows is read as the directory. With an empty `dir` the
  // command line stops here and names no directory.
  words.push_back("--");
  if (!dir.empty()) words.push_back(dir);
  std::vector<char*> argv;
  // argv points into the strings of `words`, so `words` must not change from here until the run is
  // over.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // Armed after the key file is written and disarmed right after the run, so the operation count
  // starts with the run and a fault not reached cannot strike in later test code.
  setFileFault(faultAt, crash, error);
  int status = runMender(program, static_cast<int>(words.size()), argv.data());
  setFileFault(0);
  std::remove(keyPath.c_str());
  return status;
}
}  // namespace

namespace {
// The descriptor that leads to the real stdout during a capture, or -1 when none is active. There
// is room for one, so captures must not be nested.
int savedStdout = -1;
std::string capturePath;

// Counts slots, not records: a record with two changed slots adds 2. The walk starts at `length`
// to pass over the header and stops at the last whole record both images have, so records added or
// cut off at the end are not counted.
template <std::size_t Slots>
int differingSlots(const Bytes& before, const Bytes& now, std::size_t length,
                   const std::array<std::uint16_t, Slots>& offsets) {
  int differing = 0;
  for (std::size_t at = length; at + length <= now.size() && at + length <= before.size();
       at += length)
    for (std::uint16_t offset : offsets)
      if (std::memcmp(&before[at + offset], &now[at + offset], 2) != 0) ++differing;
  return differing;
}
}  // namespace

void beginStdoutCapture() {
  // Text already buffered belongs to the old stdout and must leave before the descriptor changes,
  // or it would land in the capture.
  std::fflush(stdout);
  static const std::string captureFolder = scratchDir();
  capturePath = captureFolder + "stdout.txt";
  int fd = open(capturePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // On failure this returns from the function with savedStdout still -1, so endStdoutCapture gives
  // an empty string.
  ASSERT_GE(fd, 0);
  savedStdout = dup(STDOUT_FILENO);
  dup2(fd, STDOUT_FILENO);
  close(fd);
}

std::string endStdoutCapture() {
  // Must come while the descriptor still leads to the file; otherwise the last buffered text would
  // go to the real stdout and be absent from the result.
  std::fflush(stdout);
  if (savedStdout < 0) return {};
  dup2(savedStdout, STDOUT_FILENO);
  close(savedStdout);
  savedStdout = -1;
  Bytes written = readFileBytes(capturePath);
  std::remove(capturePath.c_str());
  return std::string(written.begin(), written.end());
}

int differingIndividualSlots(const Bytes& before, const Bytes& now) {
  return differingSlots(before, now, kIndividualRecordLength, kIndividualSlotOffsets);
}

int differingMarriageSlots(const Bytes& before, const Bytes& now) {
  return differingSlots(before, now, kMarriageRecordLength, kMarriageSlotOffsets);
}

const std::vector<std::string> kSmithFixtureNames = {"SMITH", "adams", "Jones", "BROWN",
                                                     "clark", "smith", "Smith", "baker"};

// The references come to 1, 1, 3, 3 and 1 for names 1 to 5, and none for ADAMS, the sixth.
// Individual 3 and marriage 2 are left without any of the additional references.
void writeSixNameFixture(const std::string& dir) {
  writeNameFile(dir,
                std::vector<std::string>{"Smith", "Jones", "SMYTH", "jones", "Brown", "ADAMS"});
  std::vector<IndividualRecord> people(5, blankIndividual());
  for (int i = 0; i < 5; ++i)
    people[static_cast<std::size_t>(i)].nameRefs[0] = static_cast<std::int16_t>(i % 6 + 1);
  people[1].groups[2].refs[1] = 3;
  people[3].shortGroups[1].ref = 4;
  writeIndividuals(dir, people);
  std::vector<MarriageRecord> marriages(3, blankMarriage());
  marriages[0].group.refs[0] = 3;
  marriages[2].shortGroup.ref = 4;
  writeMarriages(dir, marriages);
}

// The cursor steps fit the sorted order of the six names in writeSixNameFixture, so a name added
// or changed there changes what this script decides.
const char* const kSixNameDecisions =
    "F1 Down Ctrl+F10 End Down Down Down Down Down Enter \"smith\" Enter "
    "Home Down Down Down Ctrl+F10 Ctrl+F10 Esc";

void writeTwoNameDatabase(const std::string& dir) {
  writeNameFile(dir, std::vector<std::string>{"SMITH", "jones"});
  std::vector<IndividualRecord> people(1, blankIndividual());
  people[0].nameRefs[0] = 1;
  writeIndividuals(dir, people);
  writeMarriages(dir, std::vector<MarriageRecord>(1, blankMarriage()));
}

void writeSmithFixture(const std::string& dir) {
  writeNameFile(dir, kSmithFixtureNames);
  std::vector<IndividualRecord> people(3, blankIndividual());
  people[0].nameRefs[0] = 1;
  people[0].groups[0].refs[1] = 3;
  // One past the eight names, so it lies outside the range that is counted.
  people[0].shortGroups[2].ref = 9;
  people[1].status = 'D';
  people[1].nameRefs[0] = 2;
  // Only the capital 'D' marks a deleted individual. This one still counts, and its reference to 7
  // is the only one that name has.
  people[2].status = 'd';
  people[2].nameRefs[4] = -5;
  people[2].groups[3].refs[3] = 7;
  writeIndividuals(dir, people);
  std::vector<MarriageRecord> marriages(1, blankMarriage());
  // The same name three times in one marriage counts three times; with individual 1's reference
  // that makes four for name 3.
  marriages[0].group.refs[0] = 3;
  marriages[0].group.refs[1] = 3;
  marriages[0].group.refs[3] = 3;
  marriages[0].shortGroup.ref = 9;
  writeMarriages(dir, marriages);
}

// The header takes the first 21 bytes, so name k starts at k * 21: name 2 is bytes 42 to 62. A
// file too short for the whole record gives an empty result.
Bytes nameRecordOf(const Bytes& file, int k) {
  std::size_t at = static_cast<std::size_t>(k) * kNameRecordLength;
  if (file.size() < at + kNameRecordLength) return {};
  return Bytes(file.begin() + static_cast<std::ptrdiff_t>(at),
               file.begin() + static_cast<std::ptrdiff_t>(at + kNameRecordLength));
}

// Rows and columns count from 1 and the arrays from 0, so row 1, column 1 is cells[0][0]. There is
// no range check.
const ScreenCell& screenCell(int row, int column) {
  return consoleState().cells[row - 1][column - 1];
}

std::string screenText(int row, int column, int length) {
  std::string text;
  for (int c = column; c < column + length; ++c)
    text.push_back(static_cast<char>(screenCell(row, c).character));
  return text;
}

std::string screenRowText(int row) {
  return screenText(row, 1, kScreenColumns);
}

bool screenHasAttribute(int row, int column, int length, std::uint8_t attribute) {
  for (int c = column; c < column + length; ++c)
    if (screenCell(row, c).attribute != attribute) return false;
  return true;
}

std::vector<KeyCode> typedKeys(const std::string& text) {
  std::vector<KeyCode> keys;
  // Going through unsigned char keeps characters above 127 positive: byte 0x82 becomes key 130,
  // not -126.
  for (char c : text) keys.push_back(static_cast<KeyCode>(static_cast<unsigned char>(c)));
  return keys;
}

std::string programTag(const ProgramConstants* program) {
  return program == &kMemProgram ? "Mem" : "Disk";
}

std::string programParamName(const testing::TestParamInfo<const ProgramConstants*>& info) {
  return programTag(info.param);
}
