/*
 * Converts between game data and its short text forms: move strings, disc results and lists of
 * squares. Writing appends to one growing string, while reading splits at the dash, trims each
 * side and accepts digits only, giving nothing rather than a partial result.
 */
#include "notation/notation.h"

#include <charconv>

namespace velmo {

namespace {

// A count is put straight into the text it belongs to: these run for every game checked.
void AppendNumber(std::string& text, int value) {
    // Room for the longest 32-bit value, the 11 characters of -2147483648; to_chars adds no
    // terminating zero, so the end pointer sets the length.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, end);
}

// Digits only, at most `maxDigits` of them, saturated far above any count of discs.
std::optional<int> ReadCount(std::string_view text, std::size_t maxDigits) {
    text = TrimBlanks(text);
    // Leading zeros count as digits: with a limit of 2, "064" is refused.
    if (text.empty() || text.size() > maxDigits) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // Past 100000 the value stops growing, so it cannot overflow, yet the remaining characters
        // are still checked: "123456789" gives 123456.
        value = value > 100'000 ? value : 10 * value + (c - '0');
    }
    return value;
}

}  // namespace

std::string MoveString(const std::array<Square, kMaxMove + 1>& moves, int count) {
    // A negative count must become 0 before the cast, or it would turn into a huge size.
    std::string text(2 * static_cast<std::size_t>(count < 0 ? 0 : count), ' ');
    for (int n = 1; n <= count; ++n) {
        // Moves are numbered from 1, so entry 0 is not read and count may be at most kMaxMove;
        // move 1 fills characters 0 and 1.
        const Square square = moves[static_cast<std::size_t>(n)];
        text[2 * static_cast<std::size_t>(n) - 2] = square.ColumnLetter();
        text[2 * static_cast<std::size_t>(n) - 1] = square.RowDigit();
    }
    return text;
}

std::string SummaryText(int moves, DiscCount discs) {
    std::string text;
    AppendNumber(text, moves);
    text += ": ";
    text += ResultText(discs);
    return text;
}

std::string ResultText(DiscCount discs) {
    std::string text;
    AppendNumber(text, discs.black);
    text += '-';
    AppendNumber(text, discs.white);
    return text;
}

std::optional<DiscCount> ReadResultText(std::string_view text, std::size_t maxDigits) {
    // The split is at the first dash, so a second one lands in White's part and fails there as no
    // digit: "33-31-0" gives nothing.
    const auto dash = text.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const std::optional<int> black = ReadCount(text.substr(0, dash), maxDigits);
    const std::optional<int> white = ReadCount(text.substr(dash + 1), maxDigits);
    if (!black || !white) return std::nullopt;
    return DiscCount{*black, *white};
}

std::string SquareList(const std::vector<Square>& squares, const char* last) {
    std::string text;
    for (std::size_t i = 0; i < squares.size(); ++i) {
        if (i > 0) {
            // The last square gets the joining word instead of a comma; with two squares that is
            // the sole separator.
            if (i + 1 == squares.size()) {
                text += ' ';
                text += last;
                text += ' ';
            } else {
                text += ", ";
            }
        }
        squares[i].AppendName(text);
    }
    return text;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The result points into the caller's characters, which must outlive it.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::string LowerCase(std::string_view text) {
    std::string out(text);
    // A char argument picks the single-character overload, so this does not call itself.
    for (char& c : out) c = LowerCase(c);
    return out;
}

}  // namespace velmo
