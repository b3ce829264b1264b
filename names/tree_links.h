// The new tree: links built by bisection of the sorted NameTable with the
// entry of name 1 at the root, and the new name file written from them.
#pragma once

#include <cstdint>

#include "names/name_table.h"

// Sets the left and right links of every entry of the sorted table.
void buildTreeLinks(NameTable& table);

// Writes the new name file (the program's newNameFile): the header as read,
// then each entry k as record old(k)+1 with its links and padded name, with
// the gauge running. The file is flushed to disk and closed.
void writeNewNameFile(NameTable& table);
