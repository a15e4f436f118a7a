// The move rules against a slow reference written another way: every enclosed disc is found
// first, by looking at whole rays, and turned afterwards. Positions come from random games with
// passes, so boards far from any tournament opening are covered too.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "rules/rules.h"

namespace velmo {
namespace {

using Board = std::array<std::int16_t, kBoardCells>;

bool OnBoard(int row, int col) { return row >= 1 && row <= 8 && col >= 1 && col <= 8; }

// The discs a move would turn, by row and column steps instead of index offsets.
std::vector<int> Turned(const Board& board, int square, int side) {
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

std::vector<int> LegalMoves(const Board& board, int side) {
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
        GameState game;
        InitVariabili(game);
        int side = kBlack;
        for (;;) {
            ++positions;
            for (int s : {kBlack, kWhite}) {
                ASSERT_EQ(EsisteMossa(game, s), !LegalMoves(game.intBoard, s).empty());
                for (int square = 0; square < kBoardCells; ++square) {
                    GameState played = game;
                    Board expected = game.intBoard;
                    const std::vector<int> turned = square >= 11 && square <= 88
                                                        ? Turned(game.intBoard, square, s)
                                                        : std::vector<int>{};
                    for (int t : turned) expected[static_cast<std::size_t>(t)] = s;
                    if (!turned.empty()) expected[static_cast<std::size_t>(square)] = s;
                    ASSERT_EQ(Muovi(played, square, s), !turned.empty()) << square;
                    ASSERT_EQ(played.intBoard, expected) << square;
                }
            }
            std::vector<int> moves = LegalMoves(game.intBoard, side);
            if (moves.empty()) {
                side = -side;
                moves = LegalMoves(game.intBoard, side);
                if (moves.empty()) break;
                ++passes;
            }
            const int move = moves[random() % moves.size()];
            ASSERT_TRUE(Muovi(game, move, side));
            side = -side;
        }
    }
    // The random games did reach passes and many positions.
    EXPECT_GT(passes, 10);
    EXPECT_GT(positions, 150 * 50);
}

}  // namespace
}  // namespace velmo
