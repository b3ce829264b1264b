// Record layouts as tables: each record is a list of fields in file order,
// 16-bit integers or raw byte runs, and one table serves both decoding and
// encoding. Offsets are computed from the widths, never written by hand.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

enum class FieldKind : std::uint8_t { int16, bytes };

// What a field is to the program beyond its bytes.
enum class FieldRole : std::uint8_t {
  plain,
  nameReference,  // a 16-bit NameNumber slot
  status,         // the status byte: 'D' marks a deleted record
};

struct RecordField {
  FieldKind kind;
  std::uint8_t width;  // 2 for int16
  FieldRole role;
  std::uint16_t offset;  // filled in by layoutOf
};

constexpr RecordField int16Field() {
  return RecordField{FieldKind::int16, 2, FieldRole::plain, 0};
}
constexpr RecordField bytesField(std::uint8_t width) {
  return RecordField{FieldKind::bytes, width, FieldRole::plain, 0};
}
constexpr RecordField nameSlotField() {
  return RecordField{FieldKind::int16, 2, FieldRole::nameReference, 0};
}
constexpr RecordField statusField() {
  return RecordField{FieldKind::bytes, 1, FieldRole::status, 0};
}

// The table with each field's offset following the one before it.
template <std::size_t N>
constexpr std::array<RecordField, N> layoutOf(std::array<RecordField, N> fields) {
  std::uint16_t offset = 0;
  for (auto& field : fields) {
    field.offset = offset;
    offset = static_cast<std::uint16_t>(offset + field.width);
  }
  return fields;
}

template <std::size_t N>
constexpr std::size_t lengthOf(const std::array<RecordField, N>& fields) {
  return fields[N - 1].offset + fields[N - 1].width;
}

template <std::size_t N>
constexpr std::size_t nameReferenceCount(const std::array<RecordField, N>& fields) {
  std::size_t count = 0;
  for (const auto& field : fields) count += field.role == FieldRole::nameReference ? 1 : 0;
  return count;
}

// The offset of the status byte.
template <std::size_t N>
constexpr int statusOffsetOf(const std::array<RecordField, N>& fields) {
  for (const auto& field : fields)
    if (field.role == FieldRole::status) return field.offset;
  throw "the layout has no status byte";
}

// The offsets of the name-reference slots, in file order.
template <std::size_t Slots, std::size_t N>
constexpr std::array<std::uint16_t, Slots> nameReferenceOffsets(
    const std::array<RecordField, N>& fields) {
  std::array<std::uint16_t, Slots> offsets{};
  std::size_t k = 0;
  for (const auto& field : fields)
    if (field.role == FieldRole::nameReference) offsets[k++] = field.offset;
  return offsets;
}

// Decodes `bytes` into the fields whose storage `targets` lists in table
// order (std::int16_t* for int16 fields, std::uint8_t* for byte runs).
void decodeFields(const RecordField* fields, std::size_t count, void* const* targets,
                  const std::uint8_t* bytes);

// Encodes the fields into `bytes`, every byte of the record.
void encodeFields(const RecordField* fields, std::size_t count, const void* const* targets,
                  std::uint8_t* bytes);
