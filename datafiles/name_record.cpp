// Name records and work name records; see name_record.h.
#include "datafiles/name_record.h"

#include <cstring>

std::size_t nameLengthOfField(const std::uint8_t* field) {
  const void* nul = std::memchr(field, 0, kNameFieldLength);
  return nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - field)
             : kNameFieldLength;
}

std::string nameOfField(const std::uint8_t* field) {
  return std::string(reinterpret_cast<const char*>(field), nameLengthOfField(field));
}

void fillNameField(std::string_view name, NamePadding padding, std::uint8_t* field) {
  std::size_t length = name.size() < kNameFieldLength ? name.size() : kNameFieldLength;
  std::memcpy(field, name.data(), length);
  if (length == kNameFieldLength) return;
  if (padding == NamePadding::nulFill) {
    std::memset(field + length, 0, kNameFieldLength - length);
  } else {
    field[length] = 0;
    std::memset(field + length + 1, ' ', kNameFieldLength - length - 1);
  }
}

void encodeNameRecord(std::int16_t leftLink, std::string_view name, std::int16_t rightLink,
                      NamePadding padding, std::uint8_t* bytes) {
  std::uint8_t field[kNameFieldLength];
  fillNameField(name, padding, field);
  const void* targets[] = {&leftLink, field, &rightLink};
  encodeFields(kNameRecordFields.data(), kNameRecordFields.size(), targets, bytes);
}

void decodeNameRecord(const std::uint8_t* bytes, NameRecord& record) {
  std::uint8_t field[kNameFieldLength];
  void* targets[] = {&record.leftLink, field, &record.rightLink};
  decodeFields(kNameRecordFields.data(), kNameRecordFields.size(), targets, bytes);
  record.name = nameOfField(field);
}

void encodeWorkName(const WorkNameRecord& record, std::uint8_t* bytes) {
  std::uint8_t field[kNameFieldLength];
  fillNameField(record.name, NamePadding::nulFill, field);
  const void* targets[] = {field, &record.number, &record.leftLink, &record.rightLink};
  encodeFields(kWorkNameFields.data(), kWorkNameFields.size(), targets, bytes);
}

void decodeWorkName(const std::uint8_t* bytes, WorkNameRecord& record) {
  std::uint8_t field[kNameFieldLength];
  void* targets[] = {field, &record.number, &record.leftLink, &record.rightLink};
  decodeFields(kWorkNameFields.data(), kWorkNameFields.size(), targets, bytes);
  record.name = nameOfField(field);
}

void readWorkName(FileHandle& workFile, std::int32_t k, WorkNameRecord& record) {
  std::uint8_t bytes[kWorkNameRecordLength];
  readRecord(workFile, k, bytes);
  decodeWorkName(bytes, record);
}

void writeWorkName(FileHandle& workFile, std::int32_t k, const WorkNameRecord& record) {
  std::uint8_t bytes[kWorkNameRecordLength];
  encodeWorkName(record, bytes);
  writeRecord(workFile, k, bytes);
}
