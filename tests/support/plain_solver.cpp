/*
 * Solves an endgame by searching until neither side can move and scoring the board there. Both
 * Score overloads enter the one recursive Search, which changes sides by negating the result and
 * the window. The node count is never reset here, so it runs on from one call to the next.
 */
#include "plain_solver.h"

#include <array>
#include <bit>
#include <utility>

namespace velmo::test {

// With 30 discs against 20 and 14 empty the result is 30 + 14 - 20 = 24, and -24 from the other
// side. A tie gives 0 whatever is empty.
int FinalDifference(const Board& board, Side side) {
    const DiscCount discs = board.Discs();
    const int mine = side == Side::Black ? discs.black : discs.white;
    const int theirs = side == Side::Black ? discs.white : discs.black;
    const int empty = 64 - mine - theirs;
    if (mine > theirs) return mine + empty - theirs;
    if (mine < theirs) return mine - theirs - empty;
    return 0;
}

// No score leaves -64 to 64, so this window never cuts the true value off.
int PlainSearch::Score(const Position& position) { return Score(position, -100, 100); }

int PlainSearch::Score(const Position& position, int alpha, int beta) {
    return Search(position.board, position.toMove, alpha, beta, false);
}

int PlainSearch::Search(const Board& board, Side toMove, int alpha, int beta, bool passed) {
    ++nodes;
    const std::uint64_t moves = board.LegalMoves(toMove);
    if (moves == 0) {
        if (passed) return FinalDifference(board, toMove);
        // A pass keeps the board and sets the flag, so a second pass in a row ends the game; a
        // move clears it.
        return -Search(board, Opponent(toMove), -beta, -alpha, true);
    }
    std::array<Square, 32> order;
    std::size_t count = 0;
    for (std::uint64_t m = moves; m != 0; m &= m - 1)
        order[count++] = Square::OfCell(std::countr_zero(m));
    const int empties = 64 - std::popcount(board.black | board.white);
    if (fastestFirst && empties >= fastestFirstFrom) {
        std::array<int, 32> replies{};
        for (std::size_t i = 0; i < count; ++i) {
            Board next = board;
            next.Play(order[i], toMove);
            replies[i] = std::popcount(next.LegalMoves(Opponent(toMove)));
        }
        // Insertion sort, stable, so equal moves keep square order.
        for (std::size_t i = 1; i < count; ++i) {
            for (std::size_t j = i; j > 0 && replies[j - 1] > replies[j]; --j) {
                std::swap(replies[j - 1], replies[j]);
                std::swap(order[j - 1], order[j]);
            }
        }
    }
    int best = -100;
    for (std::size_t i = 0; i < count; ++i) {
        Board next = board;
        next.Play(order[i], toMove);
        // A window of 10 to 20 here is -20 to -10 for the opponent.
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
