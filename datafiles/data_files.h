// The data-file set: the names of the files in the DataDirectory, the record
// count in the header of NAME2.DAT, INDIV2.DAT and MARR2.DAT, and the open
// handles the record routines share for the whole run.
//
// The DataDirectory is the folder of the database as the DOS program names
// it: the directory text, always ending in "\", to which each file name is
// appended; it is settled once at start-up into a DataFolder (files.h), and
// every file of the set is opened relative to it. nameCount,
// individualCount and marriageCount are the record counts of the three
// headers, and nameHeader the header record of NAME2.DAT.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace fileNames {
constexpr const char* names = "NAME2.DAT";
constexpr const char* individuals = "INDIV2.DAT";
constexpr const char* marriages = "MARR2.DAT";
constexpr const char* changes = "CHANGES.LST";
constexpr const char* workNames = "NAME2.NEW";
constexpr const char* newIndividuals = "INDIV2.TMP";  // INDIV2.DAT being rewritten
constexpr const char* newMarriages = "MARR2.TMP";     // MARR2.DAT being rewritten
constexpr const char* newNamesDisk = "NAME2.DXX";
constexpr const char* mergeRun = "NAME2.XXX";
constexpr const char* mergeNext = "NAME2.XXY";
constexpr const char* commitRecord = "COMMIT.REC";  // the replacements that belong together
}  // namespace fileNames

// Every work file of either program: none of them is ever a data file, and a
// run removes whatever carries one of their names before it begins.
constexpr const char* kWorkFileNames[] = {fileNames::changes,        fileNames::workNames,
                                          fileNames::newIndividuals, fileNames::newMarriages,
                                          fileNames::newNamesDisk,   fileNames::mergeRun,
                                          fileNames::mergeNext,      fileNames::commitRecord};

constexpr int kHeaderBytes = 21;
constexpr int kNameRecordLength = 21;

struct HeaderRecord {
  std::uint8_t bytes[kHeaderBytes];
  std::int16_t count;  // the record count of bytes 2-11
};

// The database files of one run, each opened at its first use and kept open.
struct DataFileSet {
  const DataFolder* folder = nullptr;  // the DataDirectory, settled
  FileHandle individuals;
  FileHandle marriages;
};

// The DataDirectory followed directly by `fileName`.
std::string dataPath(std::string_view directory, std::string_view fileName);

// The record count written in bytes 2-11 of a header: leading blanks skipped,
// the digits up to the first character that is not one; no number gives 0.
// A count below 0 or above 32767 ends the run with a report naming `fileName`.
std::int16_t headerCountOf(const std::uint8_t* header, std::string_view fileName);

// Opens DataDirectory + `fileName` (which must exist: "File not found"),
// reads its first 21 bytes ("Input past end of file" when shorter), takes the
// count and closes the file. `mode` is existing or readOnly.
HeaderRecord readHeaderCount(const DataFolder& folder, std::string_view fileName,
                             OpenMode mode = OpenMode::existing);

// Opens a database file of the set for its records when not open yet.
void openDataFile(FileHandle& file, const DataFolder& folder, std::string_view fileName,
                  int recordLength);

// Opens INDIV2.DAT and MARR2.DAT of the set for reading only, so that the
// record routines read through these handles and nothing can be written.
void openDataFilesReadOnly(DataFileSet& files);

// Closes the open handles of the set.
void closeDataFiles(DataFileSet& files);
