// The --list mode: the names of a database in the order the review screen
// first shows them, with their numbers, the stored texts of the names the
// capitalisation changed, reference counts, the sizes of their groups of
// names equal but for letter case, their Soundex codes and how many names
// share each code, as tab-separated text or CSV on stdout. Every file is
// opened for reading only and none is created.
#pragma once

#include <string>
#include <vector>

#include "driver/command_line.h"
#include "names/program_constants.h"

// Lists the database in `directory` (a DataDirectory ending in "\"), whose
// folder is looked up by the spelling `typedDirectory` as a run looks it up,
// its names capitalised under `capitals`, and returns the exit status: 0
// when listed, 1 after a failed file operation (its text on stderr, as a run
// reports it) or when stdout cannot be written.
int listNames(const ProgramConstants& program, const std::string& directory,
              const std::string& typedDirectory, ListFormat format, CapitalsMode capitals);

// Appends one line of `fields` as the list writes its lines: tab-separated,
// or CSV (fields quoted where needed) with CR LF line ends.
void appendLine(std::string& out, const std::vector<std::string>& fields, ListFormat format);
