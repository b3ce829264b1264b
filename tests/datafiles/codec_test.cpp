// Tests of the 16-bit record codec: exact bytes both ways, every bit pattern.
#include "datafiles/codec.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Pins encodeInt16 and decodeInt16 to two bytes, low byte first, in two's complement. One table of
// values and bytes serves both directions, and a sweep over the 65536 byte pairs then shows that
// encoding undoes decoding.
struct CodecCase {
  std::int16_t value;
  std::uint8_t low;
  std::uint8_t high;
};

constexpr CodecCase kCodecCases[] = {
    {0, 0x00, 0x00},      {1, 0x01, 0x00},      {255, 0xFF, 0x00},    {256, 0x00, 0x01},
    {258, 0x02, 0x01},    {300, 0x2C, 0x01},    {-1, 0xFF, 0xFF},     {-2, 0xFE, 0xFF},
    {-256, 0x00, 0xFF},   {32767, 0xFF, 0x7F},  {-32768, 0x00, 0x80}, {-32767, 0x01, 0x80},
    {0x1234, 0x34, 0x12}, {-12345, 0xC7, 0xCF},
};

TEST(CodecTest, EncodesLowByteFirstInTwosComplement) {
  for (const CodecCase& c : kCodecCases) {
    // No case expects 0xAA, so a byte that encoding leaves unwritten shows up.
    std::uint8_t bytes[2] = {0xAA, 0xAA};
    encodeInt16(c.value, bytes);
    EXPECT_EQ(bytes[0], c.low) << "value " << c.value;
    EXPECT_EQ(bytes[1], c.high) << "value " << c.value;
  }
}

TEST(CodecTest, DecodesLowByteFirstAsSigned) {
  for (const CodecCase& c : kCodecCases) {
    const std::uint8_t bytes[2] = {c.low, c.high};
    EXPECT_EQ(decodeInt16(bytes), c.value) << "bytes " << int(c.low) << " " << int(c.high);
  }
}

TEST(CodecTest, EncodeWritesExactlyTwoBytes) {
  std::uint8_t bytes[4] = {0x11, 0x22, 0x33, 0x44};
  // Writing from the second byte leaves a guard byte on either side and does not rely on the
  // buffer's start.
  encodeInt16(258, bytes + 1);
  EXPECT_EQ(bytes[0], 0x11);
  EXPECT_EQ(bytes[1], 0x02);
  EXPECT_EQ(bytes[2], 0x01);
  EXPECT_EQ(bytes[3], 0x44);
}

TEST(CodecTest, EveryBitPatternDecodesAndEncodesBackUnchanged) {
  for (int bits = 0; bits < 65536; ++bits) {
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(bits & 0xFF),
                                   static_cast<std::uint8_t>(bits >> 8)};
    std::int16_t value = decodeInt16(bytes);
    // Patterns from 32768 up stand for negatives: 0xFFFE is 65534, and 65534 - 65536 = -2.
    ASSERT_EQ(value, bits < 32768 ? bits : bits - 65536);
    std::uint8_t again[2];
    encodeInt16(value, again);
    ASSERT_EQ(again[0], bytes[0]);
    ASSERT_EQ(again[1], bytes[1]);
  }
}

}  // namespace
