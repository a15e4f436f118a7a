#include "text/number_text.h"

#include <algorithm>
#include <charconv>

namespace velmo {

std::int64_t NumberValue(std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && *p == ' ') ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // Every sheet cell is read on every verification, so this is one tight loop: a blank is
    // skipped, a digit read, anything else ends the number.
    std::int64_t value = 0;
    for (; p != end; ++p) {
        const char ch = *p;
        if (ch == ' ') continue;
        if (ch < '0' || ch > '9') break;
        value = std::min<std::int64_t>(value * 10 + (ch - '0'), kNumberLimit);
    }
    return negative ? -value : value;
}

std::string SignedNumberText(std::int64_t value) {
    // Sign and digits go into one buffer: gcc 12 at -O3 takes the joining of a literal and a
    // string for an overlapping copy (-Wrestrict).
    char text[24];
    text[0] = value < 0 ? '-' : ' ';
    const auto end = std::to_chars(text + 1, text + sizeof text, value < 0 ? -value : value).ptr;
    return std::string(text, end);
}

std::string PlainNumberText(std::int64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

std::string TwoDigitText(std::int64_t value) {
    char padded[24];
    padded[0] = '0';
    const auto end = std::to_chars(padded + 1, padded + sizeof padded, value).ptr;
    return std::string(end - 2, end);
}

std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace velmo
