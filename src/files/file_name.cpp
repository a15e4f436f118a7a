#include "files/file_name.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "text/control_characters.h"
#include "text/number_text.h"

namespace velmo {

namespace {

bool Refused(char c) {
    constexpr std::string_view kRefused = "/\\:*?\"<>|";
    return kRefused.find(c) != std::string_view::npos;
}

}  // namespace

std::string PlainFileName(std::string name) {
    std::string plain;
    plain.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        // Each control character, C0, DEL or C1, becomes one "_" however many bytes it takes.
        if (const std::size_t length = ControlCharacterAt(name, i)) {
            plain += '_';
            i += length;
            continue;
        }
        plain += Refused(name[i]) ? '_' : name[i];
        ++i;
    }
    return plain;
}

std::string ShortenedToBytes(std::string text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    std::size_t cut = bytes;
    // A byte 10xxxxxx continues the character before it.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    return text;
}

std::string ProposedFileName(const std::string& tournament, const std::string& black,
                             const std::string& white, DiscCount discs) {
    std::array<std::string, 3> parts{PlainFileName(tournament), PlainFileName(black),
                                     PlainFileName(white)};
    const std::string blackCount = " (" + PlainNumberText(discs.black) + ") - ";
    const std::string whiteCount = " (" + PlainNumberText(discs.white) + ")";
    const std::size_t fixed = 3 + blackCount.size() + whiteCount.size();
    const std::size_t room = kLongestProposedName - fixed;

    std::size_t total = 0;
    for (const std::string& part : parts) total += part.size();
    if (total > room) {
        // The longest parts give way first: the greatest cap on each part's length that lets
        // them all fit, so a short name is never cut for a long one.
        std::size_t cap = 0;
        for (std::size_t step = std::size_t{1} << 20; step > 0; step /= 2) {
            std::size_t used = 0;
            for (const std::string& part : parts) used += std::min(part.size(), cap + step);
            if (used <= room) cap += step;
        }
        for (std::string& part : parts) part = ShortenedToBytes(std::move(part), cap);
    }
    return parts[0] + " - " + parts[1] + blackCount + parts[2] + whiteCount;
}

}  // namespace velmo
