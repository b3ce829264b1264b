// The command line of both programs, options in any order before or after
// the other words, each value as "--option=value" or "--option value", "--"
// ending the options; one table of options:
//   PROGRAM [--keys FILE] [--screen-log FILE] [--merge-duplicates] [--quiet]
//           [--backup DIR] [--decisions FILE] [--report FILE] [--dry-run]
//           [--capitals=MODE] [--] [DIRECTORY ...]
//   PROGRAM --list DIRECTORY [--format=tsv|csv] [--capitals=MODE]
//   PROGRAM --check DIRECTORY [--capitals=MODE]
//   PROGRAM --help | -h | --version
#pragma once

#include <string>

#include "names/capitalize.h"

// What the program is asked to do besides a run: a read-only look.
enum class LookMode { none, list, check };
enum class ListFormat { tsv, csv };

struct CommandLine {
  bool help = false;
  bool version = false;
  std::string keysPath;          // empty: keys from the terminal
  std::string screenLogPath;     // empty: no screen log
  bool mergeDuplicates = false;  // merge every group of equal spellings as the review starts
  bool quiet = false;            // no summary on stdout at the end
  bool dryRun = false;           // the run on a private copy; the data directory stays as it is
  std::string backupDirectory;   // empty: no backup
  std::string decisionsPath;     // empty: no decisions file
  std::string reportPath;        // empty: no report of the decisions
  std::string tail;              // the words after the options, joined by single blanks
  LookMode look = LookMode::none;
  std::string lookDirectory;  // the DIRECTORY of --list or --check
  ListFormat format = ListFormat::tsv;
  bool formatGiven = false;
  std::string formatName;                         // as given: tsv or csv
  bool listAsked = false;                         // --list
  bool checkAsked = false;                        // --check
  std::string capitalsName;                       // as given: uniform, all or none
  CapitalsMode capitals = CapitalsMode::uniform;  // which names the loading capitalises
  std::string error;                              // a usage error, empty when the line is good
};

CommandLine parseCommandLine(int argc, char** argv);

// The DataDirectory a command tail gives: leading blanks dropped, a-z put
// into capitals, "\" appended when missing; empty when no directory is given.
std::string directoryOfTail(const std::string& tail);

// The same directory as the user wrote it, letters as they were: the folder
// is looked up by this spelling first.
std::string typedDirectoryOfTail(const std::string& tail);

// Appends "\" when `directory` does not end in it.
std::string withFinalBackslash(std::string directory);

// The usage text.
std::string usageText(const char* programName);

// The keys of the review screen and the key names of a key script, as
// --help lists them.
std::string reviewKeysText();
