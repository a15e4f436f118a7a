// The cells the network reads: each blob row must show its own cell through the same window the
// training photos were cut with (scripts/scan/sheets.py), the cell's middle without an eighth of
// its side all round, and nothing of the lines or of the cells beside it.
#include "scan/cell_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <ostream>
#include <string>

#include "rules/square.h"
#include "scan/grid_finder.h"

namespace velmo::scan {
namespace {

constexpr int kInput = 32;
constexpr int kMargin = kWarpCell / 8;  // what the window leaves out of the cell all round
constexpr double kScale = static_cast<double>(kInput) / (kWarpCell - 2 * kMargin);

int CellOf(const char* name) { return Square::FromName(name).value().Cell(); }

int RowOf(int cell) {
    for (int row = 0; row < 60; ++row) {
        if (BlobCell(row) == cell) return row;
    }
    return -1;
}

cv::Mat Plane(const cv::Mat& blob, int row) {
    return {kInput, kInput, CV_32F, const_cast<float*>(blob.ptr<float>(row))};
}

struct Mark {
    std::string where;
    std::string square;
    int x;  // the mark's top left corner inside its cell, in warped pixels
    int y;
};

void PrintTo(const Mark& mark, std::ostream* out) { *out << mark.square << " " << mark.where; }

class CellWindow : public ::testing::TestWithParam<Mark> {};

// A 6 x 6 dark mark just inside the window's edge: the cell's own row holds all of its ink, at the
// place the window puts it.
TEST_P(CellWindow, AMarkAtTheWindowsEdgeIsInItsCellWhole) {
    const Mark& mark = GetParam();
    const std::optional<Square> square = Square::FromName(mark.square);
    ASSERT_TRUE(square.has_value());
    const int cell = square->Cell();
    cv::Mat warped(8 * kWarpCell, 8 * kWarpCell, CV_8U, cv::Scalar(255));
    const int left = cell % 8 * kWarpCell + mark.x;
    const int top = cell / 8 * kWarpCell + mark.y;
    warped(cv::Rect(left, top, 6, 6)).setTo(0);

    const cv::Mat blob = CellBlob(warped);
    ASSERT_EQ(blob.total(), 60U * kInput * kInput);
    const cv::Mat plane = Plane(blob, RowOf(cell));
    EXPECT_NEAR(cv::sum(plane)[0], 36.0 * kScale * kScale, 0.5) << mark.where;
    const cv::Moments m = cv::moments(plane);
    ASSERT_GT(m.m00, 0.0);
    EXPECT_NEAR(m.m10 / m.m00, (mark.x - kMargin + 3) * kScale - 0.5, 0.5) << mark.where;
    EXPECT_NEAR(m.m01 / m.m00, (mark.y - kMargin + 3) * kScale - 0.5, 0.5) << mark.where;
}

INSTANTIATE_TEST_SUITE_P(
    Edges, CellWindow,
    ::testing::Values(Mark{"at the left edge", "C3", kMargin, 30},
                      Mark{"at the right edge", "F6", kWarpCell - kMargin - 6, 28},
                      Mark{"at the top edge", "B7", 30, kMargin},
                      Mark{"at the bottom edge", "G2", 25, kWarpCell - kMargin - 6},
                      Mark{"in the window's corner in the grid's first cell", "A1", kMargin,
                           kMargin},
                      Mark{"in the window's corner in the grid's last cell", "H8",
                           kWarpCell - kMargin - 6, kWarpCell - kMargin - 6}),
    [](const auto& info) { return std::to_string(info.index); });

// The lines and the cells beside a cell stay out of its window: a sheet of blank cells whose
// lines are thick reads as paper everywhere, and a neighbour full of ink leaves the cell blank.
TEST(CellBlob, LinesAndNeighboursStayOutOfTheWindow) {
    cv::Mat warped(8 * kWarpCell, 8 * kWarpCell, CV_8U, cv::Scalar(255));
    for (int i = 0; i <= 8; ++i) {
        const int at = std::min(i * kWarpCell, 8 * kWarpCell - 1);
        cv::line(warped, {at, 0}, {at, 8 * kWarpCell - 1}, cv::Scalar(0), 5);
        cv::line(warped, {0, at}, {8 * kWarpCell - 1, at}, cv::Scalar(0), 5);
    }
    double most = 0.0;
    cv::minMaxLoc(CellBlob(warped).reshape(1, 1), nullptr, &most);
    EXPECT_LT(most, 1e-3);

    const int d3 = CellOf("D3");
    warped(cv::Rect(d3 % 8 * kWarpCell, d3 / 8 * kWarpCell, kWarpCell, kWarpCell)).setTo(0);
    const cv::Mat blob = CellBlob(warped);
    for (const char* beside : {"C3", "E3", "D2", "C2"})
        EXPECT_NEAR(cv::sum(Plane(blob, RowOf(CellOf(beside))))[0], 0.0, 1e-2) << beside;
    EXPECT_NEAR(cv::sum(Plane(blob, RowOf(d3)))[0], kInput * kInput, 1e-2);
}

// A second look at some cells: the blob holds just those cells, in the order given, each seen
// through its window moved by the shift.
TEST(CellBlob, AMovedWindowShowsTheCellsGivenMovedByTheShift) {
    cv::Mat warped(8 * kWarpCell, 8 * kWarpCell, CV_8U, cv::Scalar(255));
    const int c3 = CellOf("C3");
    const int left = c3 % 8 * kWarpCell + 30;
    const int top = c3 / 8 * kWarpCell + 20;
    warped(cv::Rect(left, top, 6, 6)).setTo(0);
    const cv::Point shift(2, -2);

    const cv::Mat blob = CellBlob(warped, {CellOf("F6"), c3}, shift);
    ASSERT_EQ(blob.total(), 2U * kInput * kInput);
    EXPECT_NEAR(cv::sum(Plane(blob, 0))[0], 0.0, 1e-3);
    const cv::Moments m = cv::moments(Plane(blob, 1));
    ASSERT_GT(m.m00, 0.0);
    EXPECT_NEAR(m.m10 / m.m00, (30 - kMargin - shift.x + 3) * kScale - 0.5, 0.5);
    EXPECT_NEAR(m.m01 / m.m00, (20 - kMargin - shift.y + 3) * kScale - 0.5, 0.5);
}

}  // namespace
}  // namespace velmo::scan
