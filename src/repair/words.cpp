/*
 * Turns what a repair search found into short texts for the user, and holds the test for a
 * complete replay. The text functions only read a Suggestion or SearchResult already filled in,
 * and share Percent and SquareList so that shares and square lists read alike.
 */
#include "repair/words.h"

#include <algorithm>
#include <cmath>

namespace velmo::repair {

bool ReplaysCompletely(const Replay& replay, const SheetNumbers& numbers) {
    if (replay.stop == StopReason::Illegal) return false;
    for (const std::int64_t v : numbers) {
        // A number above movesPlayed was never reached: with 1 to 30 played and 31 missing, a 32
        // on the sheet fails here. Empty cells hold 0 or less and pass.
        if (v > replay.movesPlayed) return false;
    }
    return replay.movesPlayed == kMaxMove || replay.gameOver;
}

namespace {

std::string Percent(double probability) {
    // A share of 0.996 rounds to 100 and is shown as 99 %.
    const auto percent = static_cast<int>(std::lround(probability * 100));
    // A share that rounds to 100 while other repairs were found is not all of it.
    return std::to_string(probability < 1 && percent == 100 ? 99 : percent) + " %";
}

std::string SquareList(const std::vector<Square>& squares) {
    std::string text;
    for (std::size_t i = 0; i < squares.size(); ++i) {
        if (i > 0) text += ", ";
        text += squares[i].Name();
    }
    return text;
}

}  // namespace

std::string LikelihoodText(const Suggestion& suggestion) {
    if (suggestion.sure) return "sure, " + Percent(suggestion.probability);
    return "not sure, " + Percent(suggestion.probability);
}

std::string AmbiguityText(const SearchResult& result) {
    return "Two repairs give the same final count with different games: compare " +
           SquareList(result.differingSquares) + " with the paper and ask the players.";
}

std::string CompareText(const Suggestion& suggestion) {
    std::vector<Square> squares;
    for (const Edit& edit : suggestion.edits) {
        for (const CellEdit& cell : edit.cells) {
            const Square square = Square::OfCell(cell.cell);
            // Several edits may change the same cell; its square is named once.
            if (std::find(squares.begin(), squares.end(), square) == squares.end())
                squares.push_back(square);
        }
    }
    std::sort(squares.begin(), squares.end(),
              [](Square a, Square b) { return a.Cell() < b.Cell(); });
    // A renumbering changes many cells; the first few say where to look.
    constexpr std::size_t kShown = 6;
    const bool more = squares.size() > kShown;
    // Cutting after the sort keeps the six lowest cells, and `more` is taken first because the
    // size no longer tells afterwards.
    if (more) squares.resize(kShown);
    if (squares.empty()) return {};
    return "compare " + SquareList(squares) + (more ? " …" : "") + " with the paper";
}

}  // namespace velmo::repair
