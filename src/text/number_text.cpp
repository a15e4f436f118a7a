#include "text/number_text.h"

#include <algorithm>
#include <charconv>

namespace velmo {

std::int64_t NumberValue(std::string_view text) {
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && text[i] == ' ') ++i;
    };
    skipBlanks();
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    for (;; ++i) {
        skipBlanks();
        if (i >= text.size() || text[i] < '0' || text[i] > '9') break;
        value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), kNumberLimit);
    }
    return negative ? -value : value;
}

std::string SignedNumberText(std::int64_t value) {
    return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value);
}

std::string PlainNumberText(std::int64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

std::string TwoDigitText(std::int64_t value) {
    const std::string padded = "0" + PlainNumberText(value);
    return padded.substr(padded.size() - 2);
}

std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace velmo
