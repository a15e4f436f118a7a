#pragma once

// For tests of programs that link the scan layer: what a network would read off a sheet.

#include <cmath>
#include <cstddef>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "scan/decoder.h"
#include "scan/sheet_reader.h"
#include "sheets.h"

namespace velmo::test {

// The game's numbers read at 95 % on their cells and the empty cells at 95 % empty, the other
// values sharing the rest.
inline scan::CellReadings GameReadings(const std::string& moves) {
    scan::CellReadings readings{};
    for (auto& cell : readings) {
        cell.fill(std::log(0.05 / 60));
        cell[0] = std::log(0.95);
    }
    const std::vector<Square> squares = SquaresOf(moves);
    for (std::size_t i = 0; i < squares.size(); ++i) {
        auto& cell = readings[static_cast<std::size_t>(squares[i].Cell())];
        cell[0] = std::log(0.05 / 60);
        cell[i + 1] = std::log(0.95);
    }
    return readings;
}

// A sheet read from a blank picture with these readings, decoded.
inline scan::SheetReading ReadingWith(const scan::CellReadings& readings) {
    scan::SheetReading reading;
    reading.grid.found = true;
    reading.warped = cv::Mat(8 * scan::kWarpCell, 8 * scan::kWarpCell, CV_8U, cv::Scalar(200));
    reading.readings = readings;
    reading.decoding = scan::Decode(readings);
    return reading;
}

}  // namespace velmo::test
