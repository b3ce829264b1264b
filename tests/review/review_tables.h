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
#include "tests/support/sorted_table.h"
#include "tests/test_support.h"
#include "textui/keys.h"

namespace review_test {

// One table entry in alphabetical position order.
struct TestEntry {
  std::string name;
  std::int16_t number;  // NameNumber
  std::int32_t count;   // ReferenceCount
};

// The name table of `program` holding `entries` at positions 1, 2, ..., with
// an open, empty change list, both in a directory of their own.
struct ReviewTables {
  std::string directory;
  DataFolder folder;
  NameTable table;
  ChangeList changes;
  std::vector<TestEntry> entries;  // element 0 unused

  ReviewTables(const ProgramConstants& program, const std::vector<TestEntry>& list)
      : directory(scratchDir()),
        folder(settleDataDirectory(directory, directory, FolderUse::look)) {
    entries.push_back(TestEntry{"", 0, 0});
    entries.insert(entries.end(), list.begin(), list.end());
    std::vector<NameEntry> sorted;
    for (const TestEntry& entry : list)
      sorted.push_back(NameEntry{entry.name, entry.number, entry.count, 0, 0});
    makeSortedNameTable(table, program, folder, sorted);
    openChangeList(changes, folder);
  }

  ~ReviewTables() {
    closeChangeList(changes);
    closeNameTable(table);
    releaseDataFolder(folder);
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

// The key bar of row 25 as the user sees it: its text, and where its key
// names stand, which are yellow on blue; every other cell is light grey on
// blue.
inline const std::string kKeyBarText =
    " F2 Merge same  F3 Find  F4 Sounds alike  F9 Undo  Esc Save & end  Ctrl+C Quit  ";
inline bool keyBarKeyCell(int column) {
  for (const char* key : {"F2 ", "F3 ", "F4 ", "F9 ", "Esc ", "Ctrl+C "}) {
    const std::size_t at = kKeyBarText.find(key);
    const int length = static_cast<int>(std::string(key).size()) - 1;
    if (column >= static_cast<int>(at) + 1 && column <= static_cast<int>(at) + length) return true;
  }
  return false;
}

// Checks that row 25 of the screen is the key bar, cell for cell.
inline void expectKeyBar(const std::string& where) {
  ASSERT_EQ(kKeyBarText.size(), 80u);
  EXPECT_EQ(screenText(25, 1, 80), kKeyBarText) << where;
  for (int column = 1; column <= 80; ++column)
    EXPECT_EQ(screenCell(25, column).attribute,
              keyBarKeyCell(column) ? attributeOf(14, 1) : attributeOf(7, 1))
        << where << ": column " << column;
}

const std::uint8_t kPlain = attributeOf(7, 1);
const std::uint8_t kHighlight = attributeOf(14, 4);
const std::uint8_t kFrame = attributeOf(14, 0);
const std::uint8_t kBlinking = attributeOf(7 + 16, 1);

}  // namespace review_test
