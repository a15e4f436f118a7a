/*
 * Detects control characters in UTF-8 bytes and folds runs of them into blanks; OneLine steps over
 * them by the lengths ControlCharacterAt returns.
 */
#include "text/control_characters.h"

namespace velmo {

std::size_t ControlCharacterAt(std::string_view utf8, std::size_t at) {
    if (at >= utf8.size()) return 0;
    const auto byte = static_cast<unsigned char>(utf8[at]);
    if (byte < 0x20 || byte == 0x7F) return 1;
    // C1 controls are C2 followed by 80 to 9F; C2 A0, the no-break space, gives 0.
    if (byte == 0xC2 && at + 1 < utf8.size()) {
        const auto next = static_cast<unsigned char>(utf8[at + 1]);
        if (next >= 0x80 && next <= 0x9F) return 2;
    }
    return 0;
}

std::string OneLine(std::string_view utf8) {
    std::string line;
    line.reserve(utf8.size());
    bool inRun = false;
    for (std::size_t i = 0; i < utf8.size();) {
        if (const std::size_t length = ControlCharacterAt(utf8, i)) {
            // "A\r\n\tB" becomes "A B".
            if (!inRun) line += ' ';
            inRun = true;
            i += length;
        } else {
            line += utf8[i];
            inRun = false;
            ++i;
        }
    }
    return line;
}

}  // namespace velmo
