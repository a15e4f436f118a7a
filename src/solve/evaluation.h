#pragma once

#include <cstdint>

namespace velmo::solve {

// A quick guess of the final disc difference for the side to move (in 1/16 discs), used only to
// put the likeliest best moves first where many squares are empty: a weight for how each line
// of the board is filled (rows, columns and diagonals, read alike under the board's symmetries),
// both sides' mobility and the empty squares next to each side's discs. The weights are fitted
// on real tournament games (scripts/solve/fit_evaluation.py).
int Evaluate(std::uint64_t own, std::uint64_t opp);

}  // namespace velmo::solve
