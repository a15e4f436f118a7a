// The one step of every replay: play, or pass and let the other side play, or refuse.
#include "rules/position.h"

#include <gtest/gtest.h>

#include <string>

#include "sheets.h"

namespace velmo {
namespace {

// The position after a game's moves, each played as the replay plays it.
Position After(const std::string& moves) {
    Position position;
    for (Square square : test::SquaresOf(moves)) {
        EXPECT_NE(position.PlayOrPass(square), PlayOutcome::Illegal) << square.Name();
    }
    return position;
}

TEST(PlayOrPass, PlaysPassesOrRefuses) {
    // The first 55 moves of a game where white has no move before 56, which black plays.
    const std::string before56 = std::string(test::kSampleGame).substr(0, 2 * 55);
    const struct {
        const char* name;
        std::string moves;
        const char* square;
        PlayOutcome outcome;
        Side nextToMove;
    } cases[] = {
        {"black opens", "", "F5", PlayOutcome::Played, Side::White},
        {"white answers", "F5", "D6", PlayOutcome::Played, Side::Black},
        {"a taken square", "F5", "F5", PlayOutcome::Illegal, Side::White},
        {"a square that turns nothing", "F5", "A1", PlayOutcome::Illegal, Side::White},
        {"the other side's move while the side to move has one", "F5", "C4", PlayOutcome::Illegal,
         Side::White},
        {"no square", "", nullptr, PlayOutcome::Illegal, Side::Black},
        // White has no move before 56: black plays it, and white moves next.
        {"the side to move passes", before56, "A6", PlayOutcome::PassedThenPlayed, Side::White},
    };
    for (const auto& c : cases) {
        Position position = After(c.moves);
        const Position before = position;
        const Square square = c.square ? *Square::FromName(c.square) : Square{};
        EXPECT_EQ(position.PlayOrPass(square), c.outcome) << c.name;
        EXPECT_EQ(position.toMove, c.nextToMove) << c.name;
        if (c.outcome == PlayOutcome::Illegal) {
            EXPECT_EQ(position, before) << c.name;
        } else {
            EXPECT_TRUE(position.board.Holds(
                square, c.outcome == PlayOutcome::Played ? before.toMove : Opponent(before.toMove)))
                << c.name;
        }
    }
}

// At every position of a game with a pass, the squares PlayableSquares names are exactly those
// PlayOrPass plays.
TEST(PlayOrPass, PlaysExactlyThePlayableSquares) {
    Position position;
    int passes = 0;
    for (Square move : test::SquaresOf(test::kSampleGame)) {
        for (int cell = 0; cell < 64; ++cell) {
            Position tried = position;
            const bool playable = ((position.PlayableSquares() >> cell) & 1U) != 0;
            EXPECT_EQ(tried.PlayOrPass(Square::OfCell(cell)) != PlayOutcome::Illegal, playable)
                << Square::OfCell(cell).Name();
        }
        passes += position.PlayOrPass(move) == PlayOutcome::PassedThenPlayed ? 1 : 0;
    }
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(position.PlayableSquares(), 0U);
}

TEST(PlayOrPass, TheGameIsOverWhenNeitherSideCanMove) {
    EXPECT_FALSE(Position{}.IsOver());
    EXPECT_TRUE(After(test::kSampleGame).IsOver());
    // After these nine moves neither side can move, 13-0.
    EXPECT_TRUE(After("D3C3B3D2E1D6D7E3F4").IsOver());
    EXPECT_FALSE(After("D3C3B3D2E1D6D7E3").IsOver());
}

}  // namespace
}  // namespace velmo
