// The benchmark: whole headless runs of both programs on the largest sample
// database, with no decision and with 2000 decisions, against the I/O floor
// and against the record-by-record change application, all measured in one
// invocation. Writes a Markdown table.
//
//   mender-bench [--runs N] [--decisions N] [--out FILE] [--keep DIR]
//
// With --keep, the largest database and the two key scripts are left in DIR
// (none.keys, decisions.keys) for profiling by hand.
#include <fcntl.h>
#include <sys/stat.h>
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

#include "datafiles/change_list.h"
#include "driver/phases.h"
#include "driver/run.h"
#include "names/apply_changes.h"
#include "names/name_order.h"
#include "names/name_table.h"
#include "names/reference_count.h"
#include "platform/console.h"
#include "platform/run_end.h"
#include "tools/child_run.h"
#include "tools/sampledb.h"

namespace {

using Clock = std::chrono::steady_clock;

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

// One decision of the review: at sorted position `position`, delete (target
// 0) or merge into the next name, whose text is typed.
struct Decision {
  std::int16_t position;
  bool merge;
  std::string text;
};

// Decisions spread over the list; every tenth acts again on the name just
// acted on, so that its expected count is negative.
std::vector<Decision> planDecisions(const std::vector<std::string>& sorted, int wanted) {
  int n = static_cast<int>(sorted.size()) - 1;
  std::vector<Decision> plan;
  if (n < 2) return plan;
  int fresh = wanted - wanted / 10;
  int step = std::max(1, (n - 2) / std::max(1, fresh));
  int position = 1;
  for (int d = 0; d < wanted; ++d) {
    if (d % 10 == 9 && !plan.empty()) {
      plan.push_back({plan.back().position, false, ""});
      continue;
    }
    if (!plan.empty()) position += step;
    if (position >= n) break;
    // Merge into the first following name of another text.
    std::size_t next = static_cast<std::size_t>(position) + 1;
    while (next < sorted.size() && compareNames(sorted[next], sorted[position]) == 0) ++next;
    const std::string text = next < sorted.size() ? sorted[next] : "";
    bool merge = d % 2 == 1 && !text.empty() && text.size() <= 16 && text.back() != ' ';
    plan.push_back({static_cast<std::int16_t>(position), merge, merge ? text : ""});
  }
  return plan;
}

// The key script that makes `plan` on the review screen.
std::string keyScriptOf(const std::vector<Decision>& plan) {
  std::string script = "F1\n";
  int first = 1, highlight = 1;
  for (const Decision& decision : plan) {
    while (decision.position >= first + 80) {
      script += "PageDown\n";
      first += 80;
      highlight = first;
    }
    for (; highlight < decision.position; ++highlight) script += "Down ";
    if (decision.merge) {
      script += "\nEnter";
      for (unsigned char c : decision.text) {
        script += ' ';
        script += std::to_string(c);
      }
      script += " Enter\n";
    } else {
      script += "\nCtrl+F10\n";
    }
  }
  return script + "Esc\n";
}

struct Measured {
  double seconds;
  long peakKiB;
};

Measured measureProgram(const std::string& exe, const std::string& master, const std::string& work,
                        const std::string& keys, int runs) {
  std::vector<double> times, peaks;
  for (int r = 0; r < runs; ++r) {
    copyDatabase(master, work);
    ChildRun run = runChildProgram(exe, {"--keys", keys, "--", work});
    if (run.status != 0) {
      std::fprintf(stderr, "%s ended with status %d\n%s", exe.c_str(), run.status,
                   run.errorOutput.c_str());
      std::exit(1);
    }
    times.push_back(run.seconds);
    peaks.push_back(static_cast<double>(run.peakKiB));
  }
  return {median(times), static_cast<long>(median(peaks))};
}

// Reading the three files once and writing a file of NAME2.DAT's size once,
// flushed to disk and renamed over it: what any run has to do at least.
double ioFloor(const std::string& master, const std::string& work, int runs) {
  std::vector<double> times;
  for (int r = 0; r < runs; ++r) {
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
    times.push_back(secondsSince(start));
  }
  return median(times);
}

// The sorted names as the review shows them to mender-mem.
std::vector<std::string> sortedNames(const std::string& master, const std::string& work) {
  copyDatabase(master, work);
  std::string dir = work + "/";
  NameTable table;
  loadNameTable(table, kMemProgram, dir);
  alphabetizeNames(table);
  std::vector<std::string> names(static_cast<std::size_t>(table.size) + 1);
  for (std::int32_t k = 1; k <= table.size; ++k)
    names[static_cast<std::size_t>(k)] = fetchEntry(table, static_cast<std::int16_t>(k)).name;
  return names;
}

// Times the change application of `plan` made directly on the table, with
// the literal routine or the one-pass one; returns seconds and the files.
double timeChangeApplication(const ProgramConstants& program, const std::string& master,
                             const std::string& work, const std::vector<Decision>& plan,
                             bool literal, std::string& result) {
  copyDatabase(master, work);
  std::string dir = work + "/";
  NameTable table;
  DataFileSet files;
  files.directory = dir;
  loadNameTable(table, program, dir);
  std::int16_t individuals = readHeaderCount(dir, "INDIV2.DAT").count;
  std::int16_t marriages = readHeaderCount(dir, "MARR2.DAT").count;
  countIndividualReferences(files, individuals, table);
  countMarriageReferences(files, marriages, table);
  alphabetizeNames(table);
  ChangeList changes;
  openChangeList(changes, dir);
  for (const Decision& decision : plan) {
    std::int16_t target = 0;
    if (decision.merge) {
      std::int32_t j = decision.position + 1;
      while (compareNames(fetchEntry(table, static_cast<std::int16_t>(j)).name, decision.text) != 0)
        ++j;
      target = fetchEntry(table, static_cast<std::int16_t>(j)).number;
    }
    appendChange(changes, changeSourceOf(table, decision.position), target);
    turnCountSign(table, decision.position);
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
  std::vector<std::string> words = {program.programName, "--keys", keys, "--", work};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  runMender(program, static_cast<int>(words.size()), argv.data());
  return lastPhaseTimes();
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5, decisions = 2000;
  std::string outPath = "bench-results.md";
  std::string keepPath;
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    if (word == "--runs" && i + 1 < argc)
      runs = std::atoi(argv[++i]);
    else if (word == "--decisions" && i + 1 < argc)
      decisions = std::atoi(argv[++i]);
    else if (word == "--out" && i + 1 < argc)
      outPath = argv[++i];
    else if (word == "--keep" && i + 1 < argc)
      keepPath = argv[++i];
    else {
      std::fprintf(stderr,
                   "usage: mender-bench [--runs N] [--decisions N] [--out FILE] [--keep DIR]\n");
      return 2;
    }
  }
  try {
    std::string scratch = makeTempDir();
    std::string master = scratch + "/master", small = scratch + "/small", work = scratch + "/work";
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

    std::vector<Decision> plan = planDecisions(sortedNames(master, work), decisions);
    std::string noDecision = scratch + "/none.keys", withDecisions = scratch + "/decisions.keys",
                smallKeys = scratch + "/small.keys";
    std::ofstream(noDecision) << "F1 Esc\n";
    std::ofstream(withDecisions) << keyScriptOf(plan);
    std::ofstream(smallKeys) << "F1 Esc\n";
    if (!keepPath.empty()) {
      copyDatabase(master, keepPath);
      copyFile(noDecision, keepPath + "/none.keys");
      copyFile(withDecisions, keepPath + "/decisions.keys");
    }

    double floor = ioFloor(master, work, runs);
    ChildRun baseline = runChildProgram(MENDER_MEM_EXE, {"--version"});

    std::ostringstream table;
    char line[512];
    table << "# Benchmark\n\nLargest database: 32767 names, 32767 individuals, 32767 marriages"
          << " (sample seed 2026); " << plan.size() << " decisions ("
          << std::count_if(plan.begin(), plan.end(), [](const Decision& d) { return d.merge; })
          << " merges, the rest deletions, every tenth on a name acted on just before). Median of "
          << runs << " runs.\n\n";
    std::snprintf(line, sizeof line,
                  "I/O floor (read the three files, write and flush NAME2.DAT): %.4f s\n\n", floor);
    table << line;
    table << "| program | keys | wall s | x I/O floor | peak KiB |\n|---|---|---|---|---|\n";

    struct Program {
      const char* exe;
      const ProgramConstants* constants;
    } programs[] = {{MENDER_MEM_EXE, &kMemProgram}, {MENDER_DISK_EXE, &kDiskProgram}};
    std::vector<std::string> phaseRows;
    std::string phaseHeader;
    for (const Program& p : programs) {
      for (int scriptIndex = 0; scriptIndex < 2; ++scriptIndex) {
        const std::string& keys = scriptIndex == 0 ? noDecision : withDecisions;
        Measured m = measureProgram(p.exe, master, work, keys, runs);
        std::snprintf(line, sizeof line, "| %s | %s | %.3f | %.1f | %ld |\n",
                      p.constants->programName, scriptIndex == 0 ? "F1 Esc" : "2000 decisions",
                      m.seconds, m.seconds / floor, m.peakKiB);
        table << line;
        PhaseTimes phases = phasesOf(*p.constants, master, work, keys);
        if (phaseHeader.empty()) {
          phaseHeader = "| program | keys |";
          std::string rule = "|---|---|";
          for (int k = 0; k < phases.count; ++k) {
            phaseHeader += std::string(" ") + phases.titles[k] + " |";
            rule += "---|";
          }
          phaseHeader += "\n" + rule + "\n";
        }
        std::string row = std::string("| ") + p.constants->programName + " | " +
                          (scriptIndex == 0 ? "F1 Esc" : "decisions") + " |";
        for (int k = 0; k < phases.count; ++k) {
          std::snprintf(line, sizeof line, " %.3f |", phases.seconds[k]);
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

    table << "\n## Change application, " << plan.size() << " decisions\n\n"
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
                  "- mender-mem, largest, 2000 decisions: %ld KiB (%ld KiB over the baseline)\n"
                  "- mender-disk, 1000 names / individuals / marriages: %ld KiB; largest: %ld KiB "
                  "(grows by %ld KiB)\n",
                  baseline.peakKiB, largeMem.peakKiB, largeMem.peakKiB - baseline.peakKiB,
                  smallDisk.peakKiB, largeDisk.peakKiB, largeDisk.peakKiB - smallDisk.peakKiB);
    table << line;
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
