#include <gtest/gtest.h>

#include "verification_fixture.h"

namespace velmo::test {
namespace {

using RealGames = VerificationFixture;

// The recorded result gives the empty squares of an unfinished board to the winner, half each on
// a draw.
std::pair<int, int> RecordedScore(int black, int white) {
    const int empty = 64 - black - white;
    if (black > white) return {black + empty, white};
    if (white > black) return {black, white + empty};
    return {black + empty / 2, white + empty / 2};
}

TEST_F(RealGames, EveryTournamentGameOf2024ReplaysToItsResult) {
    const auto games = ReadTournamentGames(VELMO_TEST_DATA_DIR "/tournament-games-2024.tsv");
    ASSERT_EQ(games.size(), 2833u);
    int withEmptySquares = 0;
    for (const auto& g : games) {
        SCOPED_TRACE(g.moves);
        ASSERT_TRUE(Verify(SheetFromMoves(g.moves)));
        const int moves = static_cast<int>(g.moves.size() / 2);
        ASSERT_EQ(game.LastValidMove, moves);
        ASSERT_EQ(sequence.Text(), g.moves);
        ASSERT_EQ(game.BlackDiscs + game.WhiteDiscs, 4 + moves);
        ASSERT_EQ(RecordedScore(game.BlackDiscs, game.WhiteDiscs),
                  std::make_pair(g.blackScore, g.whiteScore));
        if (moves < 60) ++withEmptySquares;
        ref.Clear();
    }
    // The file holds unfinished boards, so the empty-square rule is exercised.
    EXPECT_GT(withEmptySquares, 0);
}

}  // namespace
}  // namespace velmo::test
