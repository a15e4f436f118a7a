// The move rules against a slow reference written another way: every enclosed disc is found
// first, by looking at whole rays, and turned afterwards. Positions come from random games with
// passes, so boards far from any tournament opening are covered too.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "rules/board.h"

namespace velmo {
namespace {

// Each square's disc by index: 1 black, -1 white, 0 empty.
using Cells = std::array<int, 64>;

Cells CellsOf(const Board& board) {
    Cells cells{};
    for (int cell = 0; cell < 64; ++cell) {
        if (const auto side = board[Square::OfCell(cell)])
            cells[static_cast<std::size_t>(cell)] = static_cast<int>(*side);
    }
    return cells;
}

bool OnBoard(int row, int col) { return row >= 0 && row <= 7 && col >= 0 && col <= 7; }

// The discs a move would turn, by row and column steps.
std::vector<int> Turned(const Cells& board, int square, int side) {
    std::vector<int> turned;
    if (board[static_cast<std::size_t>(square)] != 0) return turned;
    for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
            if (dr == 0 && dc == 0) continue;
            std::vector<int> ray;
            int r = square / 8 + dr;
            int c = square % 8 + dc;
            while (OnBoard(r, c) && board[static_cast<std::size_t>(8 * r + c)] == -side) {
                ray.push_back(8 * r + c);
                r += dr;
                c += dc;
            }
            if (!ray.empty() && OnBoard(r, c) &&
                board[static_cast<std::size_t>(8 * r + c)] == side) {
                turned.insert(turned.end(), ray.begin(), ray.end());
            }
        }
    }
    return turned;
}

std::vector<int> ReferenceMoves(const Cells& board, int side) {
    std::vector<int> moves;
    for (int square = 0; square < 64; ++square) {
        if (!Turned(board, square, side).empty()) moves.push_back(square);
    }
    return moves;
}

TEST(RulesAgainstReference, EverySquareForBothSidesInRandomGames) {
    std::mt19937 random(20241222);
    int positions = 0;
    int passes = 0;
    for (int g = 0; g < 150; ++g) {
        Board game = Board::Start();
        int side = 1;
        for (;;) {
            ++positions;
            const Cells cells = CellsOf(game);
            for (int s : {1, -1}) {
                const Side typed = s == 1 ? Side::Black : Side::White;
                ASSERT_EQ(game.HasLegalMove(typed), !ReferenceMoves(cells, s).empty());
                for (int square = 0; square < 64; ++square) {
                    Board played = game;
                    Cells expected = cells;
                    const std::vector<int> turned = Turned(cells, square, s);
                    for (int t : turned) expected[static_cast<std::size_t>(t)] = s;
                    if (!turned.empty()) expected[static_cast<std::size_t>(square)] = s;
                    const Square sq = Square::OfCell(square);
                    ASSERT_EQ(game.IsLegal(sq, typed), !turned.empty()) << square;
                    ASSERT_EQ(((game.LegalMoves(typed) >> square) & 1U) != 0, !turned.empty())
                        << square;
                    ASSERT_EQ(played.Play(sq, typed), !turned.empty()) << square;
                    ASSERT_EQ(CellsOf(played), expected) << square;
                }
                ASSERT_FALSE(game.IsLegal(Square{}, typed));
            }
            std::vector<int> moves = ReferenceMoves(cells, side);
            if (moves.empty()) {
                side = -side;
                moves = ReferenceMoves(cells, side);
                if (moves.empty()) break;
                ++passes;
            }
            const int move = moves[random() % moves.size()];
            ASSERT_TRUE(game.Play(Square::OfCell(move), side == 1 ? Side::Black : Side::White));
            side = -side;
        }
    }
    // The random games did reach passes and many positions.
    EXPECT_GT(passes, 10);
    EXPECT_GT(positions, 150 * 50);
}

}  // namespace
}  // namespace velmo
