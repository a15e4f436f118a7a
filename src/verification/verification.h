#pragma once

#include <optional>
#include <string>

#include "notation/notation.h"
#include "rules/replay.h"

namespace velmo {

class CellGrid;
class Platform;
class TextBox;

// The display half of a verification. What the sheet means is worked out by ReplaySheet
// (rules/replay.h), which knows no controls; this layer only reads the numbers off the grid and
// shows a Replay on the controls, so the checker and the repair search share the rules with it.

// The controls a verification reads and writes.
struct SheetControls {
    CellGrid& sheet;      // the scoresheet: its numbers are read, the position painted on it
    CellGrid& moveList;   // one entry a number, with its marks
    TextBox& summary;     // "moves: black-white"
    TextBox& moveString;  // the moves played, F5D6C3…
    Platform& platform;
};

// The number value of each cell of the scoresheet.
SheetNumbers ReadSheetNumbers(const CellGrid& sheet);

// Reads the sheet, replays it and shows the result: move list marks, painted position, summary,
// move string. Returns the replay shown; nothing only when a cell picture could not be loaded
// and the program was ended.
std::optional<Replay> VerifySheet(const SheetControls& controls);

// Shows a replay on the controls. False only when a cell picture could not be loaded and the
// program was ended.
bool ShowReplay(const Replay& replay, const SheetControls& controls);

// Writes the moves played as a move string into the box.
void ShowMoveString(const Replay& replay, TextBox& box);

}  // namespace velmo
