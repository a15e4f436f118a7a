#include "repair/paper_result.h"

#include <cctype>

#include "rules/replay.h"

namespace velmo::repair {

namespace {

// No game ends with fewer discs than this on the board: the shortest game, a wipe-out after nine
// moves, leaves thirteen.
constexpr int kFewestFinalDiscs = 13;

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// Digits only, at most three of them.
std::optional<int> ReadCount(std::string_view text) {
    text = TrimBlanks(text);
    if (text.empty() || text.size() > 3) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = 10 * value + (c - '0');
    }
    return value;
}

std::optional<DiscCount> Fail(std::string* error, std::string message) {
    if (error != nullptr) *error = std::move(message);
    return std::nullopt;
}

}  // namespace

std::optional<DiscCount> ParsePaperResult(std::string_view text, std::string* error) {
    const std::string_view trimmed = TrimBlanks(text);
    const std::string shown(trimmed);
    const auto dash = trimmed.find('-');
    const std::optional<int> black =
        dash == std::string_view::npos ? std::nullopt : ReadCount(trimmed.substr(0, dash));
    const std::optional<int> white =
        dash == std::string_view::npos ? std::nullopt : ReadCount(trimmed.substr(dash + 1));
    if (!black || !white) {
        return Fail(error, "Cannot read the result \"" + shown +
                               "\": write Black's discs, a dash and White's discs, such as 33-31");
    }
    const int total = *black + *white;
    if (total > 64) {
        return Fail(error, "The result " + shown + " adds up to " + std::to_string(total) +
                               " discs, more than the 64 squares of the board");
    }
    if (total < kFewestFinalDiscs) {
        return Fail(error, "The result " + shown + " has " + std::to_string(total) +
                               " discs; no game ends with fewer than " +
                               std::to_string(kFewestFinalDiscs));
    }
    if (error != nullptr) error->clear();
    return ScoreWithEmpties({*black, *white});
}

std::string ResultText(DiscCount result) {
    return std::to_string(result.black) + "-" + std::to_string(result.white);
}

}  // namespace velmo::repair
