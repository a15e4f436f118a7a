// How natural a game's moves are: real players' moves beside chance, in the middle game by the
// evaluation and near the end by the exact score.
#include "repair/move_quality.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "rules/position.h"
#include "sheets.h"

namespace velmo::repair {
namespace {

// A move string as the cells of its moves, one char each.
std::string Cells(const std::string& moves) {
    std::string cells;
    for (std::size_t i = 0; i + 1 < moves.size(); i += 2)
        cells += static_cast<char>(Square::FromName(moves.substr(i, 2))->Cell());
    return cells;
}

// The log likelihood of the moves from `from` on if every legal move were as likely.
double Chance(const std::string& cells, int from) {
    Position position;
    double sum = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (static_cast<int>(i) + 1 >= from)
            sum -= std::log(std::popcount(position.PlayableSquares()));
        position.PlayOrPass(Square::OfCell(static_cast<unsigned char>(cells[i])));
    }
    return sum;
}

// Real players' moves are likelier than a pick at random among the legal moves, both where the
// evaluation guesses (moves 1 to 52) and where the endgame is solved (the last eight): a model
// that read a position from the wrong side would find them less likely than chance.
TEST(MoveQuality, RealGamesPlayBetterThanChance) {
    const auto games = test::ReadTournamentGames(VELMO_TEST_DATA_DIR "/tournament-games-2025.tsv");
    ASSERT_GE(games.size(), 200U);
    constexpr int kEnd = 53;
    MoveQuality quality;
    double middle = 0;
    double middleChance = 0;
    double end = 0;
    double endChance = 0;
    int middleMoves = 0;
    int endMoves = 0;
    for (std::size_t g = 0; g < 200; ++g) {
        const std::string cells = Cells(games[g].moves);
        const double fromEnd = quality.LogLikelihood(cells, kEnd);
        end += fromEnd;
        middle += quality.LogLikelihood(cells, 1) - fromEnd;
        endChance += Chance(cells, kEnd);
        middleChance += Chance(cells, 1) - Chance(cells, kEnd);
        const int length = static_cast<int>(cells.size());
        middleMoves += std::min(length, kEnd - 1);
        endMoves += std::max(0, length - kEnd + 1);
    }
    // About 0.3 and 0.25 nats a move over chance.
    EXPECT_GE((middle - middleChance) / middleMoves, 0.2);
    EXPECT_GE((end - endChance) / endMoves, 0.15);
}

// Moves before `from` are played but not weighed, and a game with nothing left to weigh weighs
// nothing.
TEST(MoveQuality, OnlyTheMovesFromTheFirstWeighedCount) {
    const std::string cells = Cells(test::kSampleGame);
    MoveQuality quality;
    EXPECT_EQ(quality.LogLikelihood(cells, static_cast<int>(cells.size()) + 1), 0.0);
    const double all = quality.LogLikelihood(cells, 1);
    const double late = quality.LogLikelihood(cells, 40);
    EXPECT_LT(all, late);
    EXPECT_LT(late, 0.0);
}

}  // namespace
}  // namespace velmo::repair
