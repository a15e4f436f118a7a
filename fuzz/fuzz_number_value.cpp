// Number reading: every text gives the value a plain re-reading gives, within the bounds, and
// the number texts read back to what they were made from.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "invariants.h"
#include "text/number_text.h"

using velmo::fuzz::Require;

namespace {

// A second reading, written differently: drop every blank first, then read.
std::int64_t Reference(std::string_view text) {
    std::string packed;
    for (char ch : text) {
        if (ch != ' ') packed += ch;
    }
    std::size_t i = 0;
    int sign = 1;
    if (i < packed.size() && (packed[i] == '+' || packed[i] == '-'))
        sign = packed[i++] == '-' ? -1 : 1;
    std::int64_t value = 0;
    for (; i < packed.size() && packed[i] >= '0' && packed[i] <= '9'; ++i) {
        value = value * 10 + (packed[i] - '0');
        if (value > velmo::kNumberLimit) value = velmo::kNumberLimit;
    }
    return sign * value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::int64_t value = velmo::NumberValue(text);
    Require(value == Reference(text), "matches the second reading");
    Require(value <= velmo::kNumberLimit && value >= -velmo::kNumberLimit, "within the bounds");
    Require(velmo::NumberValue(velmo::SignedNumberText(value)) == value, "signed text reads back");
    Require(velmo::NumberValue(velmo::PlainNumberText(value)) == value, "plain text reads back");
    const std::string trimmed = velmo::Trim(text);
    Require(trimmed.empty() || (trimmed.front() != ' ' && trimmed.back() != ' '), "trimmed");
    Require(velmo::NumberValue(trimmed) == value, "trimming keeps the value");
    if (value >= 0) Require(velmo::TwoDigitText(value).size() == 2, "two digits");
    return 0;
}
