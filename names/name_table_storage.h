// The two storages of the NameTable behind name_table.h: memory arrays
// (mender-mem) and the work file (mender-disk). Only name_table.cpp calls
// these; everything else goes through name_table.h.
#pragma once

#include "names/name_table.h"

void memoryPrepare(NameTable& table);
// Name k from its 17-byte name field in NAME2.DAT, capitalised.
void memoryStoreLoaded(NameTable& table, std::int16_t k, const std::uint8_t* field);
void memoryAlphabetize(NameTable& table);
NameEntry memoryFetch(NameTable& table, std::int16_t position);
EntryView memoryView(NameTable& table, std::int16_t position);
// The views of positions from to from + count - 1, as memoryView gives them.
void memoryViewStretch(NameTable& table, std::int16_t from, std::int16_t count, EntryView* out);
void memoryRename(NameTable& table, std::int16_t position, std::string_view text);
void memoryStoreLinks(NameTable& table, std::int16_t position, std::int16_t leftLink,
                      std::int16_t rightLink);
void memoryStoreEntry(NameTable& table, std::int16_t position, const NameEntry& entry);

void workFilePrepare(NameTable& table);
// Name k from its 17-byte name field in NAME2.DAT, capitalised.
void workFileStoreLoaded(NameTable& table, std::int16_t k, const std::uint8_t* field);
void workFileAlphabetize(NameTable& table);
NameEntry workFileFetch(NameTable& table, std::int16_t position);
EntryView workFileView(NameTable& table, std::int16_t position);
void workFileMakeFirstBytes(NameTable& table);
void workFileRename(NameTable& table, std::int16_t position, std::string_view text);
void workFileStoreLinks(NameTable& table, std::int16_t position, std::int16_t leftLink,
                        std::int16_t rightLink);
void workFileStoreEntry(NameTable& table, std::int16_t position, const NameEntry& entry);
// Whether work records from to from + count - 1 are at hand: in the
// read-only table's memory or in the work file's window.
bool workFileRecordsAtHand(const NameTable& table, std::int16_t from, std::int16_t count);
// Those records side by side, valid until the next operation on the table:
// where they lie when at hand; otherwise, with `room` given (for `count`
// records), read into it beside the window, which stays where it is;
// without, brought into the window. One operation on the file.
const std::uint8_t* workFileRecordStretch(NameTable& table, std::int16_t from, std::int16_t count,
                                          std::uint8_t* room);
void workFileViewStretch(NameTable& table, std::int16_t from, std::int16_t count, EntryView* out);
void workFileStoreStretchLinks(NameTable& table, std::int16_t from, std::int16_t count,
                               const std::int16_t* left, const std::int16_t* right);
