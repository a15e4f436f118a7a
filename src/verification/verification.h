#pragma once

#include "controls/cell_grid.h"
#include "controls/platform.h"
#include "controls/text_box.h"
#include "rules/game_state.h"

namespace velmo {

// The controls a verification reads and writes.
struct SheetControls {
    CellGrid& Ref;
    CellGrid& Numeri;
    TextBox& Text1;
    TextBox& strSequenza;
    Platform& platform;
};

// Replays the sheet and shows the result: move list marks, painted position, summary, move string.
// Returns false only when a cell picture could not be loaded and the program was ended.
bool VerificaReferto(GameState& game, const SheetControls& controls);

// Writes the moves 1 to LastValidMove as a move string into strSequenza.
void Mos2Seq(const GameState& game, TextBox& strSequenza);

// The move string of moves 1 to LastValidMove.
std::string MoveString(const GameState& game);

// "F5" for square code 56.
std::string SquareName(int squareCode);

}  // namespace velmo
