#pragma once

#include <optional>
#include <span>
#include <string>

#include "rules/position.h"
#include "rules/square.h"

namespace velmo::solve {

// Where a game's moves lead when `empties` squares are left empty.
struct PositionAt {
    // The position with its side to move; set only when the game got there.
    std::optional<Position> position;
    // Why it did not: "the game ends with 30 empty squares", "move 23 D3 cannot be played".
    std::string why;
};

// Plays the moves (passes unmarked, as the replay takes them) until `empties` squares are empty.
PositionAt PositionAtEmpties(std::span<const Square> moves, int empties);

}  // namespace velmo::solve
