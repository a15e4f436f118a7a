#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "repair/suggest.h"
#include "rules/position.h"
#include "rules/replay.h"

// The slips of a paper scoresheet, each as the edit that puts it right, for the search.
namespace velmo::repair {

// The sheet's numbers as the search keeps them: nothing (0) for no number, values past 9999
// held as 9999, which no edit brings back to a move.
using Values = std::array<std::int16_t, 64>;
inline constexpr std::int16_t kValueCap = 9999;

Values ToValues(const SheetNumbers& numbers);

// Where each move number stands.
struct SheetIndex {
    // The cell of number n (the last in reading order when there are several), -1 for none.
    std::array<std::int8_t, kMaxMove + 1> cellOf{};
    std::array<std::uint8_t, kMaxMove + 1> count{};
    // The greatest number on the sheet, 0 for none.
    int highest = 0;
    int over60 = 0;
    // The first number up to the last one (60 at most) that no cell or several cells carry;
    // one past the last when there is none.
    int firstBroken = 1;
    // How many numbers up to the last one no cell or several cells carry, and those past 60.
    int problems = 0;
};

SheetIndex IndexOf(const Values& values);

// One edit the search may try.
struct SlipRepair {
    Edit::Kind kind = Edit::Kind::Swap;
    std::int8_t a = -1;  // the cell it takes a number from (or changes)
    std::int8_t b = -1;  // the cell it puts a number on
    std::int16_t value = 0;
    // How unlikely the slip is: lower is likelier.
    float cost = 0;
    // It puts right a slip that shows itself wherever it stands (a number past 60, a duplicate,
    // a gap) and may be tried wherever the first failure is: an edit that renumbers from below
    // would otherwise have to find it already put right.
    bool anywhere = false;
};

// Every edit worth trying on a sheet whose first failure is `failure`: it must change a number at
// or before the failure (any number once the sheet replays completely). positions[n] is the
// position after move n, for n below the failure. Edits costing more than `maxCost` are left out.
std::vector<SlipRepair> Candidates(const Values& values, const SheetIndex& index, int failure,
                                   const std::array<Position, kMaxMove + 1>& positions,
                                   float maxCost);

// Applies the edit and returns the smallest move number it changes (the number a cell loses or
// gains), kMaxMove + 1 when it changes none up to 60.
int ApplySlipRepair(Values& values, const SlipRepair& repair);

// The edit in words, with the cells it changes; applies it to `values` too. `original` is the
// sheet the search started from.
Edit DescribeAndApply(Values& values, const SlipRepair& repair, const SheetNumbers& original);

}  // namespace velmo::repair
