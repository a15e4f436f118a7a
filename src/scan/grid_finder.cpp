/*
 * Locates the scoresheet grid in a grey picture and works out which way up it is. FindGrid
 * searches a copy of limited size for large four-cornered outlines, then tests them from the
 * largest down on warps of the full picture: inner lines first, then the labels beside the grid,
 * then the starting discs. The first outline to pass all three wins, and its corners are returned
 * in the sheet's own order, ready for WarpGrid. Ink supplies the mask that the outline search and
 * the first two tests measure.
 */
#include "scan/grid_finder.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <vector>

namespace velmo::scan {

namespace {

constexpr int kSide = 8 * kWarpCell;
// Outlines are looked for at this size; the warp is taken from the picture as read.
constexpr int kFindSide = 900;
constexpr std::size_t kMaxOutlines = 12;

using Quad = std::array<cv::Point2f, 4>;

// Top left, top right, bottom right, bottom left, as the picture shows them.
Quad Ordered(const std::vector<cv::Point>& points, double scale) {
    Quad quad{};
    // Each corner is the point furthest along one diagonal: the smallest x + y is top left, the
    // largest x - y top right.
    const auto key = [](const cv::Point& p, int which) {
        switch (which) {
            case 0:
                return -(p.x + p.y);
            case 1:
                return p.x - p.y;
            case 2:
                return p.x + p.y;
            default:
                return p.y - p.x;
        }
    };
    for (int which = 0; which < 4; ++which) {
        const auto best = std::max_element(
            points.begin(), points.end(),
            [&](const cv::Point& a, const cv::Point& b) { return key(a, which) < key(b, which); });
        // Back to full-size coordinates: at scale 0.5 the point (100, 50) becomes (200, 100).
        quad[static_cast<std::size_t>(which)] =
            cv::Point2f(static_cast<float>(best->x / scale), static_cast<float>(best->y / scale));
    }
    return quad;
}

cv::Mat WarpTo(const cv::Mat& gray, const Quad& corners, int margin) {
    const auto side = static_cast<float>(kSide);
    const auto m = static_cast<float>(margin);
    const std::array<cv::Point2f, 4> target = {cv::Point2f(m, m), cv::Point2f(m + side, m),
                                               cv::Point2f(m + side, m + side),
                                               cv::Point2f(m, m + side)};
    const cv::Mat transform = cv::getPerspectiveTransform(corners.data(), target.data());
    cv::Mat warped;
    // Replicated borders fill what lies outside the picture with its edge pixels, where a black
    // filling could count as ink.
    cv::warpPerspective(gray, warped, transform, cv::Size(kSide + 2 * margin, kSide + 2 * margin),
                        cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    return warped;
}

cv::Mat Ink(const cv::Mat& gray) {
    cv::Mat ink;
    // A pixel is 1 when it is at least 8 darker than the mean of its 31 x 31 surroundings, so
    // uneven light matters little and the mean of a region is its share of ink.
    cv::adaptiveThreshold(gray, ink, 1, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY_INV, 31, 8);
    return ink;
}

// How many of the seven inner lines run across the warped grid in one direction: a line is a
// row (or column) of pixels near its place that is mostly ink.
int InnerLines(const cv::Mat& ink, bool vertical) {
    cv::Mat profile;
    cv::reduce(ink, profile, vertical ? 0 : 1, cv::REDUCE_AVG, CV_32F);
    int lines = 0;
    for (int i = 1; i < 8; ++i) {
        float best = 0.0F;
        // Slightly wrong corners shift the lines, so up to 5 pixels to either side are searched.
        for (int d = -5; d <= 5; ++d) best = std::max(best, profile.at<float>(i * kWarpCell + d));
        if (best > 0.45F) ++lines;
    }
    return lines;
}

// The mean ink of a strip beside the grid, in the margin-warped picture.
double StripInk(const cv::Mat& ink, int margin, int side) {
    // The strips lie about 0.2 to 0.6 of a cell outside the grid, clear of its border line. The
    // margin must therefore be at least 0.6 of a cell; FindGrid passes a whole one.
    const int near = margin - kWarpCell * 6 / 10;
    const int far = margin + kSide + kWarpCell * 2 / 10;
    const int depth = kWarpCell * 4 / 10;
    cv::Rect strip;
    switch (side) {
        case 0:  // above
            strip = cv::Rect(margin, near, kSide, depth);
            break;
        case 1:  // right
            strip = cv::Rect(far, margin, depth, kSide);
            break;
        case 2:  // below
            strip = cv::Rect(margin, far, kSide, depth);
            break;
        default:  // left
            strip = cv::Rect(near, margin, depth, kSide);
            break;
    }
    return cv::mean(ink(strip))[0];
}

double CentreDarkness(const cv::Mat& warped, int row, int col) {
    const int quarter = kWarpCell / 4;
    // Starts three eighths into the cell and spans a quarter of it, so that a ring shows mostly
    // its paper middle.
    const cv::Rect middle(col * kWarpCell + quarter + kWarpCell / 8,
                          row * kWarpCell + quarter + kWarpCell / 8, kWarpCell / 4, kWarpCell / 4);
    return 255.0 - cv::mean(warped(middle))[0];
}

}  // namespace

cv::Mat WarpGrid(const cv::Mat& gray, const std::array<cv::Point2f, 4>& corners) {
    return WarpTo(gray, corners, 0);
}

GridFinding FindGrid(const cv::Mat& gray) {
    GridFinding finding;
    if (gray.empty() || gray.cols < 64 || gray.rows < 64) {
        finding.error = "the picture is too small to hold a sheet";
        return finding;
    }
    const double scale =
        std::min(1.0, static_cast<double>(kFindSide) / std::max(gray.cols, gray.rows));
    cv::Mat small;
    cv::resize(gray, small, cv::Size(), scale, scale, cv::INTER_AREA);
    cv::Mat edges = Ink(small) * 255;
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(edges, contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);

    const double minArea = 0.04 * small.cols * small.rows;
    std::vector<std::pair<double, std::vector<cv::Point>>> outlines;
    for (const auto& contour : contours) {
        const double area = cv::contourArea(contour);
        if (area < minArea) continue;
        std::vector<cv::Point> corners;
        cv::approxPolyDP(contour, corners, 0.03 * cv::arcLength(contour, true), true);
        if (corners.size() != 4 || !cv::isContourConvex(corners)) continue;
        outlines.emplace_back(area, contour);
    }
    std::sort(outlines.begin(), outlines.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    if (outlines.size() > kMaxOutlines) outlines.resize(kMaxOutlines);

    bool sawGrid = false;
    for (const auto& [area, contour] : outlines) {
        const Quad corners = Ordered(contour, scale);
        const cv::Mat ink = Ink(WarpTo(gray, corners, 0));
        // One of the seven lines may be missing in each direction.
        if (InnerLines(ink, true) < 6 || InnerLines(ink, false) < 6) continue;
        sawGrid = true;

        // Upright, the letters stand above the grid and the digits to its left.
        const int margin = kWarpCell;
        const cv::Mat wide = Ink(WarpTo(gray, corners, margin));
        std::array<double, 4> strips{};
        for (int side = 0; side < 4; ++side)
            strips[static_cast<std::size_t>(side)] = StripInk(wide, margin, side);
        int turns = 0;
        double best = -1.0;
        for (int k = 0; k < 4; ++k) {
            // Strip k is tried as the top and strip k + 3 as the left side. Opposite turns give
            // opposite sums, so best ends at 0 or more.
            const double labels = strips[static_cast<std::size_t>(k)] +
                                  strips[static_cast<std::size_t>((k + 3) % 4)] -
                                  strips[static_cast<std::size_t>((k + 1) % 4)] -
                                  strips[static_cast<std::size_t>((k + 2) % 4)];
            if (labels > best) {
                best = labels;
                turns = k;
            }
        }
        Quad upright{};
        // With turns at 1 the sheet's top faces right in the picture, so its top left corner is
        // the picture's top right, corners[1].
        for (int i = 0; i < 4; ++i) {
            upright[static_cast<std::size_t>(i)] =
                corners[static_cast<std::size_t>((i + turns) % 4)];
        }
        // The starting discs: black (filled) on E4 and D5, white (a ring) on D4 and E5.
        const cv::Mat warped = WarpTo(gray, upright, 0);
        // A half turn maps the discs onto the same colours, so only the labels can tell it; a
        // quarter turn swaps the colours and fails here. Comparing the lighter black with the
        // darker white makes all four discs count.
        const double black = std::min(CentreDarkness(warped, 3, 4), CentreDarkness(warped, 4, 3));
        const double white = std::max(CentreDarkness(warped, 3, 3), CentreDarkness(warped, 4, 4));
        // Darkness 150 and 170 for black against 90 and 120 for white leaves 150 - 120 = 30, less
        // than 40, and the outline is rejected.
        if (best < 0.02 || black < white + 40.0) continue;
        finding.found = true;
        finding.corners = upright;
        finding.quarterTurns = turns;
        return finding;
    }
    finding.error = sawGrid ? "a grid was found, but not which way up the sheet is"
                            : "no scoresheet grid was found on the picture";
    return finding;
}

}  // namespace velmo::scan
