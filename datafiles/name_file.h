// NAME2.DAT as it is stored, read for reading only: its header, its length
// and its name records with their links, for the looks at a database that
// change nothing.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "datafiles/data_files.h"
#include "datafiles/name_record.h"

struct StoredNameFile {
  HeaderRecord header{};
  std::int64_t length = 0;          // the file's length in bytes
  std::vector<NameRecord> records;  // names 1 to the count, or as many as the
                                    // file holds whole; element 0 unused
};

// Opens NAME2.DAT of `folder` for reading only and reads its header and
// its name records, up to the header's count. A missing file ends the run
// with "File not found", one shorter than its header with "Input past end of
// file", a count out of range as headerCountOf says; a file that holds fewer
// records than its count gives the records it holds.
StoredNameFile readStoredNameFile(const DataFolder& folder);
