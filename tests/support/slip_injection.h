#pragma once

#include <optional>
#include <random>
#include <string>

#include "repair/suggest.h"
#include "rules/board.h"
#include "rules/replay.h"
#include "sheets.h"

namespace velmo::test {

// The slips made copying a game onto a paper scoresheet: the kinds of edit the repair search
// puts right.
using Slip = repair::Edit::Kind;
inline constexpr Slip kAllSlips[] = {Slip::Swap,  Slip::Neighbour, Slip::Digit, Slip::Skipped,
                                     Slip::Twice, Slip::Missing,   Slip::Stray};
const char* SlipName(Slip slip);

// Makes one slip of that kind at a random place; false (the sheet unchanged) when the sheet
// gives that slip no place.
bool InjectSlip(SheetNumbers& sheet, Slip slip, std::mt19937& random);

// Whether a sheet shows that something is wrong: a gap, a duplicate, a number past 60, a stop
// before the last number or, with the paper's result, a different final count.
bool ShowsSlip(const SheetNumbers& sheet, std::optional<DiscCount> paper);

}  // namespace velmo::test
