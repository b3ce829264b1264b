// Fault injection into the file layer: the tests' count of file operations,
// in place of the programs' one that counts nothing (see
// platform/file_system.h).
#pragma once

#include <cstdint>

// Every file operation (open, read, write, flush, close, delete, rename;
// each record a walk views) counts as one; the `at`-th from now fails with
// the text it would give, or, with `error`, as if the system had answered
// with that errno value; with `crash` it ends the process at once with
// status 86 instead, with whatever is gathered unwritten. 0 disarms.
void setFileFault(std::int64_t at, bool crash = false, int error = 0);

// The file operations counted since the process started.
std::int64_t fileOperationCount();
