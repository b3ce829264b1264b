// The --check mode; see check_mode.h.
#include "driver/check_mode.h"

#include <cstdio>
#include <map>
#include <new>
#include <vector>

#include "datafiles/commit_record.h"
#include "datafiles/data_files.h"
#include "datafiles/individual_record.h"
#include "datafiles/marriage_record.h"
#include "datafiles/name_file.h"
#include "names/capitalize.h"
#include "names/name_order.h"
#include "platform/ascii.h"
#include "platform/files.h"
#include "platform/printable_text.h"
#include "platform/run_end.h"

namespace {

// The checks fill the three lists and checkDatabase prints them as facts, problems, notes. They
// are not interchangeable: a single entry in `problems` turns the exit status to 1, while facts
// and notes leave the verdict alone.
struct Report {
  std::vector<std::string> facts;     // what the files hold
  std::vector<std::string> problems;  // what makes the database unsound
  std::vector<std::string> notes;     // worth knowing, not a fault
};

// A list of numbers for a report line: the first few, then how many more.
std::string someOf(const std::vector<std::int32_t>& numbers) {
  constexpr std::size_t kShown = 8;
  std::string text;
  for (std::size_t i = 0; i < numbers.size() && i < kShown; ++i)
    text += (i > 0 ? ", " : "") + std::to_string(numbers[i]);
  if (numbers.size() > kShown) text += " and " + std::to_string(numbers.size() - kShown) + " more";
  return text;
}

std::string plural(std::int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// What one database file holds: its header count and the whole records after
// the header record.
struct FileFacts {
  bool usable = false;  // the header could be read and its count taken
  std::int16_t count = 0;
  std::int64_t records = 0;  // whole records after the header record
};

// Reads the header and length of `fileName`; a failure is a problem named by
// the text a run would show. Reports a file shorter than its count promises,
// and records or bytes beyond it: a problem for NAME2.DAT, whose records
// beyond the count a run would drop, a note for the other two.
FileFacts examineFile(const DataFolder& folder, const char* fileName, int recordLength,
                      Report& report) {
  FileFacts facts;
  std::int64_t length = 0;
  // A RunFailure from any of these steps becomes a problem of this one file and leaves `usable`
  // false, so the other files are still examined.
  try {
    FileHandle file;
    openFileIn(file, folder, fileName, recordLength, OpenMode::readOnly);
    length = fileLength(file);
    std::uint8_t header[kHeaderBytes];
    readBytes(file, 0, kHeaderBytes, header);
    facts.count = headerCountOf(header, fileName);
    closeFile(file);
  } catch (const RunFailure& failure) {
    report.problems.push_back(std::string(fileName) + ": " + failure.text);
    return facts;
  }
  facts.usable = true;
  // The header takes the room of one record, hence the minus 1. Were the record length 100, a file
  // of 1050 bytes would give 1050 / 100 - 1 = 9 records and 50 loose bytes. A file shorter than
  // one record would come out as -1, so it is set to 0 records and no loose bytes.
  facts.records = length >= recordLength ? length / recordLength - 1 : 0;
  std::int64_t loose = length >= recordLength ? length % recordLength : 0;
  std::string name = fileName;
  if (facts.records < facts.count) {
    report.problems.push_back(name + " is shorter than its header count promises: " +
                              plural(facts.records, "whole record", "whole records") +
                              " after the header, the count says " + std::to_string(facts.count));
  } else if (facts.records > facts.count) {
    std::string beyond = plural(facts.records - facts.count, "whole record", "whole records") +
                         " beyond its count of " + std::to_string(facts.count);
    // The record length alone tells NAME2.DAT from the other two files here, so the choice holds
    // only while neither of those shares kNameRecordLength.
    if (recordLength == kNameRecordLength)
      report.problems.push_back(name + " holds " + beyond + ", which a run would not keep");
    else
      report.notes.push_back(name + " holds " + beyond + ", which no run reads");
  }
  if (loose > 0)
    report.notes.push_back(name + " ends in " + plural(loose, "byte", "bytes") +
                           " short of a whole record, which no run reads");
  return facts;
}

// The tree of NAME2.DAT: links in range, every name reached once from name 1,
// the in-order walk in name order, and its depth.
void checkTree(const StoredNameFile& stored, std::int16_t nameCount, Report& report) {
  const std::int32_t n = nameCount;
  // Names are numbered from 1 and element 0 of `records` is not one of them, hence the minus 1.
  // `present` counts what was read and `n` is what the header says: indexes are kept within the
  // first, links are judged against the second.
  const std::int32_t present = static_cast<std::int32_t>(stored.records.size()) - 1;
  std::vector<std::int32_t> badLinks;
  // A link that leads to no loaded name counts as no link, so the walk can index `records` and
  // `reached` without a further check even when the file holds wild links. Links outside 0 to `n`
  // are reported by the loop that follows.
  auto linkOf = [&](std::int32_t k, bool left) -> std::int32_t {
    std::int32_t link = left ? stored.records[static_cast<std::size_t>(k)].leftLink
                             : stored.records[static_cast<std::size_t>(k)].rightLink;
    return link >= 1 && link <= present ? link : 0;
  };
  for (std::int32_t k = 1; k <= present; ++k) {
    const NameRecord& record = stored.records[static_cast<std::size_t>(k)];
    if (record.leftLink < 0 || record.leftLink > n || record.rightLink < 0 || record.rightLink > n)
      badLinks.push_back(k);
  }
  if (!badLinks.empty())
    report.problems.push_back(
        "NAME2.DAT: " +
        plural(static_cast<std::int64_t>(badLinks.size()), "name has a link", "names have links") +
        " outside 0 to " + std::to_string(n) + ": name " + someOf(badLinks));
  if (present == 0) return;

  // An in-order walk from name 1 with a stack of its own; a name met again is
  // not entered a second time.
  std::vector<bool> reached(static_cast<std::size_t>(present) + 1, false);
  std::vector<std::int32_t> twice, outOfOrder;
  struct Step {
    std::int32_t name, depth;
  };
  std::vector<Step> stack;
  std::int32_t depth = 0, previous = 0;
  Step next{1, 1};
  // Each round runs down the left links pushing names, pops one, compares it with the name visited
  // before and turns to its right branch. `reached` lets a name be pushed only once, so the loop
  // ends even when the links form a cycle. With its own stack, a tree that has become one long
  // chain does not use up the call stack.
  while (next.name != 0 || !stack.empty()) {
    while (next.name != 0) {
      // If name 1 has no left link and itself as right link, it is popped and then met again here:
      // it goes into `twice`, and the 0 ends that branch. The stack is empty by then, which is why
      // it is tested again before `back()`.
      if (reached[static_cast<std::size_t>(next.name)]) {
        twice.push_back(next.name);
        next.name = 0;
        break;
      }
      reached[static_cast<std::size_t>(next.name)] = true;
      depth = std::max(depth, next.depth);
      stack.push_back(next);
      next = Step{linkOf(next.name, true), next.depth + 1};
    }
    if (stack.empty()) break;
    Step step = stack.back();
    stack.pop_back();
    // Only neighbours in the walk are compared, and equal names may follow each other. If names
    // sorting as 1, 5, 3, 4 come in that order, just the 3 is reported, because the 4 is then
    // measured against the 3.
    if (previous != 0 && compareNames(stored.records[static_cast<std::size_t>(previous)].name,
                                      stored.records[static_cast<std::size_t>(step.name)].name) > 0)
      outOfOrder.push_back(step.name);
    previous = step.name;
    next = Step{linkOf(step.name, false), step.depth + 1};
  }
  std::vector<std::int32_t> never;
  for (std::int32_t k = 1; k <= present; ++k)
    if (!reached[static_cast<std::size_t>(k)]) never.push_back(k);
  if (!twice.empty())
    report.problems.push_back("NAME2.DAT: the tree reaches " +
                              plural(static_cast<std::int64_t>(twice.size()), "name", "names") +
                              " a second time (a cycle or a shared branch): name " + someOf(twice));
  if (!never.empty())
    report.problems.push_back(
        "NAME2.DAT: " + plural(static_cast<std::int64_t>(never.size()), "name is", "names are") +
        " never reached from the root name 1: name " + someOf(never));
  if (!outOfOrder.empty())
    report.problems.push_back(
        "NAME2.DAT: the in-order walk of the tree leaves name order at " +
        plural(static_cast<std::int64_t>(outOfOrder.size()), "name", "names") + ": name " +
        someOf(outOfOrder));
  // A tree of depth d holds at most 2^d - 1 names, so the least depth is the number of halvings
  // that bring the count to 0: 7, 3, 1 gives 3, and 8, 4, 2, 1 gives 4.
  std::int32_t best = 0;
  for (std::int32_t size = n; size > 0; size /= 2) ++best;
  report.notes.push_back("NAME2.DAT: the tree is " + std::to_string(depth) +
                         " names deep; the best possible for " + std::to_string(n) + " names is " +
                         std::to_string(best));
}

// Groups of stored names equal but for letter case.
void noteCaseGroups(const StoredNameFile& stored, Report& report) {
  std::map<std::string, std::int32_t> sizes;
  for (std::size_t k = 1; k < stored.records.size(); ++k) {
    std::string folded = stored.records[k].name;
    raiseAsciiCase(folded);
    ++sizes[folded];
  }
  std::int64_t groups = 0, names = 0;
  // With spellings held by 3, 2 and 1 names the note tells of 2 groups and 5 names: every member
  // counts, and a name alone in its spelling is no group.
  for (const auto& entry : sizes) {
    if (entry.second < 2) continue;
    ++groups;
    names += entry.second;
  }
  if (groups > 0)
    report.notes.push_back(plural(groups, "group", "groups") +
                           " of names equal but for letter case, " +
                           plural(names, "name", "names") + " in all");
}

// The stored names a run's loading would give another text under
// `capitals` (trailing blanks aside).
void noteRecapitalised(const StoredNameFile& stored, CapitalsMode capitals, Report& report) {
  std::vector<std::int32_t> changed;
  for (std::size_t k = 1; k < stored.records.size(); ++k) {
    std::string name = stored.records[k].name;
    capitalizeName(name, capitals);
    // Only as many characters as the new text has are compared, so a name that loses nothing but
    // trailing blanks is not listed. In uniform mode "SMITH  " becomes "Smith" and is listed,
    // while "Macon  " becomes "Macon", which matches the stored start.
    if (stored.records[k].name.compare(0, name.size(), name) != 0)
      changed.push_back(static_cast<std::int32_t>(k));
  }
  if (!changed.empty())
    report.notes.push_back(plural(static_cast<std::int64_t>(changed.size()), "name", "names") +
                           " a run would recapitalise (--capitals=" + capitalsModeText(capitals) +
                           "): name " + someOf(changed));
}

// The live references of INDIV2.DAT and MARR2.DAT: each outside 0 to the
// name count is a problem; `referenced` marks the names referred to.
void checkReferences(DataFileSet& files, const FileFacts& individuals, const FileFacts& marriages,
                     std::int16_t nameCount, std::vector<bool>& referenced, Report& report) {
  // Reading stops at the smaller of the header count and the whole records, so a file shorter than
  // its count is not read past its end. An unusable file gets 0 records, since examine does not
  // open it.
  struct Walk {
    const char* what;
    std::int64_t records;
    int slotCount;
  } walks[2] = {
      {"individual",
       individuals.usable ? std::min<std::int64_t>(individuals.count, individuals.records) : 0,
       kIndividualSlotCount},
      {"marriage",
       marriages.usable ? std::min<std::int64_t>(marriages.count, marriages.records) : 0,
       kMarriageSlotCount},
  };
  for (int w = 0; w < 2; ++w) {
    std::vector<std::int32_t> bad;
    std::int64_t badSlots = 0;
    for (std::int32_t i = 1; i <= walks[w].records; ++i) {
      std::uint8_t status;
      // One buffer serves both kinds of record, so kIndividualSlotCount must not be smaller than
      // kMarriageSlotCount.
      std::int16_t slots[kIndividualSlotCount];
      if (w == 0)
        readIndividualSlots(files, static_cast<std::int16_t>(i), status, slots);
      else
        readMarriageSlots(files, static_cast<std::int16_t>(i), status, slots);
      // A record with status 'D' is not live: its slots are neither checked nor marked, so a name
      // that only such records mention still counts as unreferenced.
      if (status == 'D') continue;
      bool any = false;
      for (int s = 0; s < walks[w].slotCount; ++s) {
        if (slots[s] < 0 || slots[s] > nameCount) {
          ++badSlots;
          any = true;
        } else {
          // A slot of 0 passes the range test and marks element 0, which is why `referenced` has
          // one element more than there are names; the caller's search starts at 1 and passes it
          // over.
          referenced[static_cast<std::size_t>(slots[s])] = true;
        }
      }
      if (any) bad.push_back(i);
    }
    if (badSlots > 0)
      report.problems.push_back(plural(badSlots, "live reference", "live references") +
                                " outside 0 to " + std::to_string(nameCount) + " in " +
                                plural(static_cast<std::int64_t>(bad.size()), walks[w].what,
                                       w == 0 ? "individuals" : "marriages") +
                                ": " + walks[w].what + " " + someOf(bad));
  }
}

Report examine(const DataFolder& folder, CapitalsMode capitals) {
  Report report;
  // A replacement left unfinished: the files may be old and new at once.
  if (commitPending(folder)) report.problems.push_back(kUnfinishedReplacementText);
  FileFacts names = examineFile(folder, fileNames::names, kNameRecordLength, report);
  FileFacts individuals =
      examineFile(folder, fileNames::individuals, kIndividualRecordLength, report);
  FileFacts marriages = examineFile(folder, fileNames::marriages, kMarriageRecordLength, report);
  if (names.usable) report.facts.push_back("NAME2.DAT: " + plural(names.count, "name", "names"));
  if (individuals.usable)
    report.facts.push_back("INDIV2.DAT: " + plural(individuals.count, "individual", "individuals"));
  if (marriages.usable)
    report.facts.push_back("MARR2.DAT: " + plural(marriages.count, "marriage", "marriages"));
  // Everything below needs the name count: the tree check, the size of `referenced` and the range
  // test for references. Without it, what has been gathered so far is the whole report.
  if (!names.usable) return report;

  StoredNameFile stored = readStoredNameFile(folder);
  checkTree(stored, names.count, report);
  DataFileSet files;
  files.folder = &folder;
  if (individuals.usable)
    openFileIn(files.individuals, folder, fileNames::individuals, kIndividualRecordLength,
               OpenMode::readOnly);
  if (marriages.usable)
    openFileIn(files.marriages, folder, fileNames::marriages, kMarriageRecordLength,
               OpenMode::readOnly);
  std::vector<bool> referenced(static_cast<std::size_t>(names.count) + 1, false);
  checkReferences(files, individuals, marriages, names.count, referenced, report);
  closeDataFiles(files);
  std::vector<std::int32_t> unreferenced;
  for (std::int32_t k = 1; k <= names.count; ++k)
    if (!referenced[static_cast<std::size_t>(k)]) unreferenced.push_back(k);
  // If either file could not be read, names used only there would look unreferenced, so the note
  // is left out.
  if (!unreferenced.empty() && individuals.usable && marriages.usable)
    report.notes.push_back(plural(static_cast<std::int64_t>(unreferenced.size()), "name", "names") +
                           " no live record refers to: name " + someOf(unreferenced));
  noteCaseGroups(stored, report);
  noteRecapitalised(stored, capitals, report);
  return report;
}

}  // namespace

int checkDatabase(const ProgramConstants& program, const std::string& directory,
                  const std::string& typedDirectory, CapitalsMode capitals) {
  Report report;
  DataFolder folder;
  try {
    folder = settleDataDirectory(directory, typedDirectory, FolderUse::look);
  } catch (const RunFailure& failure) {
    // The folder itself: missing, or spelt like two folders and neither.
    report.problems.push_back(printableText(failure.text + ": " + failure.detail));
  }
  try {
    // A folder that could not be settled has left a problem behind, and the examination is
    // skipped. `examine` builds a report of its own, so when it throws, the failure text is the
    // single problem printed.
    if (report.problems.empty()) report = examine(folder, capitals);
  } catch (const RunFailure& failure) {
    report.problems.push_back(failure.text);
  } catch (const std::bad_alloc&) {
    report.problems.push_back("Out of memory");
  }
  std::string text;
  for (const std::string& fact : report.facts) text += fact + "\n";
  for (const std::string& problem : report.problems) text += "problem: " + problem + "\n";
  for (const std::string& note : report.notes) text += "note: " + note + "\n";
  text += report.problems.empty()
              ? std::string("sound: no problem found\n")
              : plural(static_cast<std::int64_t>(report.problems.size()), "problem", "problems") +
                    " found\n";
  // The flush is part of the test: stdout is usually buffered, so a full disk may show only when
  // the bytes are pushed out. A report that was not delivered gives exit status 1 even for a sound
  // database.
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "%s: cannot write the report\n", program.programName);
    return 1;
  }
  return report.problems.empty() ? 0 : 1;
}
