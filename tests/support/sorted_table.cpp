// Name tables of a test's own making; see sorted_table.h.
#include "tests/support/sorted_table.h"

#include "names/name_table_storage.h"

void makeSortedNameTable(NameTable& table, const ProgramConstants& program,
                         std::string_view directory, const std::vector<NameEntry>& entries) {
  closeNameTable(table);
  table = NameTable{};
  table.program = &program;
  table.directory = directory;
  table.size = static_cast<std::int16_t>(entries.size());
  table.counts.assign(entries.size() + 1, 0);
  const bool inMemory = program.table == TableKind::memory;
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
