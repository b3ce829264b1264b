// The benchmark: whole headless runs of both programs on the largest sample
// database, with no decision, with 2000 decisions and with a heavy user's
// review, against the I/O floor and against the record-by-record change
// application, and the added time of single keys, all measured in one
// invocation. Writes a Markdown table.
//
//   mender-bench [--runs N] [--decisions N] [--heavy N] [--out FILE] [--keep DIR]
//
// With --keep, the largest database and the key scripts are left in DIR
// (none.keys, decisions.keys, heavy.keys, far-back.keys, far-forward.keys)
// for profiling by hand.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/review_plans.h"
#include "bench/step_clock.h"
#include "datafiles/change_list.h"
#include "driver/phases.h"
#include "driver/run.h"
#include "names/apply_changes.h"
#include "names/name_order.h"
#include "names/name_table.h"
#include "names/reference_count.h"
#include "platform/console.h"
#include "platform/key_script.h"
#include "platform/keyboard.h"
#include "platform/run_end.h"
#include "review/review_screen.h"
#include "tests/support/apply_changes_literal.h"
#include "tools/child_run.h"
#include "tools/sampledb.h"

namespace {

using Clock = std::chrono::steady_clock;

// The capitalisation the programs' runs take without --capitals: the tables
// made here to plan and check their reviews are loaded under it too.
constexpr CapitalsMode kRunCapitals = CapitalsMode::uniform;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

std::string makeTempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/mender-bench-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  return buffer.data();
}

void copyFile(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out << in.rdbuf();
}

// A fresh copy of a database, on disk before the copy is used: a user's
// files are not waiting in the page cache to be written, and a run that
// flushes them must not pay for the copy.
void copyDatabase(const std::string& from, const std::string& to) {
  mkdir(to.c_str(), 0755);
  for (const char* name : {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT"})
    copyFile(from + "/" + name, to + "/" + name);
  sync();
}

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The programs are run in the scratch folder on the copy named relative to
// it: the data folder is upper-cased, and each of its components that is
// not spelt so is looked up letter case ignored, listing the folder above.
// In a shared /tmp of some hundred thousand entries that listing would cost
// more than the run; a user's folders are small.
constexpr const char* kWorkName = "work";
std::string runFolder = ".";

struct LaunchedRun {
  double seconds;
  long peakKiB;
  int status;
};

// Starts `words` (the program first) in `folder` with stdin and stdout on
// /dev/null and waits for it; what a failing program said goes to stderr.
LaunchedRun startAndWait(const std::string& folder, std::vector<std::string> words) {
  const std::string exe = words.front();
  words.erase(words.begin());
  ChildRun run = runChildProgram(exe, words, false, folder);
  if (run.status != 0) std::fputs(run.errorOutput.c_str(), stderr);
  return {run.seconds, run.peakKiB, run.status};
}

bool readExactly(int fd, void* out, std::size_t count) {
  char* bytes = static_cast<char*>(out);
  while (count > 0) {
    ssize_t got = read(fd, bytes, count);
    if (got <= 0) return false;
    bytes += got;
    count -= static_cast<std::size_t>(got);
  }
  return true;
}

void writeExactly(int fd, const void* from, std::size_t count) {
  const char* bytes = static_cast<const char*>(from);
  while (count > 0) {
    ssize_t done = write(fd, bytes, count);
    if (done <= 0) {
      std::perror("mender-bench: launcher pipe");
      std::exit(1);
    }
    bytes += done;
    count -= static_cast<std::size_t>(done);
  }
}

// The programs are started by a small process forked before the benchmark
// grows: a child's peak memory counts the pages its parent held when it
// forked, and the benchmark's own tables must not be counted as the
// programs'. Requests are the folder to run in and the words of a command,
// each ended by a NUL, after their length; answers are LaunchedRun records.
struct Launcher {
  int requests = -1;
  int answers = -1;
  pid_t pid = -1;
} launcher;

void startLauncher() {
  int toLauncher[2], fromLauncher[2];
  if (pipe(toLauncher) != 0 || pipe(fromLauncher) != 0) {
    std::perror("mender-bench: pipe");
    std::exit(1);
  }
  launcher.pid = fork();
  if (launcher.pid == 0) {
    close(toLauncher[1]);
    close(fromLauncher[0]);
    std::uint32_t length = 0;
    while (readExactly(toLauncher[0], &length, sizeof length)) {
      std::string request(length, '\0');
      if (!readExactly(toLauncher[0], request.data(), length)) break;
      std::vector<std::string> words;
      for (std::size_t from = 0; from < request.size();) {
        std::size_t nul = request.find('\0', from);
        words.push_back(request.substr(from, nul - from));
        from = nul + 1;
      }
      const std::string folder = words.front();
      words.erase(words.begin());
      LaunchedRun run = startAndWait(folder, words);
      writeExactly(fromLauncher[1], &run, sizeof run);
    }
    _exit(0);
  }
  close(toLauncher[0]);
  close(fromLauncher[1]);
  launcher.requests = toLauncher[1];
  launcher.answers = fromLauncher[0];
}

void stopLauncher() {
  close(launcher.requests);
  close(launcher.answers);
  waitpid(launcher.pid, nullptr, 0);
}

LaunchedRun runChild(const std::string& exe, const std::vector<std::string>& args) {
  std::string request = runFolder + '\0' + exe + '\0';
  for (const std::string& arg : args) request += arg + '\0';
  const std::uint32_t length = static_cast<std::uint32_t>(request.size());
  writeExactly(launcher.requests, &length, sizeof length);
  writeExactly(launcher.requests, request.data(), request.size());
  LaunchedRun run{};
  if (!readExactly(launcher.answers, &run, sizeof run)) {
    std::fprintf(stderr, "mender-bench: the launcher ended\n");
    std::exit(1);
  }
  return run;
}

// Reading the three files once and writing a file of NAME2.DAT's size once,
// flushed to disk and renamed over it: what any run has to do at least. One
// run on a fresh copy of the database, in seconds.
double floorOnce(const std::string& master, const std::string& work) {
  copyDatabase(master, work);
  auto start = Clock::now();
  std::vector<char> buffer;
  std::size_t nameBytes = 0;
  for (const char* name : {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT"}) {
    int fd = open((work + "/" + name).c_str(), O_RDONLY);
    struct stat info;
    fstat(fd, &info);
    buffer.resize(static_cast<std::size_t>(info.st_size));
    ssize_t got = read(fd, buffer.data(), buffer.size());
    if (std::strcmp(name, "NAME2.DAT") == 0) nameBytes = static_cast<std::size_t>(got);
    close(fd);
  }
  std::string out = work + "/NAME2.NEW";
  int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char> bytes(nameBytes, 'x');
  ssize_t wrote = write(fd, bytes.data(), bytes.size());
  (void)wrote;
  fsync(fd);
  close(fd);
  rename(out.c_str(), (work + "/NAME2.DAT").c_str());
  int dir = open(work.c_str(), O_RDONLY | O_DIRECTORY);
  fsync(dir);
  close(dir);
  return secondsSince(start);
}

struct Measured {
  double seconds;
  long peakKiB;
  double floor = 0;  // the median of the floor runs made next to the runs, when asked for
};

// Runs the program `runs` times on fresh copies of the database; with
// `withFloor`, one run of the I/O floor comes right before each of them, so
// that both meet the disk in the same moment.
Measured measureProgram(const std::string& exe, const std::string& master, const std::string& work,
                        const std::string& keys, int runs, bool withFloor = false) {
  std::vector<double> times, peaks, floors;
  for (int r = 0; r < runs; ++r) {
    if (withFloor) floors.push_back(floorOnce(master, work));
    copyDatabase(master, work);
    LaunchedRun run = runChild(exe, {"--keys", keys, "--", kWorkName});
    if (run.status != 0) {
      std::fprintf(stderr, "%s ended with status %d\n", exe.c_str(), run.status);
      std::exit(1);
    }
    times.push_back(run.seconds);
    peaks.push_back(static_cast<double>(run.peakKiB));
  }
  return {median(times), static_cast<long>(median(peaks)), floors.empty() ? 0 : median(floors)};
}

// The median of `runs` runs of the floor.
double ioFloor(const std::string& master, const std::string& work, int runs) {
  std::vector<double> times;
  for (int r = 0; r < runs; ++r) times.push_back(floorOnce(master, work));
  return median(times);
}

// The sorted names as the review shows them to mender-mem.
std::vector<std::string> sortedNames(const std::string& master, const std::string& work) {
  copyDatabase(master, work);
  std::string dir = work + "/";
  const DataFolder folder = settleDataDirectory(dir, dir, FolderUse::look);
  NameTable table;
  DataFileSet files;
  std::int16_t individuals = 0, marriages = 0;
  gatherNames(kMemProgram, folder, TableUse::run, kRunCapitals, files, table, individuals,
              marriages);
  std::vector<std::string> names(static_cast<std::size_t>(table.size) + 1);
  for (std::int32_t k = 1; k <= table.size; ++k)
    names[static_cast<std::size_t>(k)] = fetchEntry(table, static_cast<std::int16_t>(k)).name;
  return names;
}

// Times the change application of `plan` made directly on the table, with
// the literal routine or the one-pass one; returns seconds and the files.
double timeChangeApplication(const ProgramConstants& program, const std::string& master,
                             const std::string& work, const std::vector<PlannedDecision>& plan,
                             bool literal, std::string& result) {
  copyDatabase(master, work);
  std::string dir = work + "/";
  const DataFolder folder = settleDataDirectory(dir, dir, FolderUse::look);
  NameTable table;
  DataFileSet files;
  std::int16_t individuals = 0, marriages = 0;
  gatherNames(program, folder, TableUse::run, kRunCapitals, files, table, individuals, marriages);
  ChangeList changes;
  openChangeList(changes, folder);
  for (const PlannedDecision& decision : plan) {
    std::int16_t target = 0;
    if (!decision.deletion) {
      std::int32_t j = decision.position + 1;
      while (compareNames(fetchEntry(table, static_cast<std::int16_t>(j)).name, decision.text) != 0)
        ++j;
      target = fetchEntry(table, static_cast<std::int16_t>(j)).number;
    }
    appendChange(changes, changeSourceOf(table, decision.position), target);
    markActedOn(table, decision.position);
  }
  auto start = Clock::now();
  if (literal)
    applyChangesLiteral(changes, table, files, individuals, marriages);
  else
    applyChanges(changes, table, files, individuals, marriages);
  double seconds = secondsSince(start);
  closeDataFiles(files);
  closeNameTable(table);
  result = fileText(dir + "INDIV2.DAT") + fileText(dir + "MARR2.DAT");
  return seconds;
}

// Phase times of one run in this process.
PhaseTimes phasesOf(const ProgramConstants& program, const std::string& master,
                    const std::string& work, const std::string& keys) {
  copyDatabase(master, work);
  std::vector<std::string> words = {program.programName, "--keys", keys, "--", kWorkName};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  runMender(program, static_cast<int>(words.size()), argv.data());
  return lastPhaseTimes();
}

// `text` with every byte outside printable ASCII as \\xNN.
std::string shown(const std::string& text) {
  std::string out;
  char hex[8];
  for (unsigned char c : text) {
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

// What a review plan does when its key script meets the review screen: the
// script is run on mender-mem's table in this process.
struct ReviewOutcome {
  int deletions = 0, merges = 0, inPlace = 0;
};

ReviewOutcome outcomeOf(const std::string& master, const std::string& work,
                        const std::string& script) {
  copyDatabase(master, work);
  std::string dir = work + "/";
  const DataFolder folder = settleDataDirectory(dir, dir, FolderUse::look);
  NameTable table;
  DataFileSet files;
  std::int16_t individuals = 0, marriages = 0;
  gatherNames(kMemProgram, folder, TableUse::run, kRunCapitals, files, table, individuals,
              marriages);
  std::vector<std::string> before(static_cast<std::size_t>(table.size) + 1);
  for (int k = 1; k <= table.size; ++k)
    before[k] = fetchEntry(table, static_cast<std::int16_t>(k)).name;
  ChangeList changes;
  openChangeList(changes, folder);
  std::vector<KeyCode> keys;
  std::string error;
  if (!parseKeyScript(script, keys, error)) {
    std::fprintf(stderr, "mender-bench: key script: %s\n", error.c_str());
    std::exit(1);
  }
  keys.erase(keys.begin());  // F1 belongs to the warning screen
  useKeyScript(std::move(keys));
  resetConsole();
  reviewNames(table, changes);
  ReviewOutcome outcome;
  for (std::int32_t k = 1; k <= changes.count; ++k)
    ++(readChange(changes, k).target == 0 ? outcome.deletions : outcome.merges);
  for (int k = 1; k <= table.size; ++k)
    if (fetchEntry(table, static_cast<std::int16_t>(k)).name != before[k]) ++outcome.inPlace;
  closeChangeList(changes);
  closeNameTable(table);
  return outcome;
}

// The added time of one key of a kind, for one program: the median over the
// runs of the difference between a run with the keys and one without them.
double addedSeconds(const std::string& exe, const std::string& master, const std::string& work,
                    const std::string& scratch, KeyKind kind, int repeats, int n,
                    const std::string& farBefore, const std::string& farAfter, int runs) {
  KeyScript with = singleKeyScript(kind, repeats, n, farBefore, farAfter);
  KeyScript without = singleKeyBaseline(kind, repeats, n);
  const int keys = with.counts[static_cast<int>(kind)] - without.counts[static_cast<int>(kind)];
  const std::string withPath = scratch + "/single.keys", withoutPath = scratch + "/baseline.keys";
  std::ofstream(withPath) << with.text;
  std::ofstream(withoutPath) << without.text;
  std::vector<double> differences;
  for (int r = 0; r < runs; ++r) {
    double a = measureProgram(exe, master, work, withoutPath, 1).seconds;
    double b = measureProgram(exe, master, work, withPath, 1).seconds;
    differences.push_back((b - a) / std::max(1, keys));
  }
  return median(differences);
}

// The key of the middle: kinds sorted by their time, each weighed by how
// often it comes in `script`.
double medianKey(const double* seconds, const KeyScript& script) {
  std::vector<std::pair<double, int>> byTime;
  for (int k = 0; k < kKeyKinds; ++k) byTime.push_back({seconds[k], script.counts[k]});
  std::sort(byTime.begin(), byTime.end());
  int seen = 0;
  for (const auto& [time, count] : byTime) {
    seen += count;
    if (2 * seen >= script.keys) return time;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5, decisions = 2000, heavy = 4000;
  std::string outPath = "bench-results.md";
  std::string keepPath;
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    if (word == "--runs" && i + 1 < argc)
      runs = std::atoi(argv[++i]);
    else if (word == "--decisions" && i + 1 < argc)
      decisions = std::atoi(argv[++i]);
    else if (word == "--heavy" && i + 1 < argc)
      heavy = std::atoi(argv[++i]);
    else if (word == "--out" && i + 1 < argc)
      outPath = argv[++i];
    else if (word == "--keep" && i + 1 < argc)
      keepPath = argv[++i];
    else {
      std::fprintf(stderr,
                   "usage: mender-bench [--runs N] [--decisions N] [--heavy N] [--out FILE] "
                   "[--keep DIR]\n");
      return 2;
    }
  }
  // Paths given relative to where the benchmark was started.
  char startFolder[4096];
  if (!getcwd(startFolder, sizeof startFolder)) startFolder[0] = '\0';
  auto fromStart = [&](std::string& path) {
    if (!path.empty() && path[0] != '/') path = std::string(startFolder) + "/" + path;
  };
  fromStart(outPath);
  fromStart(keepPath);
  startLauncher();
  try {
    std::string scratch = makeTempDir();
    std::string master = scratch + "/master", small = scratch + "/small",
                work = scratch + "/" + kWorkName;
    runFolder = scratch;
    if (chdir(scratch.c_str()) != 0) {
      std::perror("mender-bench: chdir");
      return 1;
    }
    mkdir(master.c_str(), 0755);
    mkdir(small.c_str(), 0755);
    SampleOptions largest;
    largest.names = largest.individuals = largest.marriages = kMaxSampleRecords;
    largest.seed = 2026;
    makeSampleDatabase(largest, master);
    SampleOptions thousand;
    thousand.names = thousand.individuals = thousand.marriages = 1000;
    thousand.seed = 2026;
    makeSampleDatabase(thousand, small);

    const std::vector<std::string> sorted = sortedNames(master, work);
    const int n = static_cast<int>(sorted.size()) - 1;
    const std::string farBefore = farText(sorted, true), farAfter = farText(sorted, false);
    std::vector<PlannedDecision> plan = lightDecisions(sorted, decisions);
    std::vector<PlannedDecision> heavyPlan = heavyDecisions(sorted, heavy);
    const KeyScript lightScript = keyScriptOf(plan, n);
    const KeyScript heavyScript = keyScriptOf(heavyPlan, n);
    const ReviewOutcome heavyOutcome = outcomeOf(master, work, heavyScript.text);
    std::string noDecision = scratch + "/none.keys", withDecisions = scratch + "/decisions.keys",
                heavyKeys = scratch + "/heavy.keys", smallKeys = scratch + "/small.keys";
    std::ofstream(noDecision) << "F1 Esc\n";
    std::ofstream(withDecisions) << lightScript.text;
    std::ofstream(heavyKeys) << heavyScript.text;
    std::ofstream(smallKeys) << "F1 Esc\n";
    if (!keepPath.empty()) {
      copyDatabase(master, keepPath);
      copyFile(noDecision, keepPath + "/none.keys");
      copyFile(withDecisions, keepPath + "/decisions.keys");
      copyFile(heavyKeys, keepPath + "/heavy.keys");
      std::ofstream(keepPath + "/far-back.keys")
          << singleKeyScript(KeyKind::farBack, 200, n, farBefore, farAfter).text;
      std::ofstream(keepPath + "/far-forward.keys")
          << singleKeyScript(KeyKind::farForward, 200, n, farBefore, farAfter).text;
    }

    double floor = ioFloor(master, work, runs);
    LaunchedRun baseline = runChild(MENDER_MEM_EXE, {"--version"});

    std::ostringstream table;
    char line[1024];
    const int lightMerges = static_cast<int>(std::count_if(
        plan.begin(), plan.end(), [](const PlannedDecision& d) { return !d.deletion; }));
    table << "# Benchmark\n\nLargest database: 32767 names, 32767 individuals, 32767 marriages"
          << " (sample seed 2026). Median of " << runs
          << " runs. The programs run in the "
             "scratch folder with the database named relative to it: the components of a data "
             "folder are upper-cased and each looked up by listing the folder above it, which in "
             "a shared /tmp of hundreds of thousands of entries costs more than a whole run.\n\n"
          << "- light review: " << plan.size() << " decisions (" << lightMerges
          << " merges into the next name, the rest deletions, every tenth on a name acted on "
             "just before), "
          << lightScript.keys << " keys\n";
    std::snprintf(line, sizeof line,
                  "- heavy review: %zu decisions in a sweep forward from the first name and one "
                  "back from the last (%d deletions, %d merges, %d names changed in place; "
                  "merges into a neighbour and into names 2500 positions on, changes in place, "
                  "repeated acts on one name, and %d texts that sort after the last name (\"%s\") "
                  "or before the first (\"%s\"), whose scans walk to the end of the table), "
                  "%d keys\n\n",
                  heavyPlan.size(), heavyOutcome.deletions, heavyOutcome.merges,
                  heavyOutcome.inPlace,
                  heavyScript.counts[static_cast<int>(KeyKind::farBack)] +
                      heavyScript.counts[static_cast<int>(KeyKind::farForward)],
                  shown(farAfter).c_str(), shown(farBefore).c_str(), heavyScript.keys);
    table << line;
    std::snprintf(line, sizeof line,
                  "I/O floor (read the three files, write and flush NAME2.DAT): measured once "
                  "before all programs, %.4f s; and for each row one floor run right before each "
                  "of the program's runs, on a fresh copy of the database as the program gets, "
                  "so that the two meet the disk in the same moment (the machine's disk moves "
                  "between fast and slow phases within minutes). \"x I/O floor\" is the median of "
                  "the program's runs over the median of the floor runs next to them; \"x floor "
                  "measured once\" divides by the floor measured before all programs.\n\n",
                  floor);
    table << line;
    table << "| program | keys | wall s | I/O floor next to it s | x I/O floor | x floor measured "
             "once | peak KiB |\n|---|---|---|---|---|---|---|\n";

    struct Program {
      const char* exe;
      const ProgramConstants* constants;
    } programs[] = {{MENDER_MEM_EXE, &kMemProgram}, {MENDER_DISK_EXE, &kDiskProgram}};
    struct Scenario {
      const char* label;
      const std::string* keys;
    } scenarios[] = {
        {"F1 Esc", &noDecision}, {"light review", &withDecisions}, {"heavy review", &heavyKeys}};
    std::vector<std::string> phaseRows;
    std::string phaseHeader;
    long memHeavyPeak = 0, diskHeavyPeak = 0;
    for (const Program& p : programs) {
      for (const Scenario& scenario : scenarios) {
        Measured m = measureProgram(p.exe, master, work, *scenario.keys, runs, true);
        std::snprintf(line, sizeof line, "| %s | %s | %.4f | %.4f | %.2f | %.2f | %ld |\n",
                      p.constants->programName, scenario.label, m.seconds, m.floor,
                      m.seconds / m.floor, m.seconds / floor, m.peakKiB);
        table << line;
        if (scenario.keys == &heavyKeys)
          (p.constants == &kMemProgram ? memHeavyPeak : diskHeavyPeak) = m.peakKiB;
        PhaseTimes phases = phasesOf(*p.constants, master, work, *scenario.keys);
        if (phaseHeader.empty()) {
          phaseHeader = "| program | keys |";
          std::string rule = "|---|---|";
          for (int k = 0; k < phases.count; ++k) {
            phaseHeader += std::string(" ") + phases.titles[k] + " |";
            rule += "---|";
          }
          phaseHeader += "\n" + rule + "\n";
        }
        std::string row =
            std::string("| ") + p.constants->programName + " | " + scenario.label + " |";
        for (int k = 0; k < phases.count; ++k) {
          std::snprintf(line, sizeof line, " %.4f |", phases.seconds[k]);
          row += line;
        }
        phaseRows.push_back(row + "\n");
      }
    }
    Measured smallDisk = measureProgram(MENDER_DISK_EXE, small, work, smallKeys, runs);
    Measured largeDisk = measureProgram(MENDER_DISK_EXE, master, work, noDecision, runs);
    Measured largeMem = measureProgram(MENDER_MEM_EXE, master, work, withDecisions, runs);
    table << "\n## Steps of one run, seconds\n\n" << phaseHeader;
    for (const std::string& row : phaseRows) table << row;

    // Single keys: the added time of one key of each kind.
    struct KindRun {
      KeyKind kind;
      int repeats;
    } kinds[] = {{KeyKind::arrow, 1000},    {KeyKind::page, 400},  {KeyKind::deletion, 200},
                 {KeyKind::typed, 300},     {KeyKind::enter, 200}, {KeyKind::farBack, 200},
                 {KeyKind::farForward, 200}};
    double added[2][kKeyKinds] = {};
    for (int program = 0; program < 2; ++program)
      for (const KindRun& k : kinds)
        added[program][static_cast<int>(k.kind)] =
            addedSeconds(programs[program].exe, master, work, scratch, k.kind, k.repeats, n,
                         farBefore, farAfter, runs);
    table << "\n## Single keys, added ms a key\n\n"
          << "Each kind as the difference between a run with many such keys and one without "
             "them, divided by their number, median of "
          << runs << " pairs of runs; the count is how often the kind comes in the heavy review. "
          << "The worst key is an Enter whose scan walks over the whole table (from the last "
             "name back, or from the first forward); the median key is the kind in the middle "
             "of the heavy review's keys ordered by their time.\n\n"
          << "| key | in the heavy review | mender-mem ms | mender-disk ms |\n|---|---|---|---|\n";
    for (const KindRun& k : kinds) {
      const int i = static_cast<int>(k.kind);
      std::snprintf(line, sizeof line, "| %s | %d | %.4f | %.4f |\n", keyKindName(k.kind),
                    heavyScript.counts[i], added[0][i] * 1000, added[1][i] * 1000);
      table << line;
    }
    std::snprintf(line, sizeof line,
                  "| worst key (the slower whole-table scan) | | %.4f | %.4f |\n"
                  "| median key of the heavy review | | %.4f | %.4f |\n",
                  std::max(added[0][5], added[0][6]) * 1000,
                  std::max(added[1][5], added[1][6]) * 1000,
                  medianKey(added[0], heavyScript) * 1000, medianKey(added[1], heavyScript) * 1000);
    table << line;

    table << "\n## Change application, " << plan.size() << " decisions of the light review\n\n"
          << "| program | record by record s | one pass s | speed-up | same bytes "
             "|\n|---|---|---|---|---|\n";
    for (const Program& p : programs) {
      std::string literalFiles, fastFiles;
      double literal = timeChangeApplication(*p.constants, master, work, plan, true, literalFiles);
      std::vector<double> fastTimes;
      for (int r = 0; r < runs; ++r)
        fastTimes.push_back(
            timeChangeApplication(*p.constants, master, work, plan, false, fastFiles));
      double fast = median(fastTimes);
      std::snprintf(line, sizeof line, "| %s | %.3f | %.4f | %.0f | %s |\n",
                    p.constants->programName, literal, fast, literal / fast,
                    literalFiles == fastFiles ? "yes" : "NO");
      table << line;
    }
    std::snprintf(line, sizeof line,
                  "\n## Memory\n\n- process baseline (`mender-mem --version`): %ld KiB\n"
                  "- mender-mem, largest, light review: %ld KiB (%ld KiB over the baseline); "
                  "heavy review: %ld KiB (%ld KiB over)\n"
                  "- mender-disk, 1000 names / individuals / marriages: %ld KiB; largest: %ld KiB "
                  "(grows by %ld KiB); largest, heavy review: %ld KiB\n",
                  baseline.peakKiB, largeMem.peakKiB, largeMem.peakKiB - baseline.peakKiB,
                  memHeavyPeak, memHeavyPeak - baseline.peakKiB, smallDisk.peakKiB,
                  largeDisk.peakKiB, largeDisk.peakKiB - smallDisk.peakKiB, diskHeavyPeak);
    table << line;
    stopLauncher();
    std::ofstream(outPath) << table.str();
    std::fputs(table.str().c_str(), stdout);
    std::string cleanup = "rm -rf '" + scratch + "'";
    if (std::system(cleanup.c_str()) != 0)
      std::fprintf(stderr, "could not remove %s\n", scratch.c_str());
  } catch (const RunFailure& failure) {
    std::fprintf(stderr, "mender-bench: %s\n", failure.text.c_str());
    return 1;
  }
  return 0;
}
