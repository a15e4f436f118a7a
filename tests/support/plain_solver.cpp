/*
 * Searches a position to the end of the game, with each score seen from the side to move and
 * negated when the side changes.
 */
#include "plain_solver.h"

#include <bit>

namespace velmo::test {

int FinalDifference(const Board& board, Side side) {
    const DiscCount discs = board.Discs();
    const int mine = side == Side::Black ? discs.black : discs.white;
    const int theirs = side == Side::Black ? discs.white : discs.black;
    const int empty = 64 - mine - theirs;
    // The winner gets the empty squares: 63 to 0 with one empty counts 64. A draw stays 0.
    if (mine > theirs) return mine + empty - theirs;
    if (mine < theirs) return mine - theirs - empty;
    return 0;
}

int PlainSearch::Score(const Position& position) { return Score(position, -100, 100); }

int PlainSearch::Score(const Position& position, int alpha, int beta) {
    return Search(position.board, position.toMove, alpha, beta, false);
}

int PlainSearch::Search(const Board& board, Side toMove, int alpha, int beta, bool passed) {
    ++nodes;
    const std::uint64_t moves = board.LegalMoves(toMove);
    if (moves == 0) {
        // The second pass in a row ends the game.
        if (passed) return FinalDifference(board, toMove);
        return -Search(board, Opponent(toMove), -beta, -alpha, true);
    }
    int best = -100;
    for (std::uint64_t m = moves; m != 0; m &= m - 1) {
        const Square square = Square::OfCell(std::countr_zero(m));
        Board next = board;
        next.Play(square, toMove);
        const int value = -Search(next, Opponent(toMove), -beta, -alpha, false);
        if (value > best) best = value;
        if (alphaBeta) {
            if (value > alpha) alpha = value;
            // From beta on, the opponent has a choice at least as good elsewhere, so the remaining
            // moves cannot matter; `best` is then just a lower bound.
            if (alpha >= beta) break;
        }
    }
    return best;
}

}  // namespace velmo::test
