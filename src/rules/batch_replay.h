#pragma once

#include <span>

#include "rules/replay.h"

namespace velmo {

// ReplayMoves on the bit board, for checking many thousands of games at a time: the same Replay,
// field for field, several times faster. Tests hold the two together on every real game and the
// batch fuzz target on arbitrary ones.
Replay ReplayMovesBatch(std::span<const Square> moves);

}  // namespace velmo
