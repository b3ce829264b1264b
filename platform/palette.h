// The 16 text colours of the screen by name, as their numbers are given to
// setColours: foregrounds 0 to 15, backgrounds 0 to 7, and a foreground of
// 16 to 31 the same colour blinking.
#pragma once

#include <cstdint>

namespace colour {
constexpr std::int16_t black = 0;
constexpr std::int16_t blue = 1;
constexpr std::int16_t green = 2;
constexpr std::int16_t cyan = 3;
constexpr std::int16_t red = 4;
constexpr std::int16_t magenta = 5;
constexpr std::int16_t brown = 6;
constexpr std::int16_t lightGrey = 7;
constexpr std::int16_t darkGrey = 8;
constexpr std::int16_t lightBlue = 9;
constexpr std::int16_t lightGreen = 10;
constexpr std::int16_t lightCyan = 11;
constexpr std::int16_t lightRed = 12;
constexpr std::int16_t lightMagenta = 13;
constexpr std::int16_t yellow = 14;
constexpr std::int16_t white = 15;
// Added to a foreground: the same colour blinking.
constexpr std::int16_t blinking = 16;
}  // namespace colour
