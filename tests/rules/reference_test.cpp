// The move rules against a slow reference written another way: every enclosed disc is found
// first, by looking at whole rays, and turned afterwards. Positions come from random games with
// passes, so boards far from any tournament opening are covered too.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "rules/board.h"

namespace velmo {
namespace {

using Cells = std::array<std::int8_t, kBoardCells>;

bool OnBoard(int row, int col) { return row >= 1 && row <= 8 && col >= 1 && col <= 8; }

// The discs a move would turn, by row and column steps instead of index offsets.
std::vector<int> Turned(const Cells& board, int square, int side) {
    std::vector<int> turned;
    if (board[static_cast<std::size_t>(square)] != kEmpty) return turned;
    for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
            if (dr == 0 && dc == 0) continue;
            std::vector<int> ray;
            int r = square / 10 + dr;
            int c = square % 10 + dc;
            while (OnBoard(r, c) && board[static_cast<std::size_t>(10 * r + c)] == -side) {
                ray.push_back(10 * r + c);
                r += dr;
                c += dc;
            }
            if (!ray.empty() && OnBoard(r, c) &&
                board[static_cast<std::size_t>(10 * r + c)] == side) {
                turned.insert(turned.end(), ray.begin(), ray.end());
            }
        }
    }
    return turned;
}

std::vector<int> ReferenceMoves(const Cells& board, int side) {
    std::vector<int> moves;
    for (int r = 1; r <= 8; ++r) {
        for (int c = 1; c <= 8; ++c) {
            if (!Turned(board, 10 * r + c, side).empty()) moves.push_back(10 * r + c);
        }
    }
    return moves;
}

TEST(RulesAgainstReference, EverySquareForBothSidesInRandomGames) {
    std::mt19937 random(20241222);
    int positions = 0;
    int passes = 0;
    for (int g = 0; g < 150; ++g) {
        Board game = StartPosition();
        int side = 1;
        for (;;) {
            ++positions;
            for (int s : {1, -1}) {
                const Side typed = s == 1 ? Side::Black : Side::White;
                ASSERT_EQ(HasLegalMove(game, typed), !ReferenceMoves(game.cells, s).empty());
                for (int square = 0; square < kBoardCells; ++square) {
                    Board played = game;
                    Cells expected = game.cells;
                    const std::vector<int> turned = Square::FromCode(square).IsSquare()
                                                        ? Turned(game.cells, square, s)
                                                        : std::vector<int>{};
                    for (int t : turned) expected[static_cast<std::size_t>(t)] = static_cast<std::int8_t>(s);
                    if (!turned.empty()) expected[static_cast<std::size_t>(square)] = static_cast<std::int8_t>(s);
                    const Square sq = Square::FromCode(square);
                    ASSERT_EQ(IsLegal(game, sq, typed), !turned.empty()) << square;
                    ASSERT_EQ(Play(played, sq, typed), !turned.empty()) << square;
                    ASSERT_EQ(played.cells, expected) << square;
                }
            }
            std::vector<int> moves = ReferenceMoves(game.cells, side);
            if (moves.empty()) {
                side = -side;
                moves = ReferenceMoves(game.cells, side);
                if (moves.empty()) break;
                ++passes;
            }
            const int move = moves[random() % moves.size()];
            ASSERT_TRUE(Play(game, Square::FromCode(move), side == 1 ? Side::Black : Side::White));
            side = -side;
        }
    }
    // The random games did reach passes and many positions.
    EXPECT_GT(passes, 10);
    EXPECT_GT(positions, 150 * 50);
}

}  // namespace
}  // namespace velmo
