#include "rules/rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sheets.h"

namespace velmo {
namespace {

using testing::BoardPicture;

// A started game whose playable squares are set from a picture ('X' black, 'O' white, '.').
GameState BoardFrom(const std::string& picture) {
    GameState game;
    InitVariabili(game);
    int square = 0;
    for (char ch : picture) {
        if (ch == '\n' || ch == ' ') continue;
        const int code = SquareCode(square / 8, square % 8);
        game.intBoard[static_cast<std::size_t>(code)] = ch == 'X' ? kBlack : ch == 'O' ? kWhite : 0;
        ++square;
    }
    return game;
}

const std::string kStart = testing::kStartPicture;

std::vector<int> LegalSquares(const GameState& start, int side) {
    std::vector<int> legal;
    for (int code = 11; code <= 88; ++code) {
        GameState copy = start;
        if (Muovi(copy, code, side)) legal.push_back(code);
    }
    return legal;
}

TEST(InitVariabili, SetsTheStartPositionBorderAndDirections) {
    GameState game;
    InitVariabili(game);
    EXPECT_EQ(BoardPicture(game), kStart);
    EXPECT_EQ(game.SideToMove, kBlack);
    int borders = 0;
    for (int i = 0; i < 100; ++i) {
        const bool border = i < 10 || i >= 90 || i % 10 == 0 || i % 10 == 9;
        if (border) {
            EXPECT_EQ(game.intBoard[static_cast<std::size_t>(i)], kBorder) << i;
            ++borders;
        }
    }
    EXPECT_EQ(borders, 36);
    EXPECT_EQ(game.Directions, (std::array<int, 9>{0, -11, -10, -9, -1, 1, 9, 10, 11}));
}

TEST(InitVariabili, AfterAGameGivesBackTheStart) {
    GameState game;
    InitVariabili(game);
    for (int code : testing::SquareCodes("F5D6C3D3C4F4F6")) {
        ASSERT_TRUE(Muovi(game, code, game.SideToMove));
        game.SideToMove = -game.SideToMove;
    }
    GameState fresh;
    InitVariabili(fresh);
    InitVariabili(game);
    EXPECT_EQ(game.intBoard, fresh.intBoard);
    EXPECT_EQ(game.SideToMove, kBlack);
}

TEST(Muovi, StartPositionLegalMovesForEachSide) {
    const GameState start = BoardFrom(kStart);
    EXPECT_EQ(LegalSquares(start, kBlack), (std::vector<int>{34, 43, 56, 65}));
    EXPECT_EQ(LegalSquares(start, kWhite), (std::vector<int>{35, 46, 53, 64}));
    EXPECT_TRUE(EsisteMossa(start, kBlack));
    EXPECT_TRUE(EsisteMossa(start, kWhite));
}

struct MoveCase {
    const char* name;
    int square;
    int side;
    bool played;
    const char* after;  // the board afterwards; nullptr: unchanged
};

TEST(Muovi, PlaysOrRefusesOnTheStartPosition) {
    const MoveCase cases[] = {
        {"black F5 turns E5", 56, kBlack, true,
         "........\n........\n........\n...OX...\n...XXX..\n........\n........\n........\n"},
        {"white F4 turns E4", 46, kWhite, true,
         "........\n........\n........\n...OOO..\n...XO...\n........\n........\n........\n"},
        {"occupied D4", 44, kBlack, false, nullptr},
        {"A1 encloses nothing", 11, kBlack, false, nullptr},
        {"black F4 next to its own disc", 46, kBlack, false, nullptr},
        {"a border cell", 19, kBlack, false, nullptr},
    };
    for (const auto& c : cases) {
        GameState game = BoardFrom(kStart);
        EXPECT_EQ(Muovi(game, c.square, c.side), c.played) << c.name;
        EXPECT_EQ(BoardPicture(game), c.after ? c.after : kStart) << c.name;
    }
}

TEST(Muovi, TurnsEveryEnclosedLineInAllDirections) {
    // Black on D4 encloses lines up-left, left, right, down and down-right.
    GameState game = BoardFrom(
        "X.......\n"
        ".O......\n"
        "..O.....\n"
        "XOO.OOX.\n"
        "...OO...\n"
        "...O.O..\n"
        "...X..X.\n"
        "........\n");
    ASSERT_TRUE(Muovi(game, 44, kBlack));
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

TEST(Muovi, ALineEndingOnAnEmptySquareOrTheEdgeIsNotTurned) {
    const char* cases[] = {
        ".OO.....\n",  // black on D1: the line runs out on the empty A1
        "OO......\n",  // black on C1: the line runs into the border
    };
    const int squares[] = {14, 13};
    for (int i = 0; i < 2; ++i) {
        GameState game = BoardFrom(std::string(cases[i]) + std::string(56, '.'));
        const GameState before = game;
        EXPECT_FALSE(Muovi(game, squares[i], kBlack)) << cases[i];
        EXPECT_EQ(game.intBoard, before.intBoard) << cases[i];
    }
}

TEST(EsisteMossa, FalseOnAFullBoardAndForABlockedSide) {
    GameState full = BoardFrom(std::string(32, 'X') + std::string(32, 'O'));
    EXPECT_FALSE(EsisteMossa(full, kBlack));
    EXPECT_FALSE(EsisteMossa(full, kWhite));

    // White has no disc to enclose with; black has one move, C1.
    GameState blocked = BoardFrom(
        "XO......\n"
        "........\n"
        "........\n"
        "........\n"
        "........\n"
        "........\n"
        "........\n"
        "........\n");
    EXPECT_FALSE(EsisteMossa(blocked, kWhite));
    EXPECT_TRUE(EsisteMossa(blocked, kBlack));
    const GameState before = blocked;
    EsisteMossa(blocked, kBlack);
    EXPECT_EQ(blocked.intBoard, before.intBoard);
}

}  // namespace
}  // namespace velmo
