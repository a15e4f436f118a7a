#pragma once

#include "rules/game_state.h"

namespace velmo {

// Start position, black to move, border cells set, directions in slot order.
void InitVariabili(GameState& game);

// Plays intPos for intColor; true when at least one disc turned. The board changes only then.
bool Muovi(GameState& game, int intPos, int intColor);

// True when intColor has at least one legal move. Never changes the board.
bool EsisteMossa(const GameState& game, int intColor);

}  // namespace velmo
