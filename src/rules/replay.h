#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "rules/board.h"
#include "rules/square.h"

namespace velmo {

inline constexpr int kMaxMove = 60;
// The move list shows the numbers 1 to 64; 61 to 64 are listed but never replayed.
inline constexpr int kListedNumbers = 64;

// The number value of each scoresheet cell, by cell index row × 8 + column; 0 or less is no move.
using SheetNumbers = std::array<std::int64_t, 64>;

enum class StopReason : std::uint8_t {
    None,     // every move up to 60 was played
    Gap,      // no cell carries the next number (or the move list ran out)
    Illegal,  // the next move cannot be played by either side
};

// Everything a replay finds out. Nothing in here depends on how the sheet is shown.
struct Replay {
    // moves[n]: the square replayed as move n, 1 to 60, for every number the sheet carries, also
    // beyond the stop; when several cells carry n it is the last of them in reading order.
    std::array<Square, kMaxMove + 1> moves{};
    // cellCount[n]: how many cells carry the number n, 1 to 64.
    std::array<std::uint8_t, kListedNumbers + 1> cellCount{};
    // How many moves were played, 1 up to the stop.
    int movesPlayed = 0;
    StopReason stop = StopReason::None;
    // The number the replay stopped at (movesPlayed + 1) and the side whose turn it was; when
    // that side had no move the other side was tried too.
    int stopNumber = 0;
    Side sideToMove = Side::Black;
    // Bit n set: the side to move passed before move n was played.
    std::uint64_t passedBefore = 0;
    // The position after the last move played, its discs, and whether neither side can move there.
    Board board;
    DiscCount discs;
    bool gameOver = false;

    bool PassedBefore(int n) const {
        return n >= 1 && n <= kMaxMove && ((passedBefore >> n) & 1U) != 0;
    }
};

// Replays the numbers of a scoresheet.
Replay ReplaySheet(const SheetNumbers& numbers);

// Replays a game given as its moves in order (moves[0] is move 1; at most 60 are read), passes
// unmarked: a move the side to move cannot play is played by the other side when the side to
// move has no move at all.
Replay ReplayMoves(std::span<const Square> moves);

// The score of a finished game as the tournaments record it: the empty squares go to the winner,
// half each on a draw.
DiscCount ScoreWithEmpties(DiscCount discs);

}  // namespace velmo
