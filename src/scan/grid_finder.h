#pragma once

#include <array>
#include <opencv2/core.hpp>
#include <string>

namespace velmo::scan {

// The side of a cell in the square the grid is warped to: the cell network's crops are cut
// from it.
inline constexpr int kWarpCell = 64;

struct GridFinding {
    bool found = false;
    // The outer corners of the grid in the picture: A1's top left, H1's top right, H8's bottom
    // right, A8's bottom left (the sheet's own corners, whichever way up it was photographed).
    std::array<cv::Point2f, 4> corners{};
    // Quarter turns (clockwise) the picture is off from upright.
    int quarterTurns = 0;
    // Why no grid was taken, in words, when found is false.
    std::string error;
};

// Finds the scoresheet's 8 x 8 grid: the largest four-cornered outline whose warped image shows
// the seven inner lines each way, turned upright by the printed letters and digits beside it and
// the four starting discs.
GridFinding FindGrid(const cv::Mat& gray);

// The grid warped to a square of 8 x kWarpCell pixels a side, A1 at the top left.
cv::Mat WarpGrid(const cv::Mat& gray, const std::array<cv::Point2f, 4>& corners);

}  // namespace velmo::scan
