// The name records: NameRecord of NAME2.DAT and of the new name file
// (21 bytes: left link, 17-byte name, right link) and WorkNameRecord of the
// work file NAME2.NEW (23 bytes: name, number, left link, right link).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "datafiles/record_fields.h"
#include "platform/files.h"

constexpr int kNameFieldLength = 17;

// The places of the fields in the two tables below.
namespace nameRecordField {
enum : std::size_t { leftLink, name, rightLink };
}
namespace workNameField {
enum : std::size_t { name, number, leftLink, rightLink };
}

inline constexpr auto kNameRecordFields =
    layoutOf(std::array<RecordField, 3>{int16Field(), bytesField(kNameFieldLength), int16Field()});
inline constexpr auto kWorkNameFields = layoutOf(std::array<RecordField, 4>{
    bytesField(kNameFieldLength), int16Field(), int16Field(), int16Field()});

// Where the fields of a NameRecord lie.
constexpr int kNameRecordLeftLinkOffset = kNameRecordFields[nameRecordField::leftLink].offset;
constexpr int kNameRecordNameOffset = kNameRecordFields[nameRecordField::name].offset;
constexpr int kNameRecordRightLinkOffset = kNameRecordFields[nameRecordField::rightLink].offset;
// Where the NameNumber of a WorkNameRecord lies.
constexpr int kWorkNameNumberOffset = kWorkNameFields[workNameField::number].offset;

constexpr int kWorkNameRecordLength = static_cast<int>(lengthOf(kWorkNameFields));
static_assert(lengthOf(kNameRecordFields) == 21);
static_assert(kNameRecordNameOffset == 2 && kNameRecordRightLinkOffset == 19);
static_assert(kWorkNameRecordLength == 23);
static_assert(kWorkNameNumberOffset == 17);

// How the name field is filled behind a name shorter than 17 bytes.
enum class NamePadding {
  nulThenBlanks,  // one NUL byte, then blanks
  nulFill,        // NUL bytes
};

// The text of a 17-byte name field: up to its first NUL, all 17 bytes when it
// has none.
std::string nameOfField(const std::uint8_t* field);

// The length of that text, for a caller that keeps the bytes where they lie.
std::size_t nameLengthOfField(const std::uint8_t* field);

// Fills a 17-byte name field with `name` (cut to 17) and `padding`.
void fillNameField(std::string_view name, NamePadding padding, std::uint8_t* field);

// The 21 bytes of a NameRecord.
void encodeNameRecord(std::int16_t leftLink, std::string_view name, std::int16_t rightLink,
                      NamePadding padding, std::uint8_t* bytes);

struct NameRecord {
  std::int16_t leftLink;
  std::string name;  // up to its first NUL, at most 17 bytes
  std::int16_t rightLink;
};

void decodeNameRecord(const std::uint8_t* bytes, NameRecord& record);

struct WorkNameRecord {
  std::string name;  // without padding, at most 17 bytes
  std::int16_t number;
  std::int16_t leftLink;
  std::int16_t rightLink;
};

// The 23 bytes of a WorkNameRecord: the name filled with NUL bytes to 17.
void encodeWorkName(const WorkNameRecord& record, std::uint8_t* bytes);
void decodeWorkName(const std::uint8_t* bytes, WorkNameRecord& record);

// Writes record k of the open work file. A record number below 1 ends the run
// with "Bad record number".
void writeWorkName(FileHandle& workFile, std::int32_t k, const WorkNameRecord& record);
