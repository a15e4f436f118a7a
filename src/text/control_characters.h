#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmo {

// The length in bytes of the control character that starts at byte `at` of a UTF-8 text: 1 for
// the C0 controls (line breaks and tabs among them) and DEL, 2 for the C1 controls U+0080 to
// U+009F; 0 when no control character starts there.
std::size_t ControlCharacterAt(std::string_view utf8, std::size_t at);

// The text with each run of control characters written as one blank, so that a text meant for
// one line stays one line whatever was pasted into it.
std::string OneLine(std::string_view utf8);

}  // namespace velmo
