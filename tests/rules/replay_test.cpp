// The pure replay of a sheet's numbers and of a game's moves: where and why it stops, whose turn
// it is there, the passes on the way, and the score of a finished game.
#include "rules/replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <sstream>
#include <string>
#include <vector>

#include "sheets.h"

namespace velmo::test {
namespace {

std::vector<Square> Squares(const std::string& moves) {
    std::vector<Square> squares;
    for (std::size_t i = 0; i + 1 < moves.size(); i += 2) {
        squares.push_back(Square::FromName(moves.substr(i, 2)).value_or(Square{}));
    }
    return squares;
}

// The numbers of a sheet written as rows of tokens, ".." for an empty cell.
SheetNumbers NumbersFromRows(const std::vector<std::string>& rows) {
    SheetNumbers numbers{};
    for (std::size_t r = 0; r < rows.size() && r < 8; ++r) {
        std::istringstream in(rows[r]);
        std::string token;
        for (std::size_t c = 0; c < 8 && in >> token; ++c) {
            std::int64_t value = 0;
            // from_chars leaves `value` untouched when the token is no number, so ".." stays 0.
            // "04" gives 4, and "-5" goes in as -5, which lets cases carry numbers outside the
            // range of moves.
            std::from_chars(token.data(), token.data() + token.size(), value);
            numbers[8 * r + c] = value;
        }
    }
    return numbers;
}

// The sheet of a move string: the k-th move's cell carries k.
SheetNumbers NumbersFromMoves(const std::string& moves) {
    SheetNumbers numbers{};
    int n = 0;
    for (Square square : Squares(moves)) numbers[static_cast<std::size_t>(square.Cell())] = ++n;
    return numbers;
}

// Takes the sheet by value, so calls can be nested without touching the sheet passed in. The name
// must be a valid one, as the optional is dereferenced at once; a number already in the cell is
// replaced.
SheetNumbers With(SheetNumbers numbers, const std::string& square, int number) {
    numbers[static_cast<std::size_t>(Square::FromName(square)->Cell())] = number;
    return numbers;
}

// A real game in which white has no move after 47: black plays C8 (48), then white B8 (49).
const std::string kPassAt48 =
    "F5F6E6F4G5E7E3G3F3G4D3E2G6C6D2C4F2H6C3C2H5H3H4C1D6C5B4F1B5B3G2A6A5A4G1H1H2B6D7F7F8D8E8G8D1"
    "G7E1C8B8";
// Two characters a move: 47 moves take 94, which cuts off C8 and B8 and ends the string just
// before white's pass.
const std::string kFirst47 = kPassAt48.substr(0, 94);
// 60 moves with a pass: white has none before 56.
const std::string kWholeGame = kSampleGame;
// The shortest game there is: after 9 moves neither side can move, 13-0.
const std::string kNineMoveGame = "D3C3B3D2E1D6D7E3F4";

// What a replay of `numbers` must report. `stopNumber` is the number that could not be replayed,
// or 0 when nothing stopped it; `discs` is black, then white.
struct StopCase {
    const char* name;
    SheetNumbers numbers;
    StopReason stop;
    int stopNumber;
    int movesPlayed;
    Side sideToMove;
    DiscCount discs;
    bool gameOver;
};

// The side to move at a stop is the one whose turn it was, with no pass taken: A1 as 48 fails for
// both sides, so white is still due after 47. In the whole game white's pass before 56 shifts the
// turns, so black plays 56, 58 and 60 and white is due at the end.
TEST(ReplaySheet, StopsAtTheFirstGapOrImpossibleMoveWithTheSideToMoveThere) {
    const StopCase cases[] = {
        {"empty sheet", {}, StopReason::Gap, 1, 0, Side::Black, {2, 2}, false},
        {"F5 D6 C3, then no 4",
         NumbersFromMoves("F5D6C3"),
         StopReason::Gap,
         4,
         3,
         Side::White,
         {5, 2},
         false},
        {"3 missing while 4 is there",
         NumbersFromRows({"", "", ".. .. 04", "", ".. .. .. .. .. 01", ".. .. .. 02"}),
         StopReason::Gap,
         3,
         2,
         Side::Black,
         {3, 3},
         false},
        {"1 on A1 is no first move",
         NumbersFromRows({"01"}),
         StopReason::Illegal,
         1,
         0,
         Side::Black,
         {2, 2},
         false},
        {"white cannot play A4",
         NumbersFromRows({"", "", "", "02", ".. .. .. .. .. 01"}),
         StopReason::Illegal,
         2,
         1,
         Side::White,
         {4, 1},
         false},
        {"a number on the occupied centre square D4",
         NumbersFromRows({"", "", "", ".. .. .. 02", ".. .. .. .. .. 01"}),
         StopReason::Illegal,
         2,
         1,
         Side::White,
         {4, 1},
         false},
        {"1 on F5 and on H8: the later cell H8 is replayed",
         NumbersFromRows({"", "", "", "", ".. .. .. .. .. 01", "", "", ".. .. .. .. .. .. .. 01"}),
         StopReason::Illegal,
         1,
         0,
         Side::Black,
         {2, 2},
         false},
        {"61 to 64 and numbers out of range are never replayed",
         NumbersFromRows({"61 62 63 64 65 99 00 -5", "-1 100", "", "", ".. .. .. .. .. 01"}),
         StopReason::Gap,
         2,
         1,
         Side::White,
         {4, 1},
         false},
        {"white passes before 48; A1 as 48 is no move for black either",
         With(NumbersFromMoves(kFirst47), "A1", 48),
         StopReason::Illegal,
         48,
         47,
         Side::White,
         {14, 37},
         false},
        {"white passes before 48, the sheet ends after 49",
         NumbersFromMoves(kPassAt48),
         StopReason::Gap,
         50,
         49,
         Side::Black,
         {16, 37},
         false},
        {"a whole game",
         NumbersFromMoves(kWholeGame),
         StopReason::None,
         0,
         60,
         Side::White,
         {33, 31},
         true},
        {"a whole game with 61 to 64 on the four centre squares",
         With(With(With(With(NumbersFromMoves(kWholeGame), "D4", 61), "E4", 62), "D5", 63), "E5",
              64),
         StopReason::None,
         0,
         60,
         Side::White,
         {33, 31},
         true},
        {"the shortest game, then a gap",
         NumbersFromMoves(kNineMoveGame),
         StopReason::Gap,
         10,
         9,
         Side::White,
         {13, 0},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Replay r = ReplaySheet(c.numbers);
        EXPECT_EQ(r.stop, c.stop);
        EXPECT_EQ(r.stopNumber, c.stopNumber);
        EXPECT_EQ(r.movesPlayed, c.movesPlayed);
        EXPECT_EQ(r.sideToMove, c.sideToMove);
        EXPECT_EQ(r.discs, c.discs);
        EXPECT_EQ(r.board.Discs(), c.discs);
        // A finished game and a stop do not exclude each other: the nine-move sheet ends the game
        // and yet reports a gap at 10, while the same moves given to ReplayMoves stop with None.
        EXPECT_EQ(r.gameOver, c.gameOver);
    }
}

TEST(ReplaySheet, ListsEveryNumberFromOneTo64AndKeepsTheLastCellOfEach) {
    // Reading order is row by row: for 2, D6 (row 6) comes after C3 (row 3); 5 stands beyond the
    // stop at 3 and is kept; 61 to 64 are counted but have no move.
    const Replay r = ReplaySheet(NumbersFromRows({
        "61 .. .. .. .. .. .. 64",
        "",
        ".. .. 02 .. .. .. .. 05",
        "",
        ".. .. .. .. .. 01 .. 61",
        ".. .. .. 02",
        "",
        "63 .. .. .. .. .. .. 62",
    }));
    // `moves` is indexed by the number itself, so entry 1 is the first move; a number on no cell
    // leaves an empty Square, as 3 does.
    EXPECT_EQ(r.moves[1], Square::FromName("F5"));
    EXPECT_EQ(r.moves[2], Square::FromName("D6"));
    EXPECT_EQ(r.moves[3], Square{});
    EXPECT_EQ(r.moves[5], Square::FromName("H3"));
    std::vector<int> counted;
    for (int n = 1; n <= kListedNumbers; ++n) {
        // Writes each number out as often as cells carry it, so one comparison shows duplicates
        // and absences: 2 and 61 appear twice, 3 and 4 not at all.
        for (int k = 0; k < r.cellCount[static_cast<std::size_t>(n)]; ++k) counted.push_back(n);
    }
    EXPECT_EQ(counted, (std::vector<int>{1, 2, 2, 5, 61, 61, 62, 63, 64}));
    EXPECT_EQ(r.stop, StopReason::Gap);
    // F5 for black and D6 for white are both legal, so the replay gets through 2 and halts at the
    // missing 3, though 5 is on the sheet.
    EXPECT_EQ(r.stopNumber, 3);
    EXPECT_EQ(r.passedBefore, 0u);
}

TEST(ReplaySheet, MarksThePassBeforeTheMoveTheOtherSidePlays) {
    const Replay r = ReplaySheet(NumbersFromMoves(kPassAt48));
    std::vector<int> passes;
    // Runs one number past each end of the moves, so 0 and kMaxMove + 1 are asked too and have to
    // answer false.
    for (int n = 0; n <= kMaxMove + 1; ++n) {
        if (r.PassedBefore(n)) passes.push_back(n);
    }
    EXPECT_EQ(passes, std::vector<int>{48});
}

struct MovesCase {
    const char* name;
    std::string moves;
    StopReason stop;
    int stopNumber;
    int movesPlayed;
    Side sideToMove;
    bool gameOver;
};

// Unlike a sheet, a list that simply runs out stops with None and 0, whether the game is finished
// or not; a hole inside the list is still a gap.
TEST(ReplayMoves, AGameEndsWhereItsMovesEnd) {
    const MovesCase cases[] = {
        {"the shortest finished game", kNineMoveGame, StopReason::None, 0, 9, Side::White, true},
        {"an unfinished game is no gap", "F5D6", StopReason::None, 0, 2, Side::Black, false},
        {"no moves at all", "", StopReason::None, 0, 0, Side::Black, false},
        {"a move neither side can play", "F5A1C3", StopReason::Illegal, 2, 1, Side::White, false},
        {"a hole in the list", "F5??C3", StopReason::Gap, 2, 1, Side::White, false},
        {"past 60 nothing is read", kWholeGame + "A1", StopReason::None, 0, 60, Side::White, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Replay r = ReplayMoves(Squares(c.moves));
        EXPECT_EQ(r.stop, c.stop);
        EXPECT_EQ(r.stopNumber, c.stopNumber);
        EXPECT_EQ(r.movesPlayed, c.movesPlayed);
        EXPECT_EQ(r.sideToMove, c.sideToMove);
        EXPECT_EQ(r.gameOver, c.gameOver);
    }
    const Replay shortest = ReplayMoves(Squares(kNineMoveGame));
    EXPECT_EQ(BoardPicture(shortest.board),
              "....X...\n"
              "...X....\n"
              ".XXXX...\n"
              "...XXX..\n"
              "...XX...\n"
              "...X....\n"
              "...X....\n"
              "........\n");
    // 13 discs leave 51 squares empty, and they all go to black: 13 + 51 = 64.
    EXPECT_EQ(ScoreWithEmpties(shortest.discs), (DiscCount{64, 0}));
}

// Games of the 2024 table with passes of every kind: an early one, several in a row at the end,
// and a game that ends with empty squares.
struct PassCase {
    // `passes` holds the numbers of the moves played right after a pass; `recorded` is the final
    // score with the empty squares given to the winner.
    std::string moves;
    std::vector<int> passes;
    DiscCount recorded;
};

TEST(ReplayMoves, PassesOfRealGames) {
    // In the second game white plays 56 to 60 in a row, so four passes are marked, 57 to 60. The
    // third has 59 moves, which leaves 63 discs and one empty square; that one goes to white and
    // makes the score 0-64.
    const PassCase cases[] = {
        {"F5F6E6F4G5E7E3D6D3D2F7E2D8F8D7G3F3G4H3H6H5G6H7C8B8E8G8H4G7C6C7H8B5H2G2C2B7A7A8B6C4D1F1"
         "H1C5F2B1C3A6C1E1A4B4A3B3A2A5B2A1G1",
         {28, 60},
         {44, 20}},
        {"F5D6C5F4E3C6E6F7D7C7F6E7E8F8G8G6F3C3C4G5D8B4G4D3C2C8B8H3D2B3A2D1A5B5C1B1B6A3A4E1E2G3H6"
         "F1H5H4F2H7G7H8G2G1B2A7A6A8H2H1A1B7",
         {57, 58, 59, 60},
         {12, 52}},
        {"F5F6E6F4G5D6E3G6F7H5E7D7C6B6D3E8D8C8G8C3G4C7C5B4B3H3B5A4H4A3A5A6H6F8G7H8H2C4B8A8A7B7A2"
         "H7H1G3F3G2F2F1G1E2D2A1E1D1B2C2C1",
         {45, 46, 57},
         {0, 64}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moves);
        const Replay r = ReplayMoves(Squares(c.moves));
        std::vector<int> passes;
        for (int n = 1; n <= kMaxMove; ++n) {
            if (r.PassedBefore(n)) passes.push_back(n);
        }
        EXPECT_EQ(passes, c.passes);
        EXPECT_EQ(r.stop, StopReason::None);
        EXPECT_EQ(r.movesPlayed, static_cast<int>(c.moves.size() / 2));
        EXPECT_TRUE(r.gameOver);
        EXPECT_EQ(ScoreWithEmpties(r.discs), c.recorded);
    }
}

// Every pass the replay marks in the 2024 games, against a walk that asks LegalMoves at each turn:
// a pass is marked exactly where the side to move has no move.
TEST(ReplayMoves, APassIsMarkedExactlyWhereTheSideToMoveHasNoMove) {
    const auto games = ReadTournamentGames(VELMO_TEST_DATA_DIR "/tournament-games-2024.tsv");
    // Without the exact count, a file that was cut short or not found could leave the loop with
    // little or nothing to check, and the comparisons would still pass.
    ASSERT_EQ(games.size(), 2833u);
    int gamesWithPasses = 0;
    for (const auto& g : games) {
        SCOPED_TRACE(g.moves);
        const std::vector<Square> moves = Squares(g.moves);
        const Replay r = ReplayMoves(moves);
        ASSERT_EQ(r.movesPlayed, static_cast<int>(moves.size()));
        Board board = Board::Start();
        Side side = Side::Black;
        for (int n = 1; n <= r.movesPlayed; ++n) {
            // Asked before the side changes: the mark belongs to the side whose turn it was.
            const bool noMove = board.LegalSquares(side).empty();
            ASSERT_EQ(r.PassedBefore(n), noMove) << "move " << n;
            if (noMove) side = Opponent(side);
            // Looked up again after a possible pass, because the move has to be legal for the side
            // that really plays it.
            const auto legal = board.LegalSquares(side);
            ASSERT_NE(std::find(legal.begin(), legal.end(), moves[static_cast<std::size_t>(n - 1)]),
                      legal.end());
            board.Play(moves[static_cast<std::size_t>(n - 1)], side);
            side = Opponent(side);
        }
        EXPECT_EQ(r.board, board);
        if (r.passedBefore != 0) ++gamesWithPasses;
    }
    // Guards against a table without a single pass, on which the comparison above would prove
    // little.
    EXPECT_GT(gamesWithPasses, 0);
}

struct ScoreCase {
    const char* name;
    DiscCount discs;
    DiscCount score;
};

// The winner's count grows by the empty squares and the loser's stays: 40-19 leaves 64 - 59 = 5,
// so 45-19. In a draw they are split: 29-29 leaves 6, 3 each, so 32-32.
TEST(ScoreWithEmpties, TheEmptySquaresGoToTheWinner) {
    // A draw always leaves an even number of empty squares (64 less twice a count), so the halves
    // are whole.
    const ScoreCase cases[] = {
        {"a full board", {33, 31}, {33, 31}},
        {"black wins with 5 empty", {40, 19}, {45, 19}},
        {"white wins with 3 empty", {20, 41}, {20, 44}},
        {"a wipe-out", {13, 0}, {64, 0}},
        {"a draw on a full board", {32, 32}, {32, 32}},
        {"a draw with 6 empty", {29, 29}, {32, 32}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScoreWithEmpties(c.discs), c.score);
    }
}

}  // namespace
}  // namespace velmo::test
