#pragma once

#include <cstdint>

#include "rules/position.h"

namespace velmo::test {

// A plain endgame search on the rules' Board, written apart from the solver to check it and to
// stand beside it in the benchmark: negamax over the legal moves in square order, nothing else.
struct PlainSearch {
    // With pruning the score is the same, only found sooner; without it every line is played.
    bool alphaBeta = true;
    // Tries the moves that leave the opponent fewest replies first, from this many empties up:
    // the same scores, found far sooner, for positions too deep for square order. Never in the
    // benchmark's floor.
    bool fastestFirst = false;
    int fastestFirstFrom = 8;
    std::uint64_t nodes = 0;

    // The final disc difference for the side to move with perfect play, empties to the winner.
    int Score(const Position& position);
    // The same within a window: a value strictly between alpha and beta is exact, one at alpha
    // or below only says the score is no higher, one at beta or above that it is no lower. A
    // narrow window around a claimed score checks it at a fraction of the cost.
    int Score(const Position& position, int alpha, int beta);

private:
    int Search(const Board& board, Side toMove, int alpha, int beta, bool passed);
};

// The final difference for `side` of a board where nobody can move, empties to the winner.
int FinalDifference(const Board& board, Side side);

}  // namespace velmo::test
