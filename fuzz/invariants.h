#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "controls/cell_grid.h"
#include "controls/text_box.h"
#include "window/game_state.h"

namespace velmo::fuzz {

// The fuzzer's bytes read one at a time, zero once they run out, so a short input still drives
// whole events.
struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::uint8_t Next() {
        if (size == 0) return 0;
        --size;
        return *data++;
    }
};

// Stops the run with a message when an invariant does not hold.
void Require(bool holds, const std::string& what);

// What any verification must leave behind, worked out again from the sheet's texts: the move
// list marks, the recorded moves, the counts, the painted position, the summary and the move
// string.
void CheckVerified(const GameState& game, const CellGrid& ref, const CellGrid& numeri,
                   const TextBox& text1, const TextBox& sequence);

// Exactly the current cell of the scoresheet is underlined.
void CheckUnderline(const CellGrid& ref);

}  // namespace velmo::fuzz
