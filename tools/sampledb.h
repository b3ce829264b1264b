// The sample-database maker: builds a NAME2.DAT, INDIV2.DAT and MARR2.DAT of
// any size the format allows, from a seed, with the name forms, padding,
// header forms and reference patterns that real databases show. A tool for
// tests, benchmarks and trying the programs out; not part of the programs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The largest record count a data file can hold after its header.
constexpr int kMaxSampleRecords = 32767;

struct SampleOptions {
  int names = 2000;              // name records after the NAME2.DAT header, 0 to 32767
  int individuals = 3000;        // individual records after the INDIV2.DAT header, 0 to 32767
  int marriages = 1000;          // marriage records after the MARR2.DAT header, 0 to 32767
  std::uint32_t seed = 1;        // the same seed and options give the same bytes everywhere
  int emptySlotPercent = 60;     // name-reference slots holding 0
  int outOfRangePercent = 1;     // filled slots holding a negative number or one above `names`
  int deletedPercent = 3;        // records with status "D"
  int smallDeletedPercent = 1;   // live records with status "d"
  int repeatPercent = 5;         // records holding one name in two of their slots
  int trailingBlankPercent = 3;  // names stored with trailing blanks
  // The links of NAME2.DAT: shaped like links but pointing anywhere, or those
  // of a search tree over the stored names with name 1 at the root, as a
  // sound database holds them.
  bool searchTree = false;
};

// The bytes of the three files, header record first.
struct SampleFiles {
  std::vector<std::uint8_t> names;        // 21 * (1 + names) bytes
  std::vector<std::uint8_t> individuals;  // 92 * (1 + individuals) bytes
  std::vector<std::uint8_t> marriages;    // 28 * (1 + marriages) bytes
};

// Builds the three files in memory. A count outside 0 to 32767 or a percent
// outside 0 to 100 ends the run (failRun) naming the option.
SampleFiles buildSampleDatabase(const SampleOptions& options);

// Builds the files and writes them as NAME2.DAT, INDIV2.DAT and MARR2.DAT
// into `hostDirectory`, an existing directory of the host, creating or
// emptying each file. Bad options, or a file that cannot be written, end the
// run (failRun) with a text naming the cause.
void makeSampleDatabase(const SampleOptions& options, const std::string& hostDirectory);
