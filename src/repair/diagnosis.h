#pragma once

#include <optional>
#include <string>
#include <vector>

#include "rules/board.h"
#include "rules/replay.h"
#include "rules/square.h"

namespace velmo::repair {

// One thing the replay of a sheet found, in words for the user.
struct Finding {
    enum class Kind {
        Illegal,     // the first move that cannot be played; squares: its square
        Gap,         // a run of missing numbers; number: the first of them
        Duplicate,   // a number on several squares; squares: all of them, in reading order
        Over60,      // a number past 60; squares: its square
        Pass,        // a pass that happened; number: the move it came before
        Unfinished,  // the numbers end before 60 and the game is not over there
        Result,      // the replay's final count against the paper's result
    };
    Kind kind;
    int number = 0;
    std::vector<Square> squares;
    std::string message;
    // False for what is no fault: a pass, and a replay that reaches the paper's result.
    bool problem = true;
};

// Everything the replay of a sheet finds, in the order of the numbers: the stop, every gap,
// every duplicate, the numbers past 60, the passes, an unfinished game, and, when the paper's
// result is given, whether the replay reaches it.
std::vector<Finding> Diagnose(const SheetNumbers& numbers, std::optional<DiscCount> paper);

// True when the numbers run from 1 up to the last with no gap, no duplicate and none past 60, the
// replay plays every one of them, the game ends there (move 60, or neither side can move) and,
// when the paper's result is given, the replay reaches it.
bool IsSound(const SheetNumbers& numbers, std::optional<DiscCount> paper);

}  // namespace velmo::repair
