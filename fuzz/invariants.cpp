/*
 * Works out again, from the scoresheet's texts and painted cells, what a verification should have
 * left behind, and ends the process at the first difference. The checks run in order: the last
 * valid move is tested for its range first, and the disc counts, list marks, recorded moves, move
 * string and summary are then measured against it. The underline check stands apart and needs only
 * the grid and its cursor. The grids, text boxes and game state are only read.
 */
#include "invariants.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "sheets.h"
#include "text/number_text.h"
#include "verification/verification.h"

namespace velmo::fuzz {

// The message goes out before abort, which ends the process without unwinding, so callers may rely
// on the condition afterwards.
void Require(bool holds, const std::string& what) {
    if (holds) return;
    std::fprintf(stderr, "invariant broken: %s\n", what.c_str());
    std::abort();
}

void CheckVerified(const GameState& game, const CellGrid& ref, const CellGrid& numeri,
                   const TextBox& text1, const TextBox& sequence) {
    Require(game.LastValidMove >= 0 && game.LastValidMove <= kMaxMove, "LastValidMove in 0..60");
    Require(game.BlackDiscs + game.WhiteDiscs == 4 + game.LastValidMove,
            "every played move adds one disc");
    const std::string painted = test::PaintedPicture(ref);
    const auto black = std::count(painted.begin(), painted.end(), 'X');
    const auto white = std::count(painted.begin(), painted.end(), 'O');
    Require(black == game.BlackDiscs && white == game.WhiteDiscs, "counts match the board");

    int count[65] = {};
    // The cell of the last square carrying each number; -1, no square's, for none.
    int last[65];
    std::fill(std::begin(last), std::end(last), -1);
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            const auto v = NumberValue(ref.TextMatrix(row, col));
            if (v >= 1 && v <= 64) {
                ++count[v];
                // Cells are visited row by row, so a later cell with the same number overwrites an
                // earlier one.
                last[v] = Square::At(row, col).Cell();
            }
        }
    }
    for (int n = 1; n <= 64; ++n) {
        std::string expected;
        // Number 12 gives "12" when it stands once, "12*" when repeated and "+12*" when it is also
        // the last valid move; an absent number gives an empty entry.
        if (count[n] > 0) expected = PlainNumberText(n) + (count[n] > 1 ? "*" : "");
        if (n == game.LastValidMove) expected = "+" + expected;
        Require(numeri.TextArray(n - 1) == expected,
                "list entry " + std::to_string(n) + " is '" + numeri.TextArray(n - 1) + "'");
        if (n <= kMaxMove) {
            Require(game.Moves[static_cast<std::size_t>(n)].Cell() == last[n],
                    "the last cell carrying a number is recorded");
        }
    }
    // At move 60 the number may be missing from the sheet, and its list entry is then a bare "+".
    Require(
        game.LastValidMove == kMaxMove || game.LastValidMove == 0 || count[game.LastValidMove] > 0,
        "the last played move is on the sheet");

    const std::string moves = sequence.Text();
    Require(moves.size() == 2 * static_cast<std::size_t>(game.LastValidMove),
            "the move string has two characters a move");
    Require(moves == MoveString(game.Moves, game.LastValidMove),
            "the move string names the recorded squares");
    Require(text1.Text() == PlainNumberText(game.LastValidMove) + ": " +
                                PlainNumberText(game.BlackDiscs) + "-" +
                                PlainNumberText(game.WhiteDiscs),
            "the summary");
}

void CheckUnderline(const CellGrid& ref) {
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            // The equality works both ways: the current cell must be underlined and the others
            // must not be.
            Require(ref.CellAt(row, col).underline == (row == ref.Row() && col == ref.Col()),
                    "only the current cell is underlined");
        }
    }
}

}  // namespace velmo::fuzz
