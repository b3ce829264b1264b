// The one 16-bit codec of every record of the system: 2 bytes, low byte
// first, two's complement.
#pragma once

#include <cstdint>

// Writes `value` as bytes[0] = low 8 bits, bytes[1] = high 8 bits.
inline void encodeInt16(std::int16_t value, std::uint8_t* bytes) {
  std::uint16_t bits = static_cast<std::uint16_t>(value);
  bytes[0] = static_cast<std::uint8_t>(bits & 0xFF);
  bytes[1] = static_cast<std::uint8_t>(bits >> 8);
}

// bytes[0] + 256 * bytes[1], taken modulo 65536 as two's complement; every
// bit pattern is accepted.
inline std::int16_t decodeInt16(const std::uint8_t* bytes) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
}
