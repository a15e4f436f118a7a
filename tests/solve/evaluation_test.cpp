#include "solve/evaluation.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "records/reader.h"
#include "solve/game_position.h"

namespace velmo::solve {
namespace {

// The square `cell` moves to under each of the board's eight symmetries.
int Image(int cell, int symmetry) {
    int row = cell / 8;
    int col = cell % 8;
    if ((symmetry & 1) != 0) col = 7 - col;
    if ((symmetry & 2) != 0) row = 7 - row;
    if ((symmetry & 4) != 0) std::swap(row, col);
    return 8 * row + col;
}

std::uint64_t Transformed(std::uint64_t set, int symmetry) {
    std::uint64_t out = 0;
    for (std::uint64_t s = set; s != 0; s &= s - 1)
        out |= std::uint64_t{1} << Image(std::countr_zero(s), symmetry);
    return out;
}

// Positions of random play, from the opening to the end, passes among them.
std::vector<Position> RandomPositions(int games) {
    std::mt19937 random(2027);
    std::vector<Position> out;
    for (int g = 0; g < games; ++g) {
        Position position;
        for (;;) {
            const std::uint64_t playable = position.PlayableSquares();
            if (playable == 0) break;
            std::vector<Square> squares;
            for (std::uint64_t m = playable; m != 0; m &= m - 1)
                squares.push_back(Square::OfCell(std::countr_zero(m)));
            position.PlayOrPass(squares[random() % squares.size()]);
            if (random() % 4 == 0) out.push_back(position);
        }
    }
    return out;
}

// A board turned or mirrored is the same position and gets the same value: every line the
// evaluation reads is found again, read from either end.
TEST(Evaluation, SameUnderTheBoardsSymmetries) {
    for (const Position& position : RandomPositions(40)) {
        const std::uint64_t own = position.board.black;
        const std::uint64_t opp = position.board.white;
        const int value = Evaluate(own, opp);
        for (int symmetry = 1; symmetry < 8; ++symmetry) {
            ASSERT_EQ(Evaluate(Transformed(own, symmetry), Transformed(opp, symmetry)), value)
                << "symmetry " << symmetry;
        }
    }
}

// The evaluation is fitted on the 2024 games; on the 2025 file's positions at 24 empties,
// which it never saw, it must foresee the side that wins with perfect play (the file's
// theoretical score) in at least 83 % of them. The disc count foresees it in about a third, the
// evaluation of squares, mobility and frontier alone that this one replaced in 80 %.
TEST(Evaluation, ForeseesTheWinnerOfUnseenGames) {
    int games = 0;
    int foreseen = 0;
    records::ReadGames(VELMO_TEST_DATA_DIR "/wthor/WTH_2025.wtb",
                       {[&](records::GameRecord&& game) {
                            if (game.theoreticalDepth != 24 || game.theoreticalBlack == 32)
                                return true;
                            const auto at = PositionAtEmpties(game.moves, 24);
                            if (!at.position) return true;
                            const Board& board = at.position->board;
                            const int value = at.position->toMove == Side::Black
                                                  ? Evaluate(board.black, board.white)
                                                  : -Evaluate(board.white, board.black);
                            ++games;
                            if ((value > 0) == (game.theoreticalBlack > 32)) ++foreseen;
                            return true;
                        },
                        {}});
    ASSERT_GT(games, 1900);
    EXPECT_GE(100 * foreseen, 83 * games) << foreseen << " of " << games;
}

}  // namespace
}  // namespace velmo::solve
