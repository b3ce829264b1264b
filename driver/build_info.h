// Which build a program is, as --version tells it.
#pragma once

#include <string>

// Two lines: the program's name and version, then its build: the build
// type, the compiler and its version, whether the sanitizers are on, and the
// commit of the source when the build was configured from a git checkout.
// For example:
//   mender-mem 1.0.0
//   Release build, GCC 12.2.0, sanitizers off, commit 1a2b3c4
std::string buildDescription(const char* programName);
