#pragma once

#include <cstdint>

namespace velmo {

// Colours are 24-bit numbers: the lowest byte red, then green, then blue.
using Color = std::uint32_t;

inline constexpr Color kColorBlack = 0;
inline constexpr Color kColorWhite = 16777215;
inline constexpr Color kColorGreen = 65280;

// Alignment codes, for texts (by column) and pictures (by cell) alike: 3 × horizontal + vertical,
// each 0 (left or top), 1 (centre) or 2 (right or bottom). The window centres everything.
inline constexpr int kAlignCenterCenter = 4;

}  // namespace velmo
