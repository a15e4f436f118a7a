#pragma once

#include <array>

#include "rules/square.h"

namespace velmo::scan {

// What a cell can hold: 0 (empty) or a move number 1 to 60.
inline constexpr int kCellValues = 61;

// For every cell of the sheet, by cell index, the natural log of the probability of each value;
// the four centre cells are never read. A log-probability of a value the reader rules out is
// very negative, never -inf (see kFloorLogProbability).
using CellReadings = std::array<std::array<double, kCellValues>, 64>;

// No reading is ever taken as impossible: a digit the network rules out may still be the one the
// rules need, and a finite floor keeps every legal game comparable.
inline constexpr double kFloorLogProbability = -30.0;

// Readings that say nothing: every value equally likely on every cell.
CellReadings UniformReadings();

// Keeps log-probabilities finite and at least the floor (NaN counts as the floor).
void ClampReadings(CellReadings& readings);

// A director's answer outweighs any reading: the other values of the cell fall this far.
inline constexpr double kRuledOutLogProbability = -1000.0;

// A director's answer: the cell holds `value`, every other value is ruled out.
void FixCell(CellReadings& readings, Square square, int value);

}  // namespace velmo::scan
