#pragma once

// Sheets drawn apart from the photo generator, and photographed simply: what the grid finder's
// tests read.
#include <algorithm>
#include <array>
#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

namespace velmo::scan::drawn {

struct SheetLook {
    // The grey of the grid's lines on paper of 235: 60 drawn dark, above 200 printed pale.
    int lines = 60;
    // The four filled squares a cell diagonally outside the grid's corners.
    bool marks = false;
};

// A sheet: grid, letters, digits and the four starting discs, `unit` pixels a cell, the grid's
// top left at (2, 2) units.
inline cv::Mat DrawSheet(int unit, const SheetLook& look = {}) {
    cv::Mat sheet(12 * unit, 12 * unit, CV_8U, cv::Scalar(235));
    const int x0 = 2 * unit;
    for (int i = 0; i <= 8; ++i) {
        const int thick = i == 0 || i == 8 ? unit / 16 : unit / 32;
        cv::line(sheet, {x0 + i * unit, x0}, {x0 + i * unit, x0 + 8 * unit}, cv::Scalar(look.lines),
                 std::max(1, thick));
        cv::line(sheet, {x0, x0 + i * unit}, {x0 + 8 * unit, x0 + i * unit}, cv::Scalar(look.lines),
                 std::max(1, thick));
    }
    for (int i = 0; i < 8; ++i) {
        const std::string letter(1, static_cast<char>('A' + i));
        const std::string digit(1, static_cast<char>('1' + i));
        const double size = unit / 40.0;
        cv::putText(sheet, letter, {x0 + i * unit + unit / 3, x0 - unit / 4},
                    cv::FONT_HERSHEY_SIMPLEX, size, cv::Scalar(30), std::max(1, unit / 20));
        cv::putText(sheet, digit, {x0 - unit * 2 / 3, x0 + i * unit + unit * 2 / 3},
                    cv::FONT_HERSHEY_SIMPLEX, size, cv::Scalar(30), std::max(1, unit / 20));
    }
    const auto disc = [&](int row, int col, bool black) {
        const cv::Point centre(x0 + col * unit + unit / 2, x0 + row * unit + unit / 2);
        cv::circle(sheet, centre, unit * 35 / 100, cv::Scalar(20),
                   black ? cv::FILLED : std::max(1, unit / 25));
    };
    disc(3, 3, false);
    disc(3, 4, true);
    disc(4, 3, true);
    disc(4, 4, false);
    if (look.marks) {
        const int half = unit * 3 / 10;
        for (const int row : {x0 - unit, x0 + 9 * unit})
            for (const int col : {x0 - unit, x0 + 9 * unit})
                cv::rectangle(sheet, {col - half, row - half}, {col + half, row + half},
                              cv::Scalar(15), cv::FILLED);
    }
    return sheet;
}

struct Photo {
    cv::Mat gray;
    std::array<cv::Point2f, 4> corners;  // A1's top left, H1's top right, H8, A8
};

// The sheet on a darker table, turned by `degrees` about its middle and by a slight tilt.
inline Photo Photograph(const cv::Mat& sheet, int unit, double degrees, double tilt) {
    const float side = static_cast<float>(sheet.cols);
    const float g0 = 2.0F * static_cast<float>(unit);
    const float g1 = 10.0F * static_cast<float>(unit);
    const std::array<cv::Point2f, 4> from = {cv::Point2f(0, 0), cv::Point2f(side, 0),
                                             cv::Point2f(side, side), cv::Point2f(0, side)};
    const cv::Point2f middle(side * 0.75F, side * 0.75F);
    std::array<cv::Point2f, 4> to{};
    const double angle = degrees * std::acos(-1.0) / 180.0;
    for (std::size_t i = 0; i < 4; ++i) {
        const cv::Point2f d = from[i] - cv::Point2f(side / 2, side / 2);
        const float stretch = 1.0F + static_cast<float>(tilt) * (d.y / side);
        to[i] =
            middle +
            cv::Point2f(static_cast<float>(d.x * std::cos(angle) - d.y * std::sin(angle)) * stretch,
                        static_cast<float>(d.x * std::sin(angle) + d.y * std::cos(angle)));
    }
    const cv::Mat transform = cv::getPerspectiveTransform(from.data(), to.data());
    Photo photo;
    photo.gray = cv::Mat(static_cast<int>(side * 1.5F), static_cast<int>(side * 1.5F), CV_8U,
                         cv::Scalar(90));
    cv::warpPerspective(sheet, photo.gray, transform, photo.gray.size(), cv::INTER_LINEAR,
                        cv::BORDER_TRANSPARENT);
    std::vector<cv::Point2f> grid = {{g0, g0}, {g1, g0}, {g1, g1}, {g0, g1}};
    std::vector<cv::Point2f> seen;
    cv::perspectiveTransform(grid, seen, transform);
    for (std::size_t i = 0; i < 4; ++i) photo.corners[i] = seen[i];
    return photo;
}

inline Photo Photograph(int unit, double degrees, double tilt) {
    return Photograph(DrawSheet(unit), unit, degrees, tilt);
}

}  // namespace velmo::scan::drawn
