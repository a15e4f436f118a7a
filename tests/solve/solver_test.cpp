#include "solve/solver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "plain_solver.h"
#include "solve/bits.h"

namespace velmo::solve {
namespace {

struct EndgamePosition {
    int number = 0;
    Position position;
    int empties = 0;
    int score = 0;
    // The best moves and the score each reaches.
    std::vector<std::pair<std::string, int>> moveScores;
};

Position ParseBoard(const std::string& board, char toMove) {
    Position position;
    position.board = Board{};
    for (int cell = 0; cell < 64; ++cell) {
        const std::uint64_t bit = std::uint64_t{1} << cell;
        if (board[cell] == 'X') position.board.black |= bit;
        if (board[cell] == 'O') position.board.white |= bit;
    }
    position.toMove = toMove == 'X' ? Side::Black : Side::White;
    return position;
}

std::vector<EndgamePosition> ReadEndgamePositions() {
    std::ifstream in(VELMO_TEST_DATA_DIR "/solve/endgame-positions.tsv");
    std::vector<EndgamePosition> positions;
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        EndgamePosition p;
        std::string board, toMove, score, moveScores;
        std::getline(fields, score, '\t');
        p.number = std::stoi(score);
        std::getline(fields, board, '\t');
        std::getline(fields, toMove, '\t');
        fields >> p.empties >> p.score;
        fields.get();
        std::getline(fields, moveScores);
        p.position = ParseBoard(board, toMove[0]);
        std::istringstream moves(moveScores);
        for (std::string item; moves >> item;)
            p.moveScores.emplace_back(item.substr(0, 2), std::stoi(item.substr(3)));
        positions.push_back(p);
    }
    return positions;
}

class EndgameSuite : public ::testing::TestWithParam<int> {};

// Every position of the shared suite to its exact score, with a best move the suite lists
// with that score.
TEST_P(EndgameSuite, ExactScoreAndABestMove) {
    static const std::vector<EndgamePosition> positions = ReadEndgamePositions();
    ASSERT_EQ(positions.size(), 39U);
    const EndgamePosition& p = positions[GetParam()];
    ASSERT_EQ(64 - p.position.board.Discs().black - p.position.board.Discs().white, p.empties);
    Solver solver(std::size_t{16} << 20);
    const Solution solution = solver.Solve(p.position);
    ASSERT_TRUE(solution.complete);
    EXPECT_EQ(solution.score, p.score) << "position " << p.number;
    ASSERT_TRUE(solution.best.IsSquare());
    int bestScore = -100;
    for (const auto& [move, score] : p.moveScores) {
        if (move == solution.best.Name()) bestScore = score;
    }
    EXPECT_EQ(bestScore, p.score) << "position " << p.number << ": " << solution.best.Name();
    EXPECT_GT(solution.nodes, 0U);
}

INSTANTIATE_TEST_SUITE_P(Positions, EndgameSuite, ::testing::Range(0, 39));

// A position reached by random legal play from the start, `empties` squares left empty (or the
// end of the game, when it comes first).
Position RandomPosition(std::mt19937& random, int empties) {
    Position position;
    while (64 - position.board.Discs().black - position.board.Discs().white > empties) {
        const std::uint64_t playable = position.PlayableSquares();
        if (playable == 0) break;
        std::vector<Square> squares;
        for (std::uint64_t m = playable; m != 0; m &= m - 1)
            squares.push_back(Square::OfCell(std::countr_zero(m)));
        position.PlayOrPass(squares[random() % squares.size()]);
    }
    return position;
}

// Random positions of up to 12 empties, passes and finished games among them, against the
// plain search; the best move, played, must give the score.
TEST(Solver, AgreesWithThePlainSearch) {
    std::mt19937 random(20250);
    Solver solver(std::size_t{1} << 20);
    for (int round = 0; round < 400; ++round) {
        const Position position = RandomPosition(random, static_cast<int>(random() % 13));
        test::PlainSearch plain;
        const int expected = plain.Score(position);
        // The ordered plain search, which checks deeper positions, finds the same score.
        test::PlainSearch ordered;
        ordered.fastestFirst = true;
        ordered.fastestFirstFrom = 4;
        ASSERT_EQ(ordered.Score(position), expected) << "round " << round;
        const Solution solution = solver.Solve(position);
        ASSERT_TRUE(solution.complete);
        ASSERT_EQ(solution.score, expected) << "round " << round;
        if (solution.best.IsSquare()) {
            Position next = position;
            ASSERT_EQ(next.PlayOrPass(solution.best), PlayOutcome::Played);
            test::PlainSearch check;
            EXPECT_EQ(-check.Score(next), expected) << "round " << round;
        } else {
            EXPECT_EQ(position.board.LegalMoves(position.toMove), 0U);
        }
    }
}

// Stopped by its time or by the flag, a search gives no score; the table it leaves gives the
// right score to the next search.
TEST(Solver, StopsWithoutAWrongScore) {
    const Position hard =
        ParseBoard("--XXXXX--OOOXX-O-OOOXXOX-OXOXOXXOXXXOXXX--XOXOXX-XXXOOO--OOOOO--", 'X');
    Solver solver(std::size_t{1} << 20);
    std::atomic<bool> cancel{true};
    const Solution cancelled = solver.Solve(hard, Limits{std::nullopt, &cancel});
    // Too small to reach the first look at the flag is no stop at all, so take a big one: 24
    // empties and a close score (a wipe-out is found too soon).
    const std::vector<EndgamePosition> positions = ReadEndgamePositions();
    const Position big = positions[37].position;
    ASSERT_EQ(positions[37].empties, 24);
    const Solution cancelledBig = solver.Solve(big, Limits{std::nullopt, &cancel});
    EXPECT_FALSE(cancelledBig.complete);
    EXPECT_FALSE(cancelledBig.best.IsSquare());
    const Solution timedOut = solver.Solve(big, Limits{std::chrono::milliseconds(20), nullptr});
    EXPECT_FALSE(timedOut.complete);
    if (cancelled.complete) {
        EXPECT_EQ(cancelled.score, 18);
    }
    const Solution after = solver.Solve(hard);
    ASSERT_TRUE(after.complete);
    EXPECT_EQ(after.score, 18);
}

TEST(Solver, TableKeepsToItsSize) {
    // The last is cut to whole huge pages.
    for (std::size_t bytes : {std::size_t{1000}, std::size_t{1} << 20, std::size_t{3} << 20,
                              (std::size_t{5} << 20) + 1}) {
        Solver solver(bytes);
        EXPECT_LE(solver.TableBytes(), bytes);
        EXPECT_GT(solver.TableBytes() * 2, bytes);
    }
    Solver tiny(0);
    EXPECT_GT(tiny.TableBytes(), 0U);
    EXPECT_EQ(tiny.Solve(ReadEndgamePositions()[0].position).score, 18);
}

// Black's discs, as WTHOR keeps them: a pass at the root, a finished game with empties.
TEST(Solver, BlackDiscsWithPerfectPlay) {
    Solver solver(std::size_t{1} << 20);
    // White cannot move; Black takes H8 and turns G8: 63-0 with one square given.
    Position pass = ParseBoard(std::string(62, 'X') + "O-", 'O');
    EXPECT_EQ(BlackDiscsWithPerfectPlay(solver, pass), 64);
    const Solution passed = solver.Solve(pass);
    EXPECT_EQ(passed.score, -64);
    EXPECT_FALSE(passed.best.IsSquare());
    // Over with two empties, White wiped out: Black gets them.
    const Position over = ParseBoard(std::string(62, 'X') + "--", 'O');
    EXPECT_EQ(BlackDiscsWithPerfectPlay(solver, over), 64);
    EXPECT_EQ(solver.Solve(over).score, -64);
}

// Every position the search visits is a node, the full board after the last move and a pass
// among them, though the last square's code builds neither.
TEST(Solver, CountsEveryPositionVisited) {
    struct Case {
        std::string board;
        char toMove;
        int score;
        std::uint64_t nodes;
    };
    const Case cases[] = {
        // Black fills H8 and turns G8: the root and the full board.
        {std::string(61, 'X') + "XO-", 'X', 64, 2},
        // White must pass and Black fills H8: the root, the pass and the full board.
        {std::string(61, 'X') + "XO-", 'O', -64, 3},
        // Nobody can move: the root alone.
        {std::string(63, 'X') + "-", 'X', 64, 1},
    };
    for (const Case& c : cases) {
        Solver solver(std::size_t{1} << 20);
        const Solution solution = solver.Solve(ParseBoard(c.board, c.toMove));
        ASSERT_TRUE(solution.complete);
        EXPECT_EQ(solution.score, c.score) << c.toMove;
        EXPECT_EQ(solution.nodes, c.nodes) << c.toMove;
    }
}

// The search's own moves and flips against the rules' board, on positions from random play
// through the whole game, both sides to move.
TEST(Bits, MovesAndFlipsAsTheRulesHaveThem) {
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        const Position position = RandomPosition(random, static_cast<int>(random() % 60));
        for (Side side : {Side::Black, Side::White}) {
            const Board& board = position.board;
            const std::uint64_t own = side == Side::Black ? board.black : board.white;
            const std::uint64_t opp = side == Side::Black ? board.white : board.black;
            const std::uint64_t moves = bits::Moves(own, opp);
            ASSERT_EQ(moves, board.LegalMoves(side)) << "round " << round;
            for (std::uint64_t m = moves; m != 0; m &= m - 1) {
                const int cell = std::countr_zero(m);
                Board played = board;
                ASSERT_TRUE(played.Play(Square::OfCell(cell), side));
                const std::uint64_t after = side == Side::Black ? played.black : played.white;
                EXPECT_EQ(bits::Flips(own, opp, cell), after & ~own & ~bits::Bit(cell))
                    << "round " << round << " cell " << cell;
            }
            // The same board filled up to one empty square, the others given at random.
            const std::uint64_t empty = ~(own | opp);
            if (empty == 0) continue;
            std::uint64_t e = empty;
            for (int skip = static_cast<int>(random() % std::popcount(empty)); skip > 0; --skip)
                e &= e - 1;
            const int last = std::countr_zero(e);
            std::uint64_t fullOwn = own;
            for (std::uint64_t f = empty & ~bits::Bit(last); f != 0; f &= f - 1) {
                if (random() % 2 == 0) fullOwn |= f & (0 - f);
            }
            const std::uint64_t fullOpp = ~fullOwn & ~bits::Bit(last);
            EXPECT_EQ(bits::LastFlips(fullOwn, last), bits::Flips(fullOwn, fullOpp, last));
            EXPECT_EQ(bits::LastFlips(fullOpp, last), bits::Flips(fullOpp, fullOwn, last));
        }
    }
}

TEST(Bits, StableDiscsAreNeverTurned) {
    // A full first row and the corner A8 are stable; a lone centre disc is not.
    const std::uint64_t row = 0xFF;
    const std::uint64_t a8 = std::uint64_t{1} << 56;
    const std::uint64_t centre = std::uint64_t{1} << 27;
    const std::uint64_t opp = std::uint64_t{1} << 35;
    EXPECT_EQ(bits::StableDiscs(row | a8 | centre, opp), row | a8);
}

}  // namespace
}  // namespace velmo::solve
