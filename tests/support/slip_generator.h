#pragma once

#include <random>
#include <string>

#include "rules/replay.h"

namespace velmo::test {

// Copies of games onto paper with the slips people make, written apart from the repair search:
// its own kinds of slip and their mix, its own misread digits and how often each happens, and
// slips that come more often late in the game, where the sheet is crowded and the clock short.
// The quality test grades the search on its sheets; the search never reads its tables.
class SlipGenerator {
public:
    explicit SlipGenerator(unsigned seed) : random_(seed) {}

    // Makes one slip on the sheet and returns its kind ("swap", "far_swap", "reversed" …);
    // tries again where a slip finds no place, so it always makes one on a sheet of a game.
    std::string MakeSlip(SheetNumbers& sheet);

    std::mt19937& Random() { return random_; }

private:
    bool Make(const std::string& kind, SheetNumbers& sheet);
    // A move number of the sheet, later ones likelier; 0 when the sheet has none.
    int PickNumber(const SheetNumbers& sheet);

    std::mt19937 random_;
};

}  // namespace velmo::test
