#pragma once

#include <cstdint>

namespace velmo {

// Colours are 24-bit numbers: the lowest byte red, then green, then blue.
using Color = std::uint32_t;

inline constexpr Color kColorBlack = 0;
inline constexpr Color kColorWhite = 16777215;
inline constexpr Color kColorGreen = 65280;

// Alignment code 4: centred horizontally and vertically, for texts and pictures alike.
inline constexpr int kAlignCenterCenter = 4;

}  // namespace velmo
