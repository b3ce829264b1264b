// Name tables of a test's own making; see sorted_table.h.
#include "tests/support/sorted_table.h"

#include "names/name_table_storage.h"
#include "tests/support/kept_folders.h"

// Both overloads end in the one below, which closes what the table held, resets it, and stores the
// entries in the order given through the memory or work-file calls that fit `program.table`.
// Nothing is sorted here, so the caller must pass the entries already in order.
void makeSortedNameTable(NameTable& table, const ProgramConstants& program,
                         std::string_view directory, const std::vector<NameEntry>& entries) {
  static const DataFolder none;  // a table in memory that writes no file needs none
  makeSortedNameTable(table, program, directory.empty() ? none : keptFolder(std::string(directory)),
                      entries);
}

void makeSortedNameTable(NameTable& table, const ProgramConstants& program,
                         const DataFolder& folder, const std::vector<NameEntry>& entries) {
  closeNameTable(table);
  table = NameTable{};
  table.program = &program;
  // The table keeps the addresses of the program and the folder, so both must outlive it.
  table.folder = &folder;
  const bool inMemory = program.table == TableKind::memory;
  table.size = static_cast<std::int16_t>(entries.size());
  // One count more than entries, so that an index from 1 to the size is valid: three entries give
  // indexes 0 to 3.
  table.counts.assign(entries.size() + 1, 0);
  if (inMemory)
    memoryPrepare(table);
  else
    workFilePrepare(table);
  for (std::size_t p = 1; p <= entries.size(); ++p) {
    auto position = static_cast<std::int16_t>(p);
    if (inMemory)
      memoryStoreEntry(table, position, entries[p - 1]);
    else
      workFileStoreEntry(table, position, entries[p - 1]);
  }
}
