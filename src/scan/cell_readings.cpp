/*
 * Builds and edits the table of log-probabilities per cell, where 0.0 stands for certainty.
 */
#include "scan/cell_readings.h"

#include <cmath>

namespace velmo::scan {

CellReadings UniformReadings() {
    CellReadings readings{};
    const double uniform = -std::log(static_cast<double>(kCellValues));
    for (auto& cell : readings) cell.fill(uniform);
    return readings;
}

void ClampReadings(CellReadings& readings) {
    for (auto& cell : readings) {
        for (double& value : cell) {
            // Written as a negation so that NaN, for which >= is false, also becomes the floor.
            if (!(value >= kFloorLogProbability)) value = kFloorLogProbability;
            if (value > 0.0) value = 0.0;
        }
    }
}

void FixCell(CellReadings& readings, Square square, int value) {
    if (!square.IsSquare() || value < 0 || value >= kCellValues) return;
    auto& cell = readings[static_cast<std::size_t>(square.Cell())];
    // Lower than the floor, so a later ClampReadings would lift these to -30.
    cell.fill(kRuledOutLogProbability);
    cell[static_cast<std::size_t>(value)] = 0.0;
}

}  // namespace velmo::scan
