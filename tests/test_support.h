// Shared test helpers: scratch folders, small fixture databases written byte
// by byte, whole runs of either program in this process with a key script.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/individual_record.h"
#include "datafiles/marriage_record.h"
#include "datafiles/name_record.h"
#include "names/program_constants.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/key_codes.h"

using Bytes = std::vector<std::uint8_t>;

// A new empty folder under the test's temporary folder, ending in the
// system's separator ("/", on Windows "\"). It is removed when the test
// process ends, unless a test failed or MENDER_KEEP_SCRATCH is set.
std::string scratchDir();

// A scratch folder removed with its contents when it goes.
struct ScratchFolder {
  std::string path = scratchDir();
  ~ScratchFolder();
};

Bytes readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const Bytes& bytes);
bool pathExists(const std::string& path);

// The three data files of the folder `dir` (ending in a separator), byte
// for byte; a missing file reads as empty.
struct DataFileBytes {
  Bytes names, individuals, marriages;
  bool operator==(const DataFileBytes&) const = default;
};
DataFileBytes dataFilesOf(const std::string& dir);

// A small database in `dir`: five names, sorted Brown(5) Jones(2) Jones(4)
// Smith(1) Smyth(3) in both programs, each referred to by individuals and
// marriages.
void writeFiveNameDatabase(const std::string& dir);

// The built program of `program` (mender-mem or mender-disk), for a run in a
// process of its own.
const char* programExe(const ProgramConstants& program);

// A header record of `length` bytes: a marker byte, `count` right-aligned in
// bytes 2-11, then filler text.
Bytes headerBytes(int count, int length);

// The 17-byte name field holding `name` followed by NUL bytes.
Bytes nameField(const std::string& name);

// Record k of an open work file of names, read and decoded as the program
// would read it. A record past the end ends the run with "Input past end of
// file".
void readWorkName(FileHandle& workFile, std::int32_t k, WorkNameRecord& record);

// Writes NAME2.DAT with a header for names.size() and one record per name
// field (17 bytes each, links filled with junk).
void writeNameFile(const std::string& dir, const std::vector<Bytes>& nameFields);
void writeNameFile(const std::string& dir, const std::vector<std::string>& names);

// An individual / marriage with every byte set to filler and every
// name-reference slot 0, status blank.
IndividualRecord blankIndividual();
MarriageRecord blankMarriage();

void writeIndividuals(const std::string& dir, const std::vector<IndividualRecord>& records);
void writeMarriages(const std::string& dir, const std::vector<MarriageRecord>& records);

// A small database of eight names (kSmithFixtureNames), of which 1, 6 and 7
// become "Smith". Name 3 has four references, 1 and 7 one each; a deleted
// individual's reference to 2 and references outside 1 to 8 count nothing.
extern const std::vector<std::string> kSmithFixtureNames;
void writeSmithFixture(const std::string& dir);

// Six names, sorted Adams Brown Jones Jones Smith Smyth, referred to by five
// individuals and three marriages; kSixNameDecisions deletes Brown, merges
// Smyth into Smith and deletes the second Jones twice, which changes all
// three files.
void writeSixNameFixture(const std::string& dir);
extern const char* const kSixNameDecisions;

// Two names, SMITH and jones; one individual naming SMITH; one blank
// marriage.
void writeTwoNameDatabase(const std::string& dir);

// Runs `program` in this process on `dir` with the key script `keys`; with a
// non-empty `screenLog` the snapshots go to that file. Returns the exit status.
int runInProcess(const ProgramConstants& program, const std::string& dir, const std::string& keys,
                 const std::string& screenLog = "");

// The same with further options before the directory (such as
// "--merge-duplicates"), and a fault armed as runInProcessWithFault arms it
// when `faultAt` is not 0.
int runInProcessWithOptions(const ProgramConstants& program, const std::string& dir,
                            const std::string& keys, const std::vector<std::string>& options,
                            std::int64_t faultAt = 0, bool crash = false, int error = 0);

// The same with options and the screen log written to `screenLog`.
int runInProcessWithLog(const ProgramConstants& program, const std::string& dir,
                        const std::string& keys, const std::vector<std::string>& options,
                        const std::string& screenLog);

// The same with a fault armed at the `faultAt`-th file operation of the run
// (see setFileFault); with `crash` the process ends there, with `error` the
// operation fails as if the system had given that errno value.
int runInProcessWithFault(const ProgramConstants& program, const std::string& dir,
                          const std::string& keys, std::int64_t faultAt, bool crash, int error = 0);

// Runs a built program as a child process with the given arguments; returns
// its exit status and collects stderr (and stdout, when `output` is given).
int runChild(const std::string& exe, const std::vector<std::string>& args,
             std::string* errorOutput = nullptr, std::string* output = nullptr);

// Sends what this process writes on stdout to a scratch file until
// endStdoutCapture, which gives stdout back and returns what was written.
void beginStdoutCapture();
std::string endStdoutCapture();

// How many name-reference slots of the records of an INDIV2.DAT or MARR2.DAT
// image hold another value in `now` than in `before`.
int differingIndividualSlots(const Bytes& before, const Bytes& now);
int differingMarriageSlots(const Bytes& before, const Bytes& now);

// The 21-byte NameRecord k+1 of a name file image.
Bytes nameRecordOf(const Bytes& file, int k);

// The names of the entries of `dir`, without "." and "..", sorted.
std::vector<std::string> directoryListing(const std::string& dir);

// A text naming every entry of `dir` with its size, mode, modification and
// change times (to the nanosecond) and a hash of its bytes: equal texts mean
// that nothing in the folder was created, removed, written or touched.
std::string directoryState(const std::string& dir);

// How many files, folders and other system objects this process holds open:
// a count that grows by one with each file left open.
int openFileCount();

// The console's cell at `row` (1-25), `column` (1-80).
const ScreenCell& screenCell(int row, int column);

// The characters of the `length` cells of row `row` from `column`.
std::string screenText(int row, int column, int length);

// The 80 characters of screen row `row` (1-25) of the console.
std::string screenRowText(int row);

// True when every one of the `length` cells of row `row` from `column` has
// `attribute`.
bool screenHasAttribute(int row, int column, int length, std::uint8_t attribute);

// The keys that type `text`, one character a key.
std::vector<KeyCode> typedKeys(const std::string& text);

// "Mem" or "Disk": how the names of test cases tell the two programs apart.
std::string programTag(const ProgramConstants* program);

// The name of a test case of a suite run over the two programs.
std::string programParamName(const testing::TestParamInfo<const ProgramConstants*>& info);
