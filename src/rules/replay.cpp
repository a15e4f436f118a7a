#include "rules/replay.h"

namespace velmo {

namespace {

// Plays the table moves[1..] until a number is missing or cannot be played.
void Run(Replay& r, int last) {
    r.board = StartPosition();
    Side side = Side::Black;
    int n = 1;
    for (; n <= last; ++n) {
        const Square square = r.moves[static_cast<std::size_t>(n)];
        if (!square.IsSquare()) {
            r.stop = StopReason::Gap;
            break;
        }
        if (Play(r.board, square, side)) {
            side = Opponent(side);
            continue;
        }
        // The side to move passes only when it has no move at all; then the other side plays
        // this number and the side that passed moves next.
        if (HasLegalMove(r.board, side) || !Play(r.board, square, Opponent(side))) {
            r.stop = StopReason::Illegal;
            break;
        }
        r.passedBefore |= std::uint64_t{1} << n;
    }
    if (n > last && last < kMaxMove) r.stop = StopReason::Gap;
    r.movesPlayed = n - 1;
    r.stopNumber = r.stop == StopReason::None ? 0 : n;
    r.sideToMove = side;
    r.discs = CountDiscs(r.board);
    // A full board ends the game without a look for moves.
    r.gameOver = r.discs.black + r.discs.white == 64 ||
                 (!HasLegalMove(r.board, Side::Black) && !HasLegalMove(r.board, Side::White));
}

}  // namespace

Replay ReplaySheet(const SheetNumbers& numbers) {
    Replay r;
    for (int cell = 0; cell < 64; ++cell) {
        const std::int64_t v = numbers[static_cast<std::size_t>(cell)];
        if (v <= 0 || v > kListedNumbers) continue;
        if (v <= kMaxMove) r.moves[static_cast<std::size_t>(v)] = Square::OfCell(cell);
        if (r.cellCount[static_cast<std::size_t>(v)] < 255) ++r.cellCount[static_cast<std::size_t>(v)];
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
    const int empties = 64 - discs.black - discs.white;
    if (discs.black > discs.white) return {discs.black + empties, discs.white};
    if (discs.white > discs.black) return {discs.black, discs.white + empties};
    return {discs.black + empties / 2, discs.white + empties - empties / 2};
}

}  // namespace velmo
