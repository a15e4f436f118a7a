#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmo {

// Number values are saturated to this bound so that arithmetic on them (renumbering adds one)
// can never overflow, whatever the user typed or pasted.
inline constexpr std::int64_t kNumberLimit = 999'999'999'999'999;

// Reads a text the way every reader of cell and list texts does: blanks are ignored wherever they
// stand, then an optional sign and a run of digits are read up to the first other character.
// No digits gives 0; it never fails.
std::int64_t NumberValue(std::string_view text);

// " 5", " 13", "-3": a blank in front of zero and positive numbers.
std::string SignedNumberText(std::int64_t value);

// "5", "13", "-3".
std::string PlainNumberText(std::int64_t value);

// The last two characters of "0" followed by the plain number text: 5 gives "05", 12 gives "12".
std::string TwoDigitText(std::int64_t value);

// Removes the blanks at both ends.
std::string Trim(std::string_view text);

}  // namespace velmo
