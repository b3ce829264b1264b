// The change list CHANGES.LST: one 4-byte record (source, target) for each
// deletion or merge of the review, in the order of the decisions; a decision
// taken back takes its records off the end again.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/files.h"

constexpr int kChangeRecordLength = 4;

struct ChangeRecord {
  std::int16_t source;  // the name acted on (table position or NameNumber)
  std::int16_t target;  // the NameNumber taking over its references; 0 deletes
};

struct ChangeList {
  FileHandle file;
  std::int32_t count = 0;  // records written in this run
};

// Creates (empties) DataDirectory + "CHANGES.LST" and sets the count to 0.
void openChangeList(ChangeList& list, const DataFolder& folder);

// Writes (source, target) as the next record.
void appendChange(ChangeList& list, std::int16_t source, std::int16_t target);

// Takes the last `records` records (1 to count) off the list: the count
// decreases by as many and the file is cut to count records.
void removeLastChanges(ChangeList& list, std::int32_t records);

// Record k (1 to count).
ChangeRecord readChange(ChangeList& list, std::int32_t k);

// Closes the file; the records stay on disk until the driver deletes it.
void closeChangeList(ChangeList& list);
