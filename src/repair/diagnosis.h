#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rules/board.h"
#include "rules/replay.h"
#include "rules/square.h"

namespace velmo::repair {

// One thing the replay of a sheet found. It holds what it is about, not words: the check panel
// (PanelText) and the command line word it each in their own way.
struct Finding {
    enum class Kind {
        Illegal,     // the first move that cannot be played; squares: its square
        Gap,         // a run of missing numbers, `number` to `last`
        Duplicate,   // a number on several squares; squares: all of them, in reading order
        Over60,      // a number past 60; squares: its square
        Pass,        // a pass that happened; number: the move it came before
        Unfinished,  // the numbers end before 60 and the game is not over there
        Result,      // the replay's final count against the paper's result
    };
    // Why the move at the stop cannot be played.
    enum class Illegal { NoSquare, Occupied, NoDiscToTurn, PassThenNoDiscToTurn, GameOver };

    Kind kind = Kind::Illegal;
    // The move number it is about; for a number written past 60, that number up to 9999.
    int number = 0;
    std::vector<Square> squares;
    // False for what is no fault: a pass, and a replay that reaches the paper's result.
    bool problem = true;

    // Duplicate, Over60: the number as written, however large.
    std::int64_t value = 0;
    // Gap: the last missing number of the run, and the highest number on the sheet.
    int last = 0;
    std::int64_t highest = 0;
    // Illegal: why. Illegal, Unfinished: the side to move, whether it has no move (so the other
    // side is to play), and the moves the side that is to play could make. Pass: the side that
    // passed.
    Illegal why = Illegal::Occupied;
    Side side = Side::Black;
    bool mustPass = false;
    std::vector<Square> options;
    // Illegal, Unfinished, Result: the moves played and the discs on the board after them.
    int movesPlayed = 0;
    DiscCount discs;
    // Result: the paper's result, and whether every number on the sheet was played.
    DiscCount paper;
    bool complete = false;
};

// Everything the replay of a sheet finds, with the replay itself, so no caller replays again.
struct SheetDiagnosis {
    Replay replay;
    // In the order of the numbers: the stop, every gap, every duplicate, the numbers past 60, the
    // passes, an unfinished game, and, when the paper's result is given, whether the replay
    // reaches it.
    std::vector<Finding> findings;
    // The highest number from 1 to 60 on the sheet; 0 when it holds none.
    int highestMove = 0;
    // See IsSound.
    bool sound = false;
};

SheetDiagnosis DiagnoseSheet(const SheetNumbers& numbers, std::optional<DiscCount> paper);

inline std::vector<Finding> Diagnose(const SheetNumbers& numbers, std::optional<DiscCount> paper) {
    return DiagnoseSheet(numbers, paper).findings;
}

// The Illegal finding of a replay that stopped at a move that cannot be played; nothing for any
// other replay. Move lists are checked with it too.
std::optional<Finding> StopFinding(const Replay& replay);

// True when the numbers run from 1 up to the last with no gap, no duplicate and none past 60, the
// replay plays every one of them, the game ends there (move 60, or neither side can move) and,
// when the paper's result is given, the replay reaches it.
inline bool IsSound(const SheetNumbers& numbers, std::optional<DiscCount> paper) {
    return DiagnoseSheet(numbers, paper).sound;
}

// A finding in the check panel's words: "Move 31 on A5: Black to move has no disc to turn
// there; Black could play D1 or A2", "47 is missing; the numbers run on to 52".
std::string PanelText(const Finding& finding);

}  // namespace velmo::repair
