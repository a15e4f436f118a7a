#include "rules/board.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sheets.h"

namespace velmo {
namespace {

using test::BoardPicture;

// A started game whose playable squares are set from a picture ('X' black, 'O' white, '.').
Board BoardFrom(const std::string& picture) {
    Board board = StartPosition();
    int square = 0;
    for (char ch : picture) {
        if (ch == '\n' || ch == ' ') continue;
        const Side side = ch == 'X' ? Side::Black : Side::White;
        board.cells[static_cast<std::size_t>(Square::OfCell(square).Code())] =
            ch == '.' ? kEmpty : static_cast<std::int8_t>(side);
        ++square;
    }
    return board;
}

const std::string kStart = test::kStartPicture;

std::vector<int> LegalSquares(const Board& start, Side side) {
    std::vector<int> legal;
    for (int code = 11; code <= 88; ++code) {
        Board copy = start;
        if (Play(copy, Square::FromCode(code), side)) legal.push_back(code);
    }
    return legal;
}

TEST(StartPosition, SetsTheStartPositionBorderAndDirections) {
    const Board board = StartPosition();
    EXPECT_EQ(BoardPicture(board), kStart);
    int borders = 0;
    for (int i = 0; i < 100; ++i) {
        const bool border = i < 10 || i >= 90 || i % 10 == 0 || i % 10 == 9;
        if (border) {
            EXPECT_EQ(board.cells[static_cast<std::size_t>(i)], kBorder) << i;
            ++borders;
        }
    }
    EXPECT_EQ(borders, 36);
    EXPECT_EQ(kDirections, (std::array<int, 8>{-11, -10, -9, -1, 1, 9, 10, 11}));
}

TEST(StartPosition, AfterAGameGivesBackTheStart) {
    Board game = StartPosition();
    Side side = Side::Black;
    for (int code : test::SquareCodes("F5D6C3D3C4F4F6")) {
        ASSERT_TRUE(Play(game, Square::FromCode(code), side));
        side = Opponent(side);
    }
    EXPECT_NE(game, StartPosition());
    EXPECT_EQ(BoardPicture(StartPosition()), kStart);
}

TEST(Play, StartPositionLegalMovesForEachSide) {
    const Board start = BoardFrom(kStart);
    EXPECT_EQ(LegalSquares(start, Side::Black), (std::vector<int>{34, 43, 56, 65}));
    EXPECT_EQ(LegalSquares(start, Side::White), (std::vector<int>{35, 46, 53, 64}));
    EXPECT_TRUE(HasLegalMove(start, Side::Black));
    EXPECT_TRUE(HasLegalMove(start, Side::White));
    const std::vector<Square> legal = LegalMoves(start, Side::Black);
    ASSERT_EQ(legal.size(), 4U);
    EXPECT_EQ(legal[0].Name(), "D3");
    EXPECT_EQ(legal[3].Name(), "E6");
}

struct MoveCase {
    const char* name;
    int square;
    Side side;
    bool played;
    const char* after;  // the board afterwards; nullptr: unchanged
};

TEST(Play, PlaysOrRefusesOnTheStartPosition) {
    const MoveCase cases[] = {
        {"black F5 turns E5", 56, Side::Black, true,
         "........\n........\n........\n...OX...\n...XXX..\n........\n........\n........\n"},
        {"white F4 turns E4", 46, Side::White, true,
         "........\n........\n........\n...OOO..\n...XO...\n........\n........\n........\n"},
        {"occupied D4", 44, Side::Black, false, nullptr},
        {"A1 encloses nothing", 11, Side::Black, false, nullptr},
        {"black F4 next to its own disc", 46, Side::Black, false, nullptr},
        {"a border cell", 19, Side::Black, false, nullptr},
    };
    for (const auto& c : cases) {
        Board game = BoardFrom(kStart);
        EXPECT_EQ(IsLegal(game, Square::FromCode(c.square), c.side), c.played) << c.name;
        EXPECT_EQ(Play(game, Square::FromCode(c.square), c.side), c.played) << c.name;
        EXPECT_EQ(BoardPicture(game), c.after ? c.after : kStart) << c.name;
    }
}

TEST(Play, TurnsEveryEnclosedLineInAllDirections) {
    // Black on D4 encloses lines up-left, left, right, down and down-right.
    Board game = BoardFrom(
        "X.......\n"
        ".O......\n"
        "..O.....\n"
        "XOO.OOX.\n"
        "...OO...\n"
        "...O.O..\n"
        "...X..X.\n"
        "........\n");
    ASSERT_TRUE(Play(game, Square::FromCode(44), Side::Black));
    EXPECT_EQ(BoardPicture(game),
              "X.......\n"
              ".X......\n"
              "..X.....\n"
              "XXXXXXX.\n"
              "...XX...\n"
              "...X.X..\n"
              "...X..X.\n"
              "........\n");
}

TEST(Play, ALineEndingOnAnEmptySquareOrTheEdgeIsNotTurned) {
    const char* cases[] = {
        ".OO.....\n",  // black on D1: the line runs out on the empty A1
        "OO......\n",  // black on C1: the line runs into the border
    };
    const int squares[] = {14, 13};
    for (int i = 0; i < 2; ++i) {
        Board game = BoardFrom(std::string(cases[i]) + std::string(56, '.'));
        const Board before = game;
        EXPECT_FALSE(Play(game, Square::FromCode(squares[i]), Side::Black)) << cases[i];
        EXPECT_EQ(game, before) << cases[i];
    }
}

TEST(HasLegalMove, FalseOnAFullBoardAndForABlockedSide) {
    Board full = BoardFrom(std::string(32, 'X') + std::string(32, 'O'));
    EXPECT_FALSE(HasLegalMove(full, Side::Black));
    EXPECT_FALSE(HasLegalMove(full, Side::White));

    // White has no disc to enclose with; black has one move, C1.
    Board blocked = BoardFrom(
        "XO......\n"
        "........\n"
        "........\n"
        "........\n"
        "........\n"
        "........\n"
        "........\n"
        "........\n");
    EXPECT_FALSE(HasLegalMove(blocked, Side::White));
    EXPECT_TRUE(HasLegalMove(blocked, Side::Black));
}

}  // namespace
}  // namespace velmo
