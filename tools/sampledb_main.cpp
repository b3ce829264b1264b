// The mender-sampledb command: writes a sample NAME2.DAT, INDIV2.DAT and
// MARR2.DAT into a directory, shaped by its options.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/run_end.h"
#include "tools/sampledb.h"

namespace {

// Goes to stdout for --help and to stderr after a usage error. The ranges and defaults in it are
// typed by hand, so a change to SampleOptions or kMaxSampleRecords has to be repeated here.
constexpr const char* kUsage =
    "Usage: mender-sampledb [--names N] [--individuals N] [--marriages N] [--seed S]\n"
    "                       [--deleted-percent P] [--out-of-range-percent P] [--search-tree]\n"
    "                       DIRECTORY\n"
    "Writes a sample NAME2.DAT, INDIV2.DAT and MARR2.DAT into DIRECTORY (created when\n"
    "missing; existing files are replaced). N is 0 to 32767 (defaults: 2000 names,\n"
    "3000 individuals, 1000 marriages), S is 0 to 4294967295 (default 1), P is 0 to 100.\n"
    "--search-tree gives NAME2.DAT the links of a search tree over its names instead of\n"
    "links pointing anywhere. The same options always give the same bytes.\n";

// The decimal number `text` when it is one and lies in `low` to `high`.
bool parseNumber(std::string_view text, std::uint64_t low, std::uint64_t high,
                 std::uint64_t& value) {
  // Ten digits are enough for the largest seed, 4294967295, and even 9999999999 fits in 64 bits,
  // so the sum below cannot overflow. Leading zeros count towards the ten.
  if (text.empty() || text.size() > 10) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value >= low && value <= high;
}

// Returns the exit status for main to pass on: 2 for a mistake on the command line, where failed
// work gives 1.
int usageError(const std::string& text) {
  std::fprintf(stderr, "mender-sampledb: %s\n%s", text.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  SampleOptions options;
  std::string directory;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg.size() < 2 || arg.substr(0, 2) != "--") {
      if (!directory.empty()) return usageError("more than one DIRECTORY given");
      directory = arg;
      continue;
    }
    // Tested before the split at "=", since this switch takes no value: "--search-tree=1" ends as
    // an unknown option.
    if (arg == "--search-tree") {
      options.searchTree = true;
      continue;
    }
    std::string_view name = arg;
    std::string_view value;
    bool inlineValue = false;
    // "--names=50" splits into "--names" and "50". The flag is needed because "--names=" has an
    // empty value too, which must be refused as a bad number and not filled from the next
    // argument.
    if (std::size_t eq = arg.find('='); eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      inlineValue = true;
    }
    // Stays null for --seed alone, whose field is unsigned 32-bit and cannot be reached through an
    // int pointer; the store below relies on that.
    int* count = nullptr;
    std::uint64_t high = kMaxSampleRecords;
    if (name == "--names") {
      count = &options.names;
    } else if (name == "--individuals") {
      count = &options.individuals;
    } else if (name == "--marriages") {
      count = &options.marriages;
    } else if (name == "--deleted-percent") {
      count = &options.deletedPercent;
      high = 100;
    } else if (name == "--out-of-range-percent") {
      count = &options.outOfRangePercent;
      high = 100;
    } else if (name == "--seed") {
      high = 0xFFFFFFFFULL;
    } else {
      return usageError("unknown option " + std::string(arg));
    }
    if (!inlineValue) {
      if (i + 1 >= argc) return usageError(std::string(name) + " needs a value");
      // Steps past the value as well, or the next round would take it for the DIRECTORY.
      value = argv[++i];
    }
    std::uint64_t number = 0;
    if (!parseNumber(value, 0, high, number))
      return usageError("bad value for " + std::string(name) + ": " + std::string(value));
    // `high` has already limited the number to what the target type holds, so neither cast loses
    // digits.
    if (count != nullptr)
      *count = static_cast<int>(number);
    else
      options.seed = static_cast<std::uint32_t>(number);
  }
  if (directory.empty()) return usageError("no DIRECTORY given");

  // makeSampleDatabase expects an existing directory. With an error_code the call reports failure
  // instead of throwing, and a directory that is already there is no error.
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) {
    std::fprintf(stderr, "mender-sampledb: cannot create %s: %s\n", directory.c_str(),
                 error.message().c_str());
    return 1;
  }
  try {
    makeSampleDatabase(options, directory);
  } catch (const RunFailure& failure) {
    std::fprintf(stderr, "mender-sampledb: %s\n", failure.text.c_str());
    return 1;
  }
  std::printf(
      "mender-sampledb: wrote %d name%s, %d individual%s and %d marriage%s (seed %u) to %s\n",
      options.names, options.names == 1 ? "" : "s", options.individuals,
      options.individuals == 1 ? "" : "s", options.marriages, options.marriages == 1 ? "" : "s",
      static_cast<unsigned>(options.seed), directory.c_str());
  return 0;
}
