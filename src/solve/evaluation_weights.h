#pragma once

// Written by scripts/solve/fit_evaluation.py; 1/16 discs of final difference.
namespace velmo::solve {

inline constexpr int kSquareKinds = 10;
inline constexpr int kSquareWeights[kSquareKinds] = {160, -16, 16, 8, -48, -8, 0, 8, 4, 0};
inline constexpr int kMobilityWeight = 24;
inline constexpr int kFrontierWeight = 8;
inline constexpr int kBias = 0;

}  // namespace velmo::solve
