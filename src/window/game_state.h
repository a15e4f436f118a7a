#pragma once

#include <array>

#include "rules/replay.h"
#include "rules/square.h"

namespace velmo {

// The game state the window keeps: what the last verification found, which Save as reads, and
// the key-entry flag.
struct GameState {
    // Moves[n]: the square carrying move number n (1 to 60), no square when none; Moves[0] unused.
    std::array<Square, kMaxMove + 1> Moves{};
    int LastValidMove = 0;
    int BlackDiscs = 0;
    int WhiteDiscs = 0;
    bool EntryStarted = false;
};

}  // namespace velmo
