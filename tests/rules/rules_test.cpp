/*
 * Checks the board's rules on small positions whose outcome can be read off by eye. A position is
 * drawn as a picture, turned into a Board by BoardFrom, played on, and drawn again with
 * BoardPicture, so a wrong disc shows up as a difference between two pictures. Legal moves are
 * found by trying Play on a copy for each square and are then compared with what LegalSquares
 * reports. The tests build their own boards and share only constants, so their order does not
 * matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/board.h"
#include "sheets.h"

namespace velmo {
namespace {

using test::BoardPicture;

// A board whose squares are set from a picture ('X' black, 'O' white, '.'), A1 first.
Board BoardFrom(const std::string& picture) {
    // Starts from no discs and only adds bits, so it relies on a default Board being empty.
    Board board;
    int cell = 0;
    for (char ch : picture) {
        if (ch == '\n' || ch == ' ') continue;
        // The one is 64 bits wide because cells go up to 63, past the width of an int. Line breaks
        // and spaces take no cell while any other character does, so a picture may hold at most 64
        // of those.
        if (ch == 'X') board.black |= std::uint64_t{1} << cell;
        if (ch == 'O') board.white |= std::uint64_t{1} << cell;
        ++cell;
    }
    return board;
}

const std::string kStart = test::kStartPicture;

// The squares a play on a copy of the board succeeds on, by name, in index order.
std::vector<std::string> PlayableNames(const Board& start, Side side) {
    std::vector<std::string> legal;
    for (int cell = 0; cell < 64; ++cell) {
        // A fresh copy for each square, as a play that succeeds changes the board and would
        // falsify the answers that follow.
        Board copy = start;
        if (copy.Play(Square::OfCell(cell), side)) legal.push_back(Square::OfCell(cell).Name());
    }
    return legal;
}

std::vector<std::string> Names(const std::vector<Square>& squares) {
    std::vector<std::string> names;
    for (Square square : squares) names.push_back(square.Name());
    return names;
}

TEST(Start, HoldsTheFourCentreDiscs) {
    EXPECT_EQ(BoardPicture(Board::Start()), kStart);
    EXPECT_EQ(Board::Start().Discs(), (DiscCount{2, 2}));
    std::vector<std::string> centre;
    for (int cell = 0; cell < 64; ++cell) {
        const Square square = Square::OfCell(cell);
        // Covers all 64 squares, so StartingDisc must also agree on the 60 that start empty.
        EXPECT_EQ(StartingDisc(square), Board::Start()[square]) << square.Name();
        if (IsCentre(square)) centre.push_back(square.Name());
    }
    EXPECT_EQ(centre, (std::vector<std::string>{"D4", "E4", "D5", "E5"}));
    EXPECT_EQ(Names({kCentreSquares.begin(), kCentreSquares.end()}), centre);
}

TEST(Start, EachDirectionStepsToItsNeighbour) {
    // From D4 (row 3, column 3) each direction names the square its steps lead to.
    const struct {
        Direction direction;
        const char* neighbour;
    } cases[] = {{kUpLeft, "C3"}, {kUp, "D3"},       {kUpRight, "E3"}, {kLeft, "C4"},
                 {kRight, "E4"},  {kDownLeft, "C5"}, {kDown, "D5"},    {kDownRight, "E5"}};
    std::vector<std::string> all;
    for (const auto& c : cases) {
        // Rows count downwards, so up is a row step of -1: kUpLeft leads from (3, 3) to (2, 2),
        // which is C3.
        const Square next = Square::At(3 + c.direction.rowStep, 3 + c.direction.colStep);
        EXPECT_EQ(next.Name(), c.neighbour);
        all.push_back(next.Name());
    }
    std::vector<std::string> listed;
    for (Direction d : kDirections)
        listed.push_back(Square::At(3 + d.rowStep, 3 + d.colStep).Name());
    // Pins the order of kDirections as well as its contents: row by row from up-left to
    // down-right.
    EXPECT_EQ(listed, all);
}

TEST(Start, AfterAGameGivesBackTheStart) {
    Board game = Board::Start();
    Side side = Side::Black;
    for (Square square : test::SquaresOf("F5D6C3D3C4F4F6")) {
        ASSERT_TRUE(game.Play(square, side));
        side = Opponent(side);
    }
    // Makes sure the game really changed its board, without which the next check would show
    // nothing.
    EXPECT_NE(game, Board::Start());
    EXPECT_EQ(BoardPicture(Board::Start()), kStart);
}

TEST(Play, StartPositionLegalMovesForEachSide) {
    const Board start = BoardFrom(kStart);
    EXPECT_EQ(PlayableNames(start, Side::Black),
              (std::vector<std::string>{"D3", "C4", "F5", "E6"}));
    EXPECT_EQ(PlayableNames(start, Side::White),
              (std::vector<std::string>{"E3", "F4", "C5", "D6"}));
    EXPECT_TRUE(start.HasLegalMove(Side::Black));
    EXPECT_TRUE(start.HasLegalMove(Side::White));
    // LegalSquares has to give the same squares as trying each one, and in the same index order.
    EXPECT_EQ(Names(start.LegalSquares(Side::Black)), PlayableNames(start, Side::Black));
    EXPECT_EQ(Names(start.LegalSquares(Side::White)), PlayableNames(start, Side::White));
}

TEST(Board, TellsWhatEachSquareHolds) {
    const Board start = Board::Start();
    EXPECT_EQ(start[*Square::FromName("D4")], Side::White);
    EXPECT_EQ(start[*Square::FromName("E4")], Side::Black);
    EXPECT_EQ(start[*Square::FromName("A1")], std::nullopt);
    // An empty Square may be asked about like any other; the answer is nullopt here and false from
    // Holds below.
    EXPECT_EQ(start[Square{}], std::nullopt);
    EXPECT_TRUE(start.Holds(*Square::FromName("D5"), Side::Black));
    EXPECT_FALSE(start.Holds(*Square::FromName("D5"), Side::White));
    EXPECT_FALSE(start.Holds(Square{}, Side::Black));
    EXPECT_TRUE(start.IsEmpty(*Square::FromName("H8")));
    EXPECT_FALSE(start.IsEmpty(*Square::FromName("E5")));
}

struct MoveCase {
    const char* name;
    Square square;
    Side side;
    bool played;
    const char* after;  // the board afterwards; nullptr: unchanged
};

TEST(Play, PlaysOrRefusesOnTheStartPosition) {
    const MoveCase cases[] = {
        {"black F5 turns E5", Square::At(4, 5), Side::Black, true,
         "........\n........\n........\n...OX...\n...XXX..\n........\n........\n........\n"},
        {"white F4 turns E4", Square::At(3, 5), Side::White, true,
         "........\n........\n........\n...OOO..\n...XO...\n........\n........\n........\n"},
        {"occupied D4", Square::At(3, 3), Side::Black, false, nullptr},
        {"A1 encloses nothing", Square::At(0, 0), Side::Black, false, nullptr},
        {"black F4 next to its own disc", Square::At(3, 5), Side::Black, false, nullptr},
        {"no square", Square{}, Side::Black, false, nullptr},
    };
    for (const auto& c : cases) {
        Board game = BoardFrom(kStart);
        // Asked before Play, which changes the board; the two must give the same answer.
        EXPECT_EQ(game.IsLegal(c.square, c.side), c.played) << c.name;
        EXPECT_EQ(game.Play(c.square, c.side), c.played) << c.name;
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
    // Each line holds two white discs before a black one, such as C3 and B2 before A1, so a search
    // that stops at the neighbour fails. The five lines turn ten discs.
    ASSERT_TRUE(game.Play(Square::At(3, 3), Side::Black));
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
    const Square squares[] = {Square::At(0, 3), Square::At(0, 2)};
    for (int i = 0; i < 2; ++i) {
        // The 8 squares of the case and 56 empty ones fill the 64 cells; the line break is
        // skipped.
        Board game = BoardFrom(std::string(cases[i]) + std::string(56, '.'));
        const Board before = game;
        EXPECT_FALSE(game.Play(squares[i], Side::Black)) << cases[i];
        EXPECT_EQ(game, before) << cases[i];
    }
}

TEST(HasLegalMove, FalseOnAFullBoardAndForABlockedSide) {
    Board full = BoardFrom(std::string(32, 'X') + std::string(32, 'O'));
    EXPECT_FALSE(full.HasLegalMove(Side::Black));
    EXPECT_FALSE(full.HasLegalMove(Side::White));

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
    // A1 is in the corner, so no line runs through it and white's B1 cannot help to enclose it.
    EXPECT_FALSE(blocked.HasLegalMove(Side::White));
    EXPECT_TRUE(blocked.HasLegalMove(Side::Black));
    EXPECT_EQ(Names(blocked.LegalSquares(Side::Black)), (std::vector<std::string>{"C1"}));
}

}  // namespace
}  // namespace velmo
