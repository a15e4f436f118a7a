// The bit board against the slow mailbox reference: on every real game of 2024 and on random
// games with passes, every square for both sides, and whole replays field for field.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "mailbox_board.h"
#include "rules/board.h"
#include "rules/replay.h"
#include "sheets.h"

namespace velmo {
namespace {

using test::MailboxBoard;
using test::MailboxReplayMoves;
using test::MailboxStart;

// Every square for both sides: the same legality, the same board after the move.
void ExpectSameRules(const MailboxBoard& board) {
    const Board bits = test::ToBoard(board);
    ASSERT_EQ(test::MailboxOf(bits), board);
    ASSERT_EQ(bits.Discs(), test::CountDiscs(board));
    for (Side side : {Side::Black, Side::White}) {
        ASSERT_EQ(bits.HasLegalMove(side), test::HasLegalMove(board, side));
        ASSERT_EQ(bits.LegalSquares(side), test::LegalMoves(board, side));
        for (int cell = 0; cell < 64; ++cell) {
            const Square square = Square::OfCell(cell);
            MailboxBoard played = board;
            Board playedBits = bits;
            ASSERT_EQ(playedBits.Play(square, side), test::Play(played, square, side))
                << square.Name() << " for " << SideName(side);
            ASSERT_EQ(test::MailboxOf(playedBits), played)
                << square.Name() << " for " << SideName(side);
            ASSERT_EQ(((bits.LegalMoves(side) >> cell) & 1U) != 0,
                      test::IsLegal(board, square, side));
            ASSERT_EQ(bits[square].has_value(), !board.IsEmpty(square));
        }
    }
}

void ExpectSameReplay(const Replay& fast, const Replay& slow) {
    EXPECT_EQ(fast.moves, slow.moves);
    EXPECT_EQ(fast.cellCount, slow.cellCount);
    EXPECT_EQ(fast.movesPlayed, slow.movesPlayed);
    EXPECT_EQ(fast.stop, slow.stop);
    EXPECT_EQ(fast.stopNumber, slow.stopNumber);
    EXPECT_EQ(fast.sideToMove, slow.sideToMove);
    EXPECT_EQ(fast.passedBefore, slow.passedBefore);
    EXPECT_EQ(fast.board, slow.board);
    EXPECT_EQ(fast.discs, slow.discs);
    EXPECT_EQ(fast.gameOver, slow.gameOver);
}

std::vector<Square> Squares(const std::string& moves) { return test::SquaresOf(moves); }

TEST(Board, AgreesWithTheRulesAtEveryPositionOfEveryRealGame) {
    const auto games = test::ReadTournamentGames(VELMO_TEST_DATA_DIR "/tournament-games-2024.tsv");
    ASSERT_EQ(games.size(), 2833U);
    for (const auto& game : games) {
        const std::vector<Square> moves = Squares(game.moves);
        const Replay replay = ReplayMoves(moves);
        ASSERT_EQ(replay.movesPlayed, static_cast<int>(moves.size()));
        // Whole replays, and a prefix cut at every tenth move to meet unfinished games.
        ExpectSameReplay(replay, MailboxReplayMoves(moves));
        for (std::size_t cut = 0; cut < moves.size(); cut += 10) {
            const std::span<const Square> prefix(moves.data(), cut);
            ExpectSameReplay(ReplayMoves(prefix), MailboxReplayMoves(prefix));
        }
    }
    // Every square for both sides at every position of a sample of the games.
    for (std::size_t g = 0; g < games.size(); g += 97) {
        MailboxBoard board = MailboxStart();
        Side side = Side::Black;
        for (Square square : Squares(games[g].moves)) {
            ExpectSameRules(board);
            if (!test::Play(board, square, side))
                ASSERT_TRUE(test::Play(board, square, Opponent(side)));
            else
                side = Opponent(side);
        }
        ExpectSameRules(board);
    }
}

TEST(Board, AgreesWithTheRulesInRandomGamesWithPasses) {
    std::mt19937 random(20261222);
    for (int g = 0; g < 200; ++g) {
        MailboxBoard board = MailboxStart();
        Side side = Side::Black;
        std::vector<Square> played;
        for (;;) {
            ExpectSameRules(board);
            std::vector<Square> moves = test::LegalMoves(board, side);
            if (moves.empty()) {
                side = Opponent(side);
                moves = test::LegalMoves(board, side);
                if (moves.empty()) break;
            }
            const Square square = moves[random() % moves.size()];
            test::Play(board, square, side);
            played.push_back(square);
            side = Opponent(side);
        }
        ExpectSameReplay(ReplayMoves(played), MailboxReplayMoves(played));
    }
}

TEST(ReplayMoves, StopsWhereTheReferenceStops) {
    // An occupied square, a move no side can play, a hole in the list, and more than 60 moves.
    const std::vector<std::vector<Square>> cases = {
        Squares("F5D6C3D3C4F4F5"),
        Squares("F5D6A1"),
        {Square::At(5, 4), Square{}, Square::At(3, 2)},
        std::vector<Square>(61, Square::At(5, 4)),
        {},
    };
    for (const auto& moves : cases) ExpectSameReplay(ReplayMoves(moves), MailboxReplayMoves(moves));
}

}  // namespace
}  // namespace velmo
