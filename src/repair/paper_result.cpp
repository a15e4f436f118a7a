#include "repair/paper_result.h"

#include <utility>

#include "notation/notation.h"
#include "rules/replay.h"

namespace velmo::repair {

namespace {

// No game ends with fewer discs than this on the board: the shortest game, a wipe-out after nine
// moves, leaves thirteen.
constexpr int kFewestFinalDiscs = 13;

std::optional<DiscCount> Fail(std::string* error, std::string message) {
    if (error != nullptr) *error = std::move(message);
    return std::nullopt;
}

}  // namespace

std::optional<DiscCount> ParsePaperResult(std::string_view text, std::string* error) {
    const std::string_view trimmed = TrimBlanks(text);
    const std::string shown(trimmed);
    // Three digits are enough to say a count is too large; more is no count a player writes.
    const std::optional<DiscCount> counts = ReadResultText(trimmed, 3);
    if (!counts) {
        return Fail(error, "Cannot read the result \"" + shown +
                               "\": write Black's discs, a dash and White's discs, such as 33-31");
    }
    const int total = counts->black + counts->white;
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
    return ScoreWithEmpties(*counts);
}

}  // namespace velmo::repair
