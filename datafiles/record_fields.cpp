// Table-driven decoding and encoding of records; see record_fields.h.
#include "datafiles/record_fields.h"

#include <cstring>

#include "datafiles/codec.h"

// Each target must have the type its field's kind implies and room for its width, since nothing
// here can check it.
void decodeFields(const RecordField* fields, std::size_t count, void* const* targets,
                  const std::uint8_t* bytes) {
  for (std::size_t i = 0; i < count; ++i) {
    const RecordField& field = fields[i];
    if (field.kind == FieldKind::int16)
      *static_cast<std::int16_t*>(targets[i]) = decodeInt16(bytes + field.offset);
    else
      std::memcpy(targets[i], bytes + field.offset, field.width);
  }
}

void encodeFields(const RecordField* fields, std::size_t count, const void* const* targets,
                  std::uint8_t* bytes) {
  for (std::size_t i = 0; i < count; ++i) {
    const RecordField& field = fields[i];
    // Only the kind decides: name references are written like plain words, and the status like a
    // byte run of width 1. Offsets from layoutOf leave no gaps, so the buffer needs no clearing
    // first.
    if (field.kind == FieldKind::int16)
      encodeInt16(*static_cast<const std::int16_t*>(targets[i]), bytes + field.offset);
    else
      std::memcpy(bytes + field.offset, targets[i], field.width);
  }
}
