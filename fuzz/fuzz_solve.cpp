// The solver against the plain search of tests/support on legal positions of up to 14 empties.
// The first byte picks the empties left (0 to 14, below); each further byte picks one of the
// playable moves, from the start, until that many squares are empty (or the game ends). The score
// must be the plain search's, and the best move, played, must keep it; a pass or a finished game
// has no best move. Checking a score in a narrow window keeps even 14 empties quick.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "invariants.h"
#include "plain_solver.h"
#include "rules/position.h"
#include "solve/solver.h"

using namespace velmo;
using velmo::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // 13 and 14 empties cost the plain search a second or more here, so only a first byte of 248
    // or more goes that deep.
    const int empties = data[0] < 248 ? data[0] % 13 : 13 + data[0] % 2;
    Position position;
    std::size_t next = 1;
    auto emptyNow = [&] {
        const DiscCount discs = position.board.Discs();
        return 64 - discs.black - discs.white;
    };
    while (emptyNow() > empties) {
        const std::uint64_t playable = position.PlayableSquares();
        if (playable == 0) break;
        std::vector<Square> squares;
        for (std::uint64_t m = playable; m != 0; m &= m - 1)
            squares.push_back(Square::OfCell(__builtin_ctzll(m)));
        const std::uint8_t pick = next < size ? data[next++] : 0;
        position.PlayOrPass(squares[pick % squares.size()]);
    }
    static solve::Solver solver(std::size_t{1} << 20);
    const solve::Solution solution = solver.Solve(position);
    Require(solution.complete, "an unlimited search stopped");
    // Scores are even, so the plain search in the window around the score returns the score
    // itself exactly when it is right, and something outside the window otherwise.
    const int score = solution.score;
    test::PlainSearch plain;
    Require(plain.Score(position, score - 1, score + 1) == score,
            "the score differs from the plain search");
    if (solution.best.IsSquare() && empties <= 12) {
        Position after = position;
        Require(after.PlayOrPass(solution.best) == PlayOutcome::Played, "the best move is illegal");
        test::PlainSearch check;
        Require(-check.Score(after, -score - 1, -score + 1) == score, "the best move loses");
    } else if (!solution.best.IsSquare()) {
        Require(position.board.LegalMoves(position.toMove) == 0, "no best move, yet moves");
    }
    return 0;
}
