#pragma once

#include <string>

#include "controls/cell_grid.h"
#include "controls/text_box.h"
#include "rules/game_state.h"

namespace velmo::fuzz {

// Stops the run with a message when an invariant does not hold.
void Require(bool holds, const std::string& what);

// What any verification must leave behind, worked out again from the sheet's texts: the move
// list marks, the recorded moves, the counts, the summary and the move string.
void CheckVerified(const GameState& game, const CellGrid& ref, const CellGrid& numeri,
                   const TextBox& text1, const TextBox& sequence);

// Exactly the current cell of the scoresheet is underlined.
void CheckUnderline(const CellGrid& ref);

}  // namespace velmo::fuzz
