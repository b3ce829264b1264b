// Name records and work name records; see name_record.h.
#include "datafiles/name_record.h"

#include <bit>
#include <cstring>

// Eight bytes at a time: in a word read low byte first, the lowest byte
// whose top bit (x - 0x01..01) & ~x sets is its first NUL byte.
std::size_t nameLengthOfField(const std::uint8_t* field) {
  static_assert(kNameFieldLength == 17);
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kTops = 0x8080808080808080u;
  for (std::size_t at = 0; at < 16; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, field + at, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    const std::uint64_t nul = (word - kOnes) & ~word & kTops;
    if (nul != 0) return at + static_cast<std::size_t>(std::countr_zero(nul)) / 8;
  }
  return field[16] == 0 ? 16 : 17;
}

std::string nameOfField(const std::uint8_t* field) {
  return std::string(reinterpret_cast<const char*>(field), nameLengthOfField(field));
}

void fillNameField(std::string_view name, NamePadding padding, std::uint8_t* field) {
  const std::size_t length = name.size() < kNameFieldLength ? name.size() : kNameFieldLength;
  // The whole field filled first, in writes of a fixed size, then the name
  // put over it, with its NUL where blanks fill the rest.
  std::memset(field, padding == NamePadding::nulFill ? 0 : ' ', kNameFieldLength);
  std::memcpy(field, name.data(), length);
  if (padding != NamePadding::nulFill && length < kNameFieldLength) field[length] = 0;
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

void writeWorkName(FileHandle& workFile, std::int32_t k, const WorkNameRecord& record) {
  std::uint8_t bytes[kWorkNameRecordLength];
  encodeWorkName(record, bytes);
  writeRecord(workFile, k, bytes);
}
