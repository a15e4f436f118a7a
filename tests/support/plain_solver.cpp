#include "plain_solver.h"

namespace velmo::test {

int FinalDifference(const Board& board, Side side) {
    const DiscCount discs = board.Discs();
    const int mine = side == Side::Black ? discs.black : discs.white;
    const int theirs = side == Side::Black ? discs.white : discs.black;
    const int empty = 64 - mine - theirs;
    if (mine > theirs) return mine + empty - theirs;
    if (mine < theirs) return mine - theirs - empty;
    return 0;
}

int PlainSearch::Score(const Position& position) {
    return Search(position.board, position.toMove, -100, 100, false);
}

int PlainSearch::Search(const Board& board, Side toMove, int alpha, int beta, bool passed) {
    ++nodes;
    const auto squares = board.LegalSquares(toMove);
    if (squares.empty()) {
        if (passed) return FinalDifference(board, toMove);
        return -Search(board, Opponent(toMove), -beta, -alpha, true);
    }
    int best = -100;
    for (Square square : squares) {
        Board next = board;
        next.Play(square, toMove);
        const int value = -Search(next, Opponent(toMove), -beta, -alpha, false);
        if (value > best) best = value;
        if (alphaBeta) {
            if (value > alpha) alpha = value;
            if (alpha >= beta) break;
        }
    }
    return best;
}

}  // namespace velmo::test
