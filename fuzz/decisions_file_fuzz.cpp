// Fuzz target: the decisions file. For any bytes, reading and checking it
// against a small table of the memory storage neither crashes nor decides
// anything; every error has a line of the file, and a plan without errors
// names only names of the table, each at most once, merges into other names
// that stay, and texts of 1 to 17 bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "names/name_table.h"
#include "review/decisions_file.h"
#include "tests/support/sorted_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static NameTable table;
  static bool made = false;
  if (!made) {
    makeSortedNameTable(table, kMemProgram, std::string_view(),
                        {{"Adams", 6, 3, 0, 0},
                         {"Baker", 5, 2, 0, 0},
                         {"baker", 4, 1, 0, 0},
                         {"Cole", 3, 0, 0, 0},
                         {"Dunn", 2, 4, 0, 0},
                         {"Eve", 1, 1, 0, 0}});
    made = true;
  }
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const DecisionsFilePlan plan = planDecisions(text, table);
  std::size_t lines = 1;
  for (char c : text) lines += c == '\n';
  for (const DecisionsFileError& e : plan.errors)
    if (e.line < 1 || static_cast<std::size_t>(e.line) > lines || e.what.empty()) std::abort();
  if (!plan.errors.empty()) return 0;
  std::vector<int> decided(7, 0);
  for (const PlannedDecision& d : plan.decisions) {
    if (d.number < 1 || d.number > 6 || d.position < 1 || d.position > 6) std::abort();
    if (decided[static_cast<std::size_t>(d.number)]++) std::abort();
    if (d.kind == PlannedKind::merge && (d.target < 1 || d.target > 6 || d.target == d.number))
      std::abort();
    if (d.kind == PlannedKind::rename && (d.text.empty() || d.text.size() > 17)) std::abort();
  }
  for (const PlannedDecision& d : plan.decisions)
    if (d.kind == PlannedKind::merge)
      for (const PlannedDecision& e : plan.decisions)
        if (e.number == d.target && e.kind != PlannedKind::rename) std::abort();
  return 0;
}
