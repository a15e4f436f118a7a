#pragma once

#include <string>

#include "notation/notation.h"
#include "rules/game_state.h"
#include "rules/replay.h"

namespace velmo {

class CellGrid;
class Platform;
class TextBox;

// The display half of a verification. What the sheet means is worked out by ReplaySheet
// (rules/replay.h), which knows no controls; this layer only reads the numbers off the grid and
// shows a Replay on the controls, so the checker and the repair search share the rules with it.

// The controls a verification reads and writes, under the window's names.
struct SheetControls {
    CellGrid& Ref;
    CellGrid& Numeri;
    TextBox& Text1;
    TextBox& strSequenza;
    Platform& platform;
};

// The number value of each cell of the scoresheet.
SheetNumbers ReadSheetNumbers(const CellGrid& sheet);

// Reads the sheet, replays it and shows the result: move list marks, painted position, summary,
// move string. Returns false only when a cell picture could not be loaded and the program was
// ended.
bool VerificaReferto(GameState& game, const SheetControls& controls);

// Shows a replay on the controls and keeps it in the game state.
bool ShowReplay(const Replay& replay, GameState& game, const SheetControls& controls);

// Writes the moves 1 to LastValidMove as a move string into the box (the window's strSequenza).
void Mos2Seq(const GameState& game, TextBox& box);

// The move string of the moves 1 to LastValidMove of the game state.
inline std::string MoveString(const GameState& game) {
    return MoveString(game.Moves, game.LastValidMove);
}

}  // namespace velmo
