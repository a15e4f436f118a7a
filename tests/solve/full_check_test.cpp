#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "plain_solver.h"
#include "records/reader.h"
#include "solve/game_position.h"
#include "solve/solver.h"

namespace velmo::solve {
namespace {

// Whether Black's result with perfect play is at most `bound` (or, with `atLeast`, at least it),
// by the plain search with a null window: nothing of the solver takes part.
bool PlainProves(const Position& position, int bound, bool atLeast) {
    test::PlainSearch plain;
    plain.fastestFirst = true;
    // In the side to move's terms; scores are even, so the window (b - 1, b) splits at b.
    const int own = position.toMove == Side::Black ? bound : -bound;
    const bool ownAtLeast = position.toMove == Side::Black ? atLeast : !atLeast;
    if (ownAtLeast) return plain.Score(position, own - 1, own) >= own;
    return plain.Score(position, own, own + 1) <= own;
}

// The one game of the 2025 file whose stored theoretical score the solver does not give: the
// file says 32, a draw, the solver 31. The plain search proves the solver right from the
// positions two moves on: each of Black's moves has a reply that holds Black to -2 or less, and
// after Black's best move every reply leaves Black -2 or more. About two minutes of one core,
// so outside the default run: --gtest_also_run_disabled_tests --gtest_filter='*WrongInTheFile'.
TEST(FullCheck, DISABLED_TheRecordOf2025ThatDiffersIsWrongInTheFile) {
    std::vector<records::GameRecord> games;
    records::ReadGames(VELMO_TEST_DATA_DIR "/wthor/WTH_2025.wtb",
                       {[&](records::GameRecord&& game) {
                            games.push_back(std::move(game));
                            return true;
                        },
                        [](records::ReadProblem&&) {}});
    ASSERT_EQ(games.size(), 2010U);
    const records::GameRecord& game = games[1463];
    EXPECT_EQ(game.black, "Kurita Seiya");
    EXPECT_EQ(game.theoreticalBlack, 32);
    EXPECT_EQ(game.theoreticalDepth, 24);
    const PositionAt at = PositionAtEmpties(game.moves, 24);
    ASSERT_TRUE(at.position) << at.why;
    const Position root = *at.position;
    ASSERT_EQ(root.toMove, Side::Black);

    Solver solver;
    EXPECT_EQ(BlackDiscsWithPerfectPlay(solver, root), 31);
    const Solution best = solver.Solve(root);
    ASSERT_TRUE(best.complete);
    EXPECT_EQ(best.score, -2);

    int blackMoves = 0;
    for (std::uint64_t m = root.board.LegalMoves(Side::Black); m != 0; m &= m - 1) {
        const Square move = Square::OfCell(std::countr_zero(m));
        Position child = root;
        ASSERT_EQ(child.PlayOrPass(move), PlayOutcome::Played);
        // The solver only names the reply; the plain search proves what it gives.
        const Solution reply = solver.Solve(child);
        ASSERT_TRUE(reply.complete);
        Position next = child;
        if (reply.best.IsSquare()) next.PlayOrPass(reply.best);
        EXPECT_TRUE(PlainProves(next, -2, false)) << move.Name();
        ++blackMoves;
    }
    EXPECT_EQ(blackMoves, 10);

    Position afterBest = root;
    ASSERT_EQ(afterBest.PlayOrPass(best.best), PlayOutcome::Played);
    for (std::uint64_t m = afterBest.PlayableSquares(); m != 0; m &= m - 1) {
        const Square reply = Square::OfCell(std::countr_zero(m));
        Position next = afterBest;
        ASSERT_NE(next.PlayOrPass(reply), PlayOutcome::Illegal);
        EXPECT_TRUE(PlainProves(next, -2, true)) << best.best.Name() << " " << reply.Name();
    }
}

}  // namespace
}  // namespace velmo::solve
