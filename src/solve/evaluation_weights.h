#pragma once

// Written by scripts/solve/fit_evaluation.py from the 2024 games (25496 positions, a
// residual of 20.9 discs); 1/16 discs of final difference.
namespace velmo::solve {

inline constexpr int kSquareKinds = 10;
inline constexpr int kSquareWeights[kSquareKinds] = {176, -11, 11, -8, -23, -10, -14, 6, -2, -6};
inline constexpr int kMobilityWeight = 34;
inline constexpr int kFrontierWeight = 12;
inline constexpr int kBias = 0;

}  // namespace velmo::solve
