/*
 * Turns a game into the 64 cell texts of its sheet, and texts into numbers and back; the numbers
 * are parsed from the texts, so both follow the same source.
 */
#include "records/sheet.h"

#include "text/number_text.h"

namespace velmo::records {

std::array<std::string, 64> CellTexts(const GameRecord& game) {
    if (game.cells) return *game.cells;
    std::array<std::string, 64> texts;
    const std::size_t shown =
        game.moves.size() < kListedNumbers ? game.moves.size() : kListedNumbers;
    for (std::size_t k = 0; k < shown; ++k) {
        const Square square = game.moves[k];
        // An entry that is no square still uses up its number: with one at k = 4, no cell shows 5
        // and the next move gets 6.
        if (square.IsSquare()) {
            // If a square occurs twice, the later number replaces the earlier.
            texts[static_cast<std::size_t>(square.Cell())] =
                TwoDigitText(static_cast<std::int64_t>(k) + 1);
        }
    }
    return texts;
}

SheetNumbers RecordSheetNumbers(const GameRecord& game) {
    const std::array<std::string, 64> texts = CellTexts(game);
    SheetNumbers numbers{};
    for (std::size_t i = 0; i < 64; ++i) numbers[i] = NumberValue(texts[i]);
    return numbers;
}

std::array<std::string, 64> NumberTexts(const SheetNumbers& numbers) {
    std::array<std::string, 64> texts;
    for (std::size_t i = 0; i < 64; ++i) {
        if (numbers[i] > 0) texts[i] = TwoDigitText(numbers[i]);
    }
    return texts;
}

}  // namespace velmo::records
