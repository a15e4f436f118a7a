#pragma once

#include <string>
#include <vector>

#include "rules/board.h"
#include "rules/replay.h"
#include "rules/square.h"

// Small pieces of text shared by the diagnosis and the repairs.
namespace velmo::repair {

// "C4", "C4 or E6", "C4, E6 or F7"; `last` joins the last two.
std::string SquareList(const std::vector<Square>& squares, const char* last = "or");

// The move string of the moves played.
std::string MovesText(const Replay& replay);

// "moves: black-white", as the window's summary reads.
std::string SummaryOf(const Replay& replay);

// True when the replay played every number on the sheet and the game ends there: move 60 was
// played, or neither side can move after the last one.
bool ReplaysCompletely(const Replay& replay, const SheetNumbers& numbers);

}  // namespace velmo::repair
