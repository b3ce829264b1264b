// Test tables for the review screen: a NameTable of either program built from
// a list of names, NameNumbers and counts, in a temporary data directory that
// also holds the change list; and readers of the 80x25 screen.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "datafiles/change_list.h"
#include "datafiles/data_files.h"
#include "datafiles/name_record.h"
#include "names/name_table.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "review/review_screen.h"
#include "textui/keys.h"

namespace review_test {

// One table entry in alphabetical position order.
struct TestEntry {
  std::string name;
  std::int16_t number;  // NameNumber
  std::int32_t count;   // ReferenceCount
};

inline std::string makeTemporaryDirectory() {
  std::string base = ::testing::TempDir();
  if (base.empty() || base.back() != '/') base += '/';
  std::string pattern = base + "review_XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const char* made = mkdtemp(buffer.data());
  if (made == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
  return std::string(made == nullptr ? "" : made) + "/";
}

// The name table of `program` holding `entries` at positions 1, 2, ..., with
// an open, empty change list, both in a directory of their own.
struct ReviewTables {
  std::string directory;
  NameTable table;
  ChangeList changes;
  std::vector<TestEntry> entries;  // element 0 unused

  ReviewTables(const ProgramConstants& program, const std::vector<TestEntry>& list)
      : directory(makeTemporaryDirectory()) {
    entries.push_back(TestEntry{"", 0, 0});
    entries.insert(entries.end(), list.begin(), list.end());
    const std::size_t n = list.size();
    table.program = &program;
    table.directory = directory;
    table.size = static_cast<std::int16_t>(n);
    table.counts.assign(n + 1, 0);
    if (program.table == TableKind::memory) {
      table.names.assign(n + 1, std::string());
      table.oldNumbers.assign(n + 1, 0);
      table.leftLinks.assign(n + 1, 0);
      table.rightLinks.assign(n + 1, 0);
      for (std::size_t p = 1; p <= n; ++p) {
        table.names[p] = entries[p].name;
        table.oldNumbers[p] = entries[p].number;
        table.counts[p] = entries[p].count;
      }
    } else {
      openFile(table.workFile, dataPath(directory, fileNames::workNames), kWorkNameRecordLength,
               OpenMode::createEmpty);
      for (std::size_t p = 1; p <= n; ++p) {
        writeWorkName(table.workFile, static_cast<std::int32_t>(p),
                      WorkNameRecord{entries[p].name, entries[p].number, 0, 0});
        table.counts[static_cast<std::size_t>(entries[p].number)] = entries[p].count;
      }
    }
    openChangeList(changes, directory);
  }

  ~ReviewTables() {
    closeChangeList(changes);
    closeNameTable(table);
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
  }

  ReviewTables(const ReviewTables&) = delete;
  ReviewTables& operator=(const ReviewTables&) = delete;

  bool inMemory() const { return table.program->table == TableKind::memory; }

  // The ChangeRecord source each program writes for position p.
  std::int16_t sourceOf(int p) const {
    return inMemory() ? static_cast<std::int16_t>(p) : entries[static_cast<std::size_t>(p)].number;
  }

  std::string nameAt(int p) { return fetchEntry(table, static_cast<std::int16_t>(p)).name; }
  std::int32_t countAt(int p) { return fetchEntry(table, static_cast<std::int16_t>(p)).count; }

  std::vector<ChangeRecord> records() {
    std::vector<ChangeRecord> all;
    for (std::int32_t k = 1; k <= changes.count; ++k) all.push_back(readChange(changes, k));
    return all;
  }
};

// Names that sort in position order and tell their position: "Nm001", ...;
// NameNumbers run backwards (n, n-1, ... 1) so that they differ from the
// positions, and the count of position p is p.
inline std::vector<TestEntry> numberedEntries(int n) {
  std::vector<TestEntry> list;
  for (int p = 1; p <= n; ++p) {
    std::string digits = std::to_string(p);
    std::string name = "Nm" + std::string(3 - digits.size(), '0') + digits;
    list.push_back(TestEntry{name, static_cast<std::int16_t>(n + 1 - p), p});
  }
  return list;
}

// Keys that type `text` one character a key.
inline std::vector<KeyCode> typed(const std::string& text) {
  std::vector<KeyCode> keys;
  for (char c : text) keys.push_back(static_cast<KeyCode>(static_cast<unsigned char>(c)));
  return keys;
}

inline std::vector<KeyCode> joined(std::vector<std::vector<KeyCode>> parts) {
  std::vector<KeyCode> keys;
  for (const auto& part : parts) keys.insert(keys.end(), part.begin(), part.end());
  return keys;
}

inline std::vector<KeyCode> repeated(KeyCode key, int times) {
  return std::vector<KeyCode>(static_cast<std::size_t>(times), key);
}

// Runs the review on a screen cleared in light grey on blue with `keys`
// followed by Esc, and checks that Esc ended it.
inline void runReview(ReviewTables& tables, std::vector<KeyCode> keys) {
  keys.push_back(keys::escape);
  setColours(7, 1);
  clearScreen();
  useKeyScript(keys);
  reviewNames(tables.table, tables.changes);
  EXPECT_FALSE(takeFinalKey()) << "keys left after Esc";
}

inline const ScreenCell& cell(int row, int column) {
  return consoleState().cells[row - 1][column - 1];
}

inline std::string screenText(int row, int column, int length) {
  std::string text;
  for (int c = column; c < column + length; ++c)
    text.push_back(static_cast<char>(cell(row, c).character));
  return text;
}

inline bool hasAttribute(int row, int column, int length, std::uint8_t attribute) {
  for (int c = column; c < column + length; ++c)
    if (cell(row, c).attribute != attribute) return false;
  return true;
}

const std::uint8_t kPlain = attributeOf(7, 1);
const std::uint8_t kHighlight = attributeOf(14, 4);
const std::uint8_t kFrame = attributeOf(14, 0);
const std::uint8_t kBlinking = attributeOf(7 + 16, 1);

inline const char* programName(const ::testing::TestParamInfo<const ProgramConstants*>& info) {
  return info.param->table == TableKind::memory ? "Mem" : "Disk";
}

}  // namespace review_test
