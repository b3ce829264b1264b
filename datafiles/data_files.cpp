// The data-file set and the header record; see data_files.h.
#include "datafiles/data_files.h"

#include "datafiles/individual_record.h"
#include "datafiles/marriage_record.h"
#include "platform/run_end.h"

// Opens and closes the data files and reads the record count in their headers. For a count, the
// file is opened with the header's length as its record length, read from offset 0 and closed
// again before the text is parsed.
std::string dataPath(std::string_view directory, std::string_view fileName) {
  std::string path(directory);
  path += fileName;
  return path;
}

// Byte 0 is skipped; bytes 1 to 10 may hold blanks, one sign, then digits up to the first other
// byte, so "   42" gives 42 and a field without digits gives 0.
std::int16_t headerCountOf(const std::uint8_t* header, std::string_view fileName) {
  int i = 1;
  while (i < 11 && header[i] == ' ') ++i;
  bool negative = false;
  if (i < 11 && (header[i] == '-' || header[i] == '+')) {
    negative = header[i] == '-';
    ++i;
  }
  // Ten digits can exceed 32 bits; the wide value lets the range check run before the narrowing to
  // 16 bits.
  std::int64_t value = 0;
  bool any = false;
  for (; i < 11 && header[i] >= '0' && header[i] <= '9'; ++i) {
    value = value * 10 + (header[i] - '0');
    any = true;
  }
  if (negative) value = -value;
  if (any && (value < 0 || value > 32767))
    failRun("Record count out of range in " + std::string(fileName));
  return static_cast<std::int16_t>(any ? value : 0);
}

HeaderRecord readHeaderCount(const DataFolder& folder, std::string_view fileName, OpenMode mode) {
  FileHandle file;
  openFileIn(file, folder, fileName, kHeaderBytes, mode);
  HeaderRecord header{};
  readBytes(file, 0, kHeaderBytes, header.bytes);
  closeFile(file);
  header.count = headerCountOf(header.bytes, fileName);
  return header;
}

void openDataFile(FileHandle& file, const DataFolder& folder, std::string_view fileName,
                  int recordLength) {
  // A file already open stays as it is, whatever name and record length are passed.
  if (isOpen(file)) return;
  openFileIn(file, folder, fileName, recordLength, OpenMode::existing);
}

void openDataFilesReadOnly(DataFileSet& files) {
  openFileIn(files.individuals, *files.folder, fileNames::individuals, kIndividualRecordLength,
             OpenMode::readOnly);
  openFileIn(files.marriages, *files.folder, fileNames::marriages, kMarriageRecordLength,
             OpenMode::readOnly);
}

void closeDataFiles(DataFileSet& files) {
  closeFile(files.individuals);
  closeFile(files.marriages);
}
