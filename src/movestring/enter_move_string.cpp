#include "movestring/enter_move_string.h"

#include <string_view>
#include <utility>
#include <vector>

#include "controls/cell_grid.h"
#include "notation/notation.h"
#include "rules/square.h"
#include "text/code_page.h"
#include "text/number_text.h"

namespace velmo {

namespace {

// A lower-case or mixed-case pass mark is the likeliest slip, so its refusal says how to write it.
bool LooksLikeAPass(std::string_view pair) { return LowerCase(pair) == LowerCase(kPassMark); }

}  // namespace

std::optional<RefusedPair> EnterMoveString(const std::string& text, CellGrid& sheet) {
    const std::string bytes = ToWindows1252(text).bytes;
    // Every pair is checked before any cell is written.
    std::vector<std::pair<int, std::string>> writes;
    int moveCounter = 0;
    for (std::size_t i = 1; i <= bytes.size() / 2; ++i) {
        const std::string_view pair = std::string_view(bytes).substr(2 * i - 2, 2);
        if (pair == kPassMark) continue;
        ++moveCounter;
        // Only a real square is a move: a column past H or a stray character would otherwise
        // land, by its character codes, on some square the user never named.
        const std::optional<Square> square = Square::FromName(pair);
        if (!square) {
            return RefusedPair{static_cast<int>(i), static_cast<int>(2 * i - 1),
                               FromWindows1252(pair)};
        }
        writes.emplace_back(square->Cell(), TwoDigitText(moveCounter));
    }
    for (const auto& [index, number] : writes) sheet.SetTextArray(index, number);
    return std::nullopt;
}

std::string RefusalMessage(const RefusedPair& pair) {
    std::string message = "The move string was not entered: pair " +
                          std::to_string(pair.pairNumber) + ", \"" + pair.text +
                          "\" at character " + std::to_string(pair.position) +
                          ", has no cell on the scoresheet.";
    if (pair.text.size() == 2 && LooksLikeAPass(pair.text)) {
        message += " A pass is written PA, in capitals.";
    }
    return message;
}

}  // namespace velmo
