// Fuzz target: the record layouts. Decoding any bytes and encoding them again
// gives the same bytes for individual and marriage records (every field is
// carried through); a work name record comes back the same but for what
// follows the name's first NUL, and its name is never longer than 17 bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "datafiles/individual_record.h"
#include "datafiles/marriage_record.h"
#include "datafiles/name_record.h"

namespace {

void checkIndividual(const std::uint8_t* bytes) {
  IndividualRecord record;
  decodeIndividual(bytes, record);
  std::uint8_t again[kIndividualRecordLength];
  encodeIndividual(record, again);
  if (std::memcmp(bytes, again, sizeof again) != 0) std::abort();
  if (record.status != bytes[kIndividualStatusOffset]) std::abort();
  auto slots = individualSlots(record);
  for (int i = 0; i < kIndividualSlotCount; ++i) {
    const std::uint8_t* at = bytes + kIndividualSlotOffsets[static_cast<std::size_t>(i)];
    std::int16_t expected = static_cast<std::int16_t>(at[0] | (at[1] << 8));
    if (*slots[static_cast<std::size_t>(i)] != expected) std::abort();
  }
}

void checkMarriage(const std::uint8_t* bytes) {
  MarriageRecord record;
  decodeMarriage(bytes, record);
  std::uint8_t again[kMarriageRecordLength];
  encodeMarriage(record, again);
  if (std::memcmp(bytes, again, sizeof again) != 0) std::abort();
  if (record.status != bytes[kMarriageStatusOffset]) std::abort();
  auto slots = marriageSlots(record);
  for (int i = 0; i < kMarriageSlotCount; ++i) {
    const std::uint8_t* at = bytes + kMarriageSlotOffsets[static_cast<std::size_t>(i)];
    std::int16_t expected = static_cast<std::int16_t>(at[0] | (at[1] << 8));
    if (*slots[static_cast<std::size_t>(i)] != expected) std::abort();
  }
}

void checkWorkName(const std::uint8_t* bytes) {
  WorkNameRecord record;
  decodeWorkName(bytes, record);
  if (record.name.size() > kNameFieldLength) std::abort();
  if (record.name != nameOfField(bytes)) std::abort();
  std::uint8_t again[kWorkNameRecordLength];
  encodeWorkName(record, again);
  WorkNameRecord back;
  decodeWorkName(again, back);
  if (back.name != record.name || back.number != record.number ||
      back.leftLink != record.leftLink || back.rightLink != record.rightLink)
    std::abort();
  if (std::memcmp(bytes + kNameFieldLength, again + kNameFieldLength,
                  kWorkNameRecordLength - kNameFieldLength) != 0)
    std::abort();
}

void checkNameRecord(const std::uint8_t* bytes) {
  // A name record written from a text: the name comes back up to 17 bytes,
  // in either padding.
  std::string name(reinterpret_cast<const char*>(bytes), kNameFieldLength);
  name.resize(bytes[0] % (kNameFieldLength + 1));
  if (name.find('\0') != std::string::npos) return;
  for (NamePadding padding : {NamePadding::nulFill, NamePadding::nulThenBlanks}) {
    std::uint8_t record[kNameRecordLength];
    encodeNameRecord(-2, name, 32767, padding, record);
    if (nameOfField(record + 2) != name) std::abort();
    if (record[0] != 0xFE || record[1] != 0xFF || record[19] != 0xFF || record[20] != 0x7F)
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t bytes[kIndividualRecordLength] = {};
  std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
  checkIndividual(bytes);
  checkMarriage(bytes);
  checkWorkName(bytes);
  checkNameRecord(bytes);
  return 0;
}
