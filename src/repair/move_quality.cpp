#include "repair/move_quality.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "rules/position.h"
#include "solve/evaluation.h"
#include "solve/solver.h"

namespace velmo::repair {

namespace {

// How sharply players prefer the better of two moves, per disc of the evaluation's guess of the
// final difference: a guess 5 discs worse is played about half as often.
constexpr double kPerDiscGuessed = 0.15;
// And per disc of the exact score, where the endgame is solved: near the end players see
// further, and a move that loses two discs is played about a third as often as the best.
constexpr double kPerDiscExact = 0.5;
// Up to this many empty squares before a move, its worth is the exact score: a solve of each
// move there takes microseconds.
constexpr int kExactEmpties = 8;

// The endgames solved here are a few moves deep: a small table serves them.
constexpr std::size_t kTableBytes = std::size_t{1} << 20;

std::uint64_t Own(const Board& board, Side side) {
    return side == Side::Black ? board.black : board.white;
}

}  // namespace

MoveQuality::MoveQuality() = default;
MoveQuality::~MoveQuality() = default;

double MoveQuality::LogLikelihood(const std::string& game, int from) {
    Position position;
    double sum = 0;
    for (std::size_t i = 0; i < game.size(); ++i) {
        const auto cell = static_cast<unsigned char>(game[i]);
        if (static_cast<int>(i) + 1 >= from) sum += LogShare(position, cell);
        if (position.PlayOrPass(Square::OfCell(cell)) == PlayOutcome::Illegal) break;
    }
    return sum;
}

double MoveQuality::LogShare(const Position& position, int cell) {
    const std::uint64_t moves = position.PlayableSquares();
    // A forced move tells nothing; a move that cannot be played is the replay's to report.
    if (std::popcount(moves) < 2 || ((moves >> cell) & 1U) == 0) return 0;
    const Side mover = position.board.LegalMoves(position.toMove) != 0 ? position.toMove
                                                                       : Opponent(position.toMove);
    const int empties = 64 - std::popcount(position.board.black | position.board.white);
    const bool exact = empties <= kExactEmpties;
    if (exact && !solver_) solver_ = std::make_unique<solve::Solver>(kTableBytes);
    const double perDisc = exact ? kPerDiscExact : kPerDiscGuessed;
    // Each move's worth to its player: minus what the position after it is worth to the other
    // side, who moves next.
    std::array<double, 64> worth{};
    double best = -1e9;
    for (std::uint64_t m = moves; m != 0; m &= m - 1) {
        const int c = std::countr_zero(m);
        Board after = position.board;
        after.Play(Square::OfCell(c), mover);
        const std::uint64_t own = Own(after, mover);
        const std::uint64_t opp = Own(after, Opponent(mover));
        const double discs =
            exact ? -solver_->Solve(opp, own).score : -solve::Evaluate(opp, own) / 16.0;
        worth[static_cast<std::size_t>(c)] = perDisc * discs;
        best = std::max(best, perDisc * discs);
    }
    double total = 0;
    for (std::uint64_t m = moves; m != 0; m &= m - 1)
        total += std::exp(worth[static_cast<std::size_t>(std::countr_zero(m))] - best);
    return worth[static_cast<std::size_t>(cell)] - best - std::log(total);
}

}  // namespace velmo::repair
