/*
 * Turns squares and sides into text, and two-character text back into squares.
 */
#include "rules/square.h"

namespace velmo {

const char* SideName(Side side) { return side == Side::Black ? "Black" : "White"; }

std::optional<Square> Square::FromName(std::string_view name) {
    if (name.size() != 2) return std::nullopt;
    char letter = name[0];
    if (letter >= 'a' && letter <= 'h') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'H' || name[1] < '1' || name[1] > '8') return std::nullopt;
    // The digit gives the row and the letter the column: "f5" becomes At(4, 5), cell 37.
    return At(name[1] - '1', letter - 'A');
}

std::string Square::Name() const {
    std::string name;
    AppendName(name);
    return name;
}

}  // namespace velmo
