/*
 * Builds a Replay in two stages: ReplaySheet or ReplayMoves fills the move table and the cell
 * counts, then Run plays the table on a Position and writes the remaining fields. Run has to come
 * last, as it reads the finished table.
 */
#include "rules/replay.h"

#include "rules/position.h"

namespace velmo {

namespace {

// Plays the table moves[1..] until a number is missing or cannot be played.
void Run(Replay& r, int last) {
    Position position;
    int n = 1;
    for (; n <= last; ++n) {
        const Square square = r.moves[static_cast<std::size_t>(n)];
        if (!square.IsSquare()) {
            r.stop = StopReason::Gap;
            break;
        }
        const PlayOutcome outcome = position.PlayOrPass(square);
        if (outcome == PlayOutcome::Illegal) {
            r.stop = StopReason::Illegal;
            break;
        }
        if (outcome == PlayOutcome::PassedThenPlayed) r.passedBefore |= std::uint64_t{1} << n;
    }
    // Running out of moves before 60 counts as a gap here; ReplayMoves takes that back for its own
    // lists.
    if (n > last && last < kMaxMove) r.stop = StopReason::Gap;
    r.movesPlayed = n - 1;
    r.stopNumber = r.stop == StopReason::None ? 0 : n;
    r.sideToMove = position.toMove;
    r.board = position.board;
    r.discs = position.board.Discs();
    r.gameOver = position.IsOver();
}

}  // namespace

Replay ReplaySheet(const SheetNumbers& numbers) {
    Replay r;
    for (int cell = 0; cell < 64; ++cell) {
        const std::int64_t v = numbers[static_cast<std::size_t>(cell)];
        if (v <= 0 || v > kListedNumbers) continue;
        // Cells are read in index order, so a later cell with the same number replaces an earlier
        // one, while cellCount still shows both.
        if (v <= kMaxMove) r.moves[static_cast<std::size_t>(v)] = Square::OfCell(cell);
        if (r.cellCount[static_cast<std::size_t>(v)] < 255)
            ++r.cellCount[static_cast<std::size_t>(v)];
    }
    Run(r, kMaxMove);
    return r;
}

Replay ReplayMoves(std::span<const Square> moves) {
    Replay r;
    const int last = moves.size() < kMaxMove ? static_cast<int>(moves.size()) : kMaxMove;
    for (int n = 1; n <= last; ++n) {
        r.moves[static_cast<std::size_t>(n)] = moves[static_cast<std::size_t>(n - 1)];
        r.cellCount[static_cast<std::size_t>(n)] = 1;
    }
    Run(r, last);
    // A game given as its moves ends where its moves end: that is no gap.
    if (r.stop == StopReason::Gap && r.movesPlayed == last) {
        r.stop = StopReason::None;
        r.stopNumber = 0;
    }
    return r;
}

DiscCount ScoreWithEmpties(DiscCount discs) {
    // With 34 to 20 there are 10 empty squares and the score becomes 44 to 20.
    const int empties = 64 - discs.black - discs.white;
    if (discs.black > discs.white) return {discs.black + empties, discs.white};
    if (discs.white > discs.black) return {discs.black, discs.white + empties};
    // Equal counts leave an even number of empty squares, so the halves are the same: 30 to 30
    // gives 32 to 32.
    return {discs.black + empties / 2, discs.white + empties - empties / 2};
}

}  // namespace velmo
