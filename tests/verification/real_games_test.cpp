#include <gtest/gtest.h>

#include "verification_fixture.h"

namespace velmo::test {
namespace {

using RealGames = VerificationFixture;

TEST_F(RealGames, EveryTournamentGameOf2024ReplaysToItsResult) {
    const auto games = ReadTournamentGames(VELMO_TEST_DATA_DIR "/tournament-games-2024.tsv");
    ASSERT_EQ(games.size(), 2833u);
    int withEmptySquares = 0;
    for (const auto& g : games) {
        SCOPED_TRACE(g.moves);
        ASSERT_TRUE(Verify(SheetFromMoves(g.moves)));
        const int moves = static_cast<int>(g.moves.size() / 2);
        ASSERT_EQ(shown.movesPlayed, moves);
        ASSERT_EQ(sequence.Text(), g.moves);
        ASSERT_EQ(shown.discs.black + shown.discs.white, 4 + moves);
        // The recorded result gives the empty squares of an unfinished board to the winner.
        ASSERT_EQ(ScoreWithEmpties(shown.discs), (DiscCount{g.blackScore, g.whiteScore}));
        if (moves < 60) ++withEmptySquares;
        ref.Clear();
    }
    // The file holds unfinished boards, so the empty-square rule is exercised.
    EXPECT_GT(withEmptySquares, 0);
}

// The pure replay of a game's moves and the window's verification of the sheet written from them
// agree on everything the window shows.
TEST_F(RealGames, TheReplayOfTheMovesAndTheVerificationOfTheirSheetAgree) {
    const auto games = ReadTournamentGames(VELMO_TEST_DATA_DIR "/tournament-games-2024.tsv");
    ASSERT_EQ(games.size(), 2833u);
    for (const auto& g : games) {
        SCOPED_TRACE(g.moves);
        const std::vector<Square> moves = SquaresOf(g.moves);
        const Replay replay = ReplayMoves(moves);
        ASSERT_TRUE(Verify(SheetFromMoves(g.moves)));
        EXPECT_EQ(shown.board, replay.board);
        EXPECT_EQ(PaintedPicture(ref), BoardPicture(replay.board));
        EXPECT_EQ(sequence.Text(), MoveString(replay));
        EXPECT_EQ(shown.movesPlayed, replay.movesPlayed);
        EXPECT_EQ(shown.sideToMove, replay.sideToMove);
        EXPECT_EQ(shown.discs, replay.discs);
        EXPECT_EQ(text1.Text(), SummaryText(replay.movesPlayed, replay.discs));
        ref.Clear();
    }
}

}  // namespace
}  // namespace velmo::test
