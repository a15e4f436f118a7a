#pragma once

#include "rules/replay.h"

// What the diagnosis and the repairs both ask of a replay.
namespace velmo::repair {

// True when the replay played every number on the sheet and the game ends there: move 60 was
// played, or neither side can move after the last one.
bool ReplaysCompletely(const Replay& replay, const SheetNumbers& numbers);

}  // namespace velmo::repair
