#pragma once

#include <cstdint>

namespace velmo {

// The key codes of a key-up event on the scoresheet, shared by the handler and the toolkit side
// that produces them.
inline constexpr std::int16_t kKeyBackspace = 8;
inline constexpr std::int16_t kKeySpace = 32;
inline constexpr std::int16_t kKeyDelete = 46;
inline constexpr std::int16_t kKey0 = 48;
inline constexpr std::int16_t kKey6 = 54;
inline constexpr std::int16_t kKey9 = 57;
inline constexpr std::int16_t kKeypad0 = 96;
inline constexpr std::int16_t kKeypad9 = 105;
inline constexpr std::int16_t kKeypadDecimal = 110;

}  // namespace velmo
